// The bank log page (tab 10030 of the bank panel): the web page of config.ini [bank]
// bankloglink with the player's web-link token, in the skin's colours when it is made and
// after a skin switch, and loaded again (without the skin) each time its tab is chosen.
// Its tab button comes only when the lobby server says the log is on.
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/account/web_page_wnd.h"

namespace lobby {

class CBankLogWnd : public CWebPageWnd {
 public:
  explicit CBankLogWnd(IWebPageHost* host);

  bool Create(platform::Window* panel, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  // Loads the log again.
  void Refresh();
  // The log's address; `withSkin` adds the skin's suffix.
  std::string Address(bool withSkin) const;
  void OnBtnClick(int) override {}
};

}  // namespace lobby
