// The bank information page (tab 10032 of the bank panel): the web page of config.ini
// [bank] bankInfolink. It keeps its look through a skin switch.
//
// User-interface thread only.
#pragma once

#include "lobby/bank/bank_web_page.h"

namespace lobby {

class CBankInfoWnd : public CBankWebPage {
 public:
  explicit CBankInfoWnd(IWebPageHost* host);
};

}  // namespace lobby
