/*
 * Shows a small notice beside a tray icon and hides it after a timeout or a click. ShowAt measures
 * the text, lets Place choose the spot and creates the window on first use; later calls move and
 * repaint that same window. Hiding does not destroy it, which is what makes the reuse possible.
 */
#include "updater/tray_balloon.h"

#include <algorithm>

#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"

namespace {

constexpr int kPadding = 10;
constexpr int kTitleHeight = 20;
constexpr int kMaxText = 255;
constexpr platform::ColorRef kFill = 0xE1FFFF;  // pale yellow
constexpr platform::ColorRef kFrame = 0x646464;
constexpr platform::ColorRef kInk = 0x000000;
constexpr uint32_t kLine = platform::kTextSingleLine | platform::kTextVCenter |
                           platform::kTextNoPrefix | platform::kTextEndEllipsis;

// At most `limit` bytes, not cutting a GBK character in two.
std::string Bounded(const std::string& text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    // A byte from 0x81 up leads a two-byte character. With a limit of 255, 127 such characters
    // fill 254 bytes and the next is dropped whole.
    const size_t step = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
    if (end + step > limit)
      break;
    end += step;
  }
  // A lone lead byte at the end pushes end one past the text, hence the min.
  return text.substr(0, std::min(end, text.size()));
}

}  // namespace

CTrayBalloon::CTrayBalloon()
    : titleFont_(platform::Font::Create("宋体", 12, 700)),
      textFont_(platform::Font::Create("宋体", 12, 400)) {
  SetRoundCorners(6, 6);
}

CTrayBalloon::~CTrayBalloon() {
  Destroy();
}

platform::Rect CTrayBalloon::Place(platform::Size size, const platform::Rect& icon,
                                   const platform::Rect& screen) {
  // Lines up the right edges, then keeps the balloon on the screen. std::clamp needs its low bound
  // not above the high one, so size must fit the screen. Size 160 x 50 with an icon at 1800, 1050
  // to 1824, 1080 on 1920 x 1080 lands at 1664, 998.
  int left = std::clamp(icon.right - size.width, screen.left, screen.right - size.width);
  int top = icon.top - size.height - 2;
  // No room above the icon, so it goes below.
  if (top < screen.top)
    top = icon.bottom + 2;
  top = std::clamp(top, screen.top, screen.bottom - size.height);
  return platform::Rect::FromXYWH(left, top, size.width, size.height);
}

bool CTrayBalloon::ShowAt(const platform::Rect& icon, const std::string& title,
                          const std::string& text, uint32_t timeoutMs) {
  title_ = title;
  text_ = Bounded(text, kMaxText);
  // Measuring needs a device context before any window exists; one pixel is enough.
  platform::Surface probe(1, 1);
  platform::DeviceContext dc(probe);
  const int width =
      std::max(dc.MeasureText(title_, titleFont_).width, dc.MeasureText(text_, textFont_).width) +
      2 * kPadding;
  const platform::Size size{std::max(width, 160), kTitleHeight * 2 + kPadding};
  const platform::Size screenSize = platform::ScreenSize();
  const platform::Rect place = Place(size, icon, {0, 0, screenSize.width, screenSize.height});
  if (!IsCreated()) {
    CreateParams params;
    params.rect = place;
    params.topMost = true;
    params.noActivate = true;
    params.toolWindow = true;
    params.className = "TrayBalloon";
    if (!Create(params))
      return false;
  } else {
    Move(place);
  }
  InvalidateAll(false);
  Window::Show(platform::ShowMode::kShowNoActivate);
  SetTimer(kHideTimer, timeoutMs);
  return true;
}

void CTrayBalloon::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Rect all = ClientRect();
  dc.FillRect(all, kFill);
  // One pixel short on the right and bottom, so that the frame line stays inside the client area.
  dc.RoundRect({0, 0, all.right - 1, all.bottom - 1}, 6, 6, {false, 0, true, kFrame, 1});
  dc.DrawText(title_, titleFont_, {kPadding, 4, all.right - kPadding, 4 + kTitleHeight}, kLine,
              kInk);
  dc.DrawText(text_, textFont_,
              {kPadding, 4 + kTitleHeight, all.right - kPadding, 4 + 2 * kTitleHeight}, kLine,
              kInk);
}

void CTrayBalloon::OnLButtonDown(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonDown(e);
  // Otherwise the timer would still fire for a balloon that is already hidden.
  KillTimer(kHideTimer);
  Window::Show(platform::ShowMode::kHide);
}

void CTrayBalloon::OnTimer(uint32_t id) {
  if (id != kHideTimer)
    return;
  // Stops the timer so that one ShowAt leads to one hide.
  KillTimer(kHideTimer);
  Window::Show(platform::ShowMode::kHide);
}
