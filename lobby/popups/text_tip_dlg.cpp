/*
 * Shows a short text in a small window that fades in and out. ShowTip measures the text, places
 * the window and starts a fade; OnTimer then derives the opacity from the time passed since
 * fadeStart_ and, after a fade out, hides the window. The sign of fade_ is the state that ShowTip,
 * HideTip and OnTimer share. Init must have created the window first, since ShowTip and HideTip do
 * nothing without it.
 */
#include "lobby/popups/text_tip_dlg.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "platform/clock.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"

namespace lobby {

namespace {
constexpr uint32_t kTipFormat = 17;  // centred, word break
}

bool CTextTipDlg::Init(platform::ColorRef frame, platform::ColorRef fill, platform::ColorRef text) {
  colors_[0] = frame;
  colors_[1] = fill;
  colors_[2] = text;
  // A repeated call starts from a fresh prompt, which drops the last text, but keeps the existing
  // window.
  prompt_ = controls::EditPrompt{};
  prompt_.font = controls::GetFont("微软雅黑,18,0");
  prompt_.format = kTipFormat;
  prompt_.color = text;
  if (!IsCreated()) {
    CreateParams params;
    params.topMost = true;
    params.noActivate = true;
    params.toolWindow = true;
    params.className = "CTextTipDlg";
    if (!Create(params))
      return false;
    SetLayered(platform::LayeredMode::kConstantAlpha, kOpacity);
  }
  SetTopMost(true);
  return true;
}

// Takes fill before frame, the reverse of Init, yet stores them in the same slots.
void CTextTipDlg::SetColours(platform::ColorRef fill, platform::ColorRef frame,
                             platform::ColorRef text) {
  colors_[0] = frame;
  colors_[1] = fill;
  colors_[2] = text;
  prompt_.color = text;
  if (IsCreated())
    InvalidateAll(false);
}

// A 100 x 20 text gives a 110 x 30 tip. In an anchor of 800 x 600 at the origin, the point (400,
// 300) puts it at (345, 320). At x = 780 it would end at 835, so left becomes 680; at y = 580 it
// would end at 630, so top becomes 540, above the point.
platform::Rect CTextTipDlg::Placement(platform::Size text, const platform::Rect& anchor, int x,
                                      int y, const platform::Rect& screen) {
  const int w = text.width + 10;
  const int h = text.height + 10;
  int left = anchor.left + x - w / 2;
  int top = anchor.top + y + 20;
  if (left + w > anchor.right)
    left = anchor.left + x - text.width;
  if (top + h > anchor.bottom)
    top = anchor.top + y - text.height - 20;
  // Whatever the anchor, the tip stays on the screen.
  left = std::max(screen.left, std::min(left, screen.right - w));
  // The outer max wins, so a tip larger than the screen keeps its top and left edges visible.
  top = std::max(screen.top, std::min(top, screen.bottom - h));
  return platform::Rect::FromXYWH(left, top, w, h);
}

void CTextTipDlg::ShowTip(const std::string& gbkText, const platform::Window* anchor, int x,
                          int y) {
  if (!IsCreated() || !anchor)
    return;
  prompt_.text = gbkText;
  // The one-pixel surface only supplies a device context to measure with; nothing is drawn on it.
  platform::Surface scratch(1, 1);
  platform::DeviceContext dc(scratch);
  const platform::Size size = Utility::MeasureTextLines(dc, &prompt_.font, gbkText);
  prompt_.rect = {5, 5, size.width + 5, size.height + 5};
  const platform::Size screen = platform::ScreenSize();
  Move(Placement(size, anchor->WindowRect(), x, y, {0, 0, screen.width, screen.height}));
  Invalidate(prompt_.rect, false);
  // A tip that is fading in or fully shown just moves and changes its text. A hidden one starts at
  // opacity 0, and one fading out turns back from the opacity it has.
  if (!IsShown() || fade_ < 0) {
    SetLayered(platform::LayeredMode::kConstantAlpha, fade_ < 0 ? LayeredAlpha() : 0);
    Show(platform::ShowMode::kShowNoActivate);
    StartFade(+1);
  }
  InvalidateAll(false);
}

void CTextTipDlg::HideTip() {
  if (!IsCreated() || !IsShown() || fade_ < 0)
    return;
  StartFade(-1);
}

void CTextTipDlg::StartFade(int direction) {
  fade_ = direction;
  // A fade that reverses starts from the opacity reached, so it takes its share of 200 ms.
  const uint64_t now = platform::GetClock().TickMs();
  const uint64_t done = uint64_t(LayeredAlpha()) * kFadeMs / kOpacity;
  // The start is backdated to match the current opacity. At 90 of 225, done is 80 ms: a fade in
  // has 120 ms left, while a fade out counts 120 ms as elapsed and has 80 ms left.
  fadeStart_ = direction > 0 ? now - done : now - (kFadeMs - done);
  SetTimer(kFadeTimer, kFadeStepMs);
}

void CTextTipDlg::OnTimer(uint32_t id) {
  if (id != kFadeTimer || fade_ == 0)
    return;
  const uint64_t elapsed = platform::GetClock().TickMs() - fadeStart_;
  // Capping the elapsed time keeps a late tick within range: 100 ms gives 112, and 200 ms or more
  // gives exactly 225.
  const int step = int(std::min<uint64_t>(elapsed, kFadeMs) * kOpacity / kFadeMs);
  const int alpha = fade_ > 0 ? step : kOpacity - step;
  SetLayered(platform::LayeredMode::kConstantAlpha, alpha);
  if (elapsed >= kFadeMs) {
    KillTimer(kFadeTimer);
    if (fade_ < 0)
      Show(platform::ShowMode::kHide);
    fade_ = 0;
  }
}

void CTextTipDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Size s = GetSize();
  Utility::DrawFilledRoundRect(colors_[0], dc, colors_[1], 0, 0, s.width - 1, s.height - 1);
  if (!prompt_.text.empty())
    Utility::DrawTextInRect(dc, prompt_.font, prompt_.rect, prompt_.format, prompt_.text,
                            prompt_.color);
}

}  // namespace lobby
