// The lobby's one text tip: a short text in a small, half-transparent rounded box shown
// below a point of a window (above it, or to its left, when it would pass the window's
// edges), fading in and out over 200 ms. The main window creates it at start-up; the
// windows that use it as the tooltip of their buttons show it and hide it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "platform/gfx/font.h"

namespace lobby {

class CTextTipDlg : public controls::CSkinWnd {
 public:
  static constexpr int kOpacity = 225;
  static constexpr uint32_t kFadeMs = 200;
  static constexpr uint32_t kFadeTimer = 1;
  static constexpr uint32_t kFadeStepMs = 20;

  CTextTipDlg() { SetRoundCorners(5, 5); }
  ~CTextTipDlg() override { Destroy(); }

  // Creates the hidden, top-most tool window (the first call) and keeps the frame, fill and
  // text colours and the font "微软雅黑,18,0".
  bool Init(platform::ColorRef frame, platform::ColorRef fill, platform::ColorRef text);
  void SetColours(platform::ColorRef fill, platform::ColorRef frame, platform::ColorRef text);
  // Shows `gbkText` near the point (x, y) of `anchor` (client coordinates).
  void ShowTip(const std::string& gbkText, const platform::Window* anchor, int x, int y);
  // Fades the tip out and hides it (nothing when it is hidden).
  void HideTip();

  // Colours in Init's order: 0 frame, 1 fill, 2 text.
  platform::ColorRef Color(int index) const { return colors_[index]; }
  const controls::EditPrompt& Prompt() const { return prompt_; }
  // The tip's rectangle on the screen for a text of `text` pixels shown at (x, y) of a window
  // whose screen rectangle is `anchor`, kept inside `screen`.
  static platform::Rect Placement(platform::Size text, const platform::Rect& anchor, int x, int y,
                                  const platform::Rect& screen);
  // True while a fade runs; the current opacity.
  bool Fading() const { return fade_ != 0; }
  int Opacity() const { return LayeredAlpha(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;

 private:
  void StartFade(int direction);

  platform::ColorRef colors_[3] = {0, 0, 0};
  controls::EditPrompt prompt_;
  int fade_ = 0;  // +1 fading in, -1 fading out
  uint64_t fadeStart_ = 0;
};

}  // namespace lobby
