// The note shown at the updater's tray icon: a small top-most window with a bold title and a
// text, placed beside the icon so that it stays on the screen, gone after its time or at a
// click. It never takes the activation.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/skin_window.h"
#include "platform/gfx/font.h"

class CTrayBalloon : public controls::CSkinWnd {
 public:
  static constexpr uint32_t kHideTimer = 1;

  CTrayBalloon();
  ~CTrayBalloon() override;

  // Shows `title` and `text` (GBK, at most 255 bytes of it) beside `icon` (screen) for
  // `timeoutMs`.
  bool ShowAt(const platform::Rect& icon, const std::string& title, const std::string& text,
              uint32_t timeoutMs);
  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }
  // Where a balloon of `size` goes for an icon: above it when there is room, else below,
  // its right edge at the icon's right edge, kept inside `screen`.
  static platform::Rect Place(platform::Size size, const platform::Rect& icon,
                              const platform::Rect& screen);

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnTimer(uint32_t id) override;

 private:
  std::string title_;
  std::string text_;
  platform::Font titleFont_;
  platform::Font textFont_;
};
