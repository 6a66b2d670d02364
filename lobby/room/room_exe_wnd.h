// CRoomExeWnd: the room window's panel shown while a game class runs as its own program. It
// covers the room window's views with the class's activity page (a web view made on first
// use) until the program is detached: back to the game classes, game over, or the lobby's
// quit. The room window owns it; it has no buttons.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/skin_window.h"
#include "platform/web/html_view.h"

namespace lobby {

class CRoomExeWnd : public controls::CSkinWnd {
 public:
  static constexpr int kId = 186;
  static constexpr int kPageId = 1181;

  CRoomExeWnd();
  ~CRoomExeWnd() override;

  // The hidden child 186 of the room window, with "bkg.png" of `skinFolder`: at (10, 68) in
  // 702 x 508 in the small layout, else at (20, 68) in the picture's size.
  bool Init(platform::Window* roomWnd, const std::string& skinFolder, bool small);
  // Shows `address` (with "&r=min" in the small layout) on the panel's page and the panel;
  // only a web address is opened, another leaves the page empty.
  void ShowPage(const std::string& address);
  // The program was detached: the panel goes.
  void HidePanel();

  bool PanelShown() const { return shown_; }
  const std::string& PageAddress() const { return address_; }
  platform::web::HtmlViewNoScroll* Page() const { return page_.get(); }

 private:
  bool small_ = false;
  bool shown_ = false;
  std::string address_;
  std::unique_ptr<platform::web::HtmlViewNoScroll> page_;
};

}  // namespace lobby
