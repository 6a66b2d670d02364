// What the bank's two web pages share (the log, tab 10030, and the information page, tab
// 10032): a hidden child of the bank panel on the skin's "log.png", with one web view that
// shows the page of config.ini [bank] <link key> with the player's web-link token; in the
// skin's colours when it is made, and loaded again (without the skin) each time its tab is
// chosen.
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/web/web_page_wnd.h"

namespace lobby {

class CBankWebPage : public CWebPageWnd {
 public:
  bool Create(platform::Window* panel, const std::string& skinFolder);
  // Loads the page again.
  void Refresh();
  // The page's address; `withSkin` adds the skin's suffix.
  std::string Address(bool withSkin) const;
  // The page has no buttons: no click reaches it.
  void OnBtnClick(int) override {}

 protected:
  CBankWebPage(IWebPageHost* host, int windowId, const char* className, const char* linkKey);

 private:
  int windowId_;
  const char* className_;
  const char* linkKey_;
};

}  // namespace lobby
