/*
 * Scrolls one joined line of notices by drawing it twice, as copies a_ and b_ of equal size.
 * AddText rebuilds the line, Layout measures it and puts both copies back at their starting
 * places, and each accepted timer tick moves both one pixel left, sending a copy that has left the
 * band behind the other. Painting only draws the line at these two rectangles, so position changes
 * belong in Layout and OnTimer.
 */
#include "controls/ticker.h"

#include "platform/gfx/device_context.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"

namespace controls {

bool CDisplayedWnd::Create(platform::Window* owner) {
  return CreateChild(owner, {0, 0, 10, 10}, kControlId, "CDisplayedWnd");
}

void CDisplayedWnd::Init(platform::ColorRef background, platform::ColorRef text,
                         const platform::Font& font) {
  SetSkin(background, text, font);
  if (!joined_.empty())
    moveTimer_.Start();
}

void CDisplayedWnd::SetSkin(platform::ColorRef background, platform::ColorRef text,
                            const platform::Font& font) {
  SetFillColor(background);
  textColor_ = text;
  font_ = font;
  // The run keeps its place; the new font's measure applies from the next text on.
  if (IsCreated())
    InvalidateAll(false);
}

void CDisplayedWnd::AddText(const std::string& gbkText) {
  const size_t before = texts_.size();
  // Taking out an equal text first moves a repeated notice to the front instead of listing it
  // twice; the oldest is dropped only when nothing was removed and five are already held.
  texts_.remove(gbkText);
  if (texts_.size() == before && int(texts_.size()) >= kMaxTexts)
    texts_.pop_back();
  texts_.push_front(gbkText);
  joined_.clear();
  for (const std::string& t : texts_)
    joined_ += kSeparator + t;
  Layout();
  moveTimer_.Start();
}

void CDisplayedWnd::Layout() {
  platform::Size size;
  if (!joined_.empty()) {
    platform::Surface scratch(1, 1);
    platform::DeviceContext dc(scratch);
    size = Utility::MeasureTextLines(dc, font_ ? &font_ : nullptr, joined_);
  }
  const platform::Size client = GetSize();
  const int top = (client.height - size.height) / 2;
  a_ = platform::Rect::FromXYWH(0, top, size.width, size.height);
  wide_ = client.width < size.width;
  // In a band 300 wide, a 500 wide text puts b_ at 500 and a 100 wide one puts it at 300.
  b_ = platform::Rect::FromXYWH(wide_ ? size.width : client.width, top, size.width, size.height);
  if (IsCreated())
    InvalidateAll(false);
}

void CDisplayedWnd::OnSize(platform::Size size) {
  CSkinWnd::OnSize(size);
  Layout();
}

void CDisplayedWnd::OnTimer(uint32_t id) {
  if (!moveTimer_.Tick(id))
    return;
  const int width = GetSize().width;
  a_ = a_.Translated(-1, 0);
  b_ = b_.Translated(-1, 0);
  // With band 300 and text 100, a_ ends at -1 after 101 steps while b_ starts at 199, so a_ goes
  // to 499 and the spacing stays 300.
  if (a_.right < 0) {
    const int left = wide_ ? b_.right : b_.left + width;
    a_ = platform::Rect::FromXYWH(left, a_.top, a_.Width(), a_.Height());
  }
  if (b_.right < 0) {
    const int left = wide_ ? a_.right : a_.left + width;
    b_ = platform::Rect::FromXYWH(left, b_.top, b_.Width(), b_.Height());
  }
  // Only the strip the text runs in changes; the band's fill above and below stays.
  Invalidate(MovingStrip(), false);
}

platform::Rect CDisplayedWnd::MovingStrip() const {
  return platform::Rect{0, a_.top, GetSize().width, a_.bottom};
}

void CDisplayedWnd::OnPaintContent(platform::DeviceContext& dc) {
  moveTimer_.Painted();
  if (joined_.empty())
    return;
  Utility::DrawTextInRect(dc, font_, a_, 0, joined_, textColor_);
  Utility::DrawTextInRect(dc, font_, b_, 0, joined_, textColor_);
}

}  // namespace controls
