// The bank log page (tab 10030 of the bank panel): the web page of config.ini [bank]
// bankloglink, made again in the skin's colours after a skin switch. Its tab button comes
// only when the lobby server has sent the bank its item settings (MSGPLAYERITEMCFG).
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/bank/bank_web_page.h"

namespace lobby {

class CBankLogWnd : public CBankWebPage {
 public:
  explicit CBankLogWnd(IWebPageHost* host);

  void Reload(const std::string& skinFolder);
};

}  // namespace lobby
