/*
 * Scrolls a tall content behind a fixed window by keeping offset_, the content pixels hidden above
 * the top edge. The wheel does not change offset_ itself: it moves the bar's thumb, the bar sends
 * WM_SCROLLWND_POS back, and OnMessage stores the clamped position and repaints. PlaceBar has to
 * run after the content height, the offset or the size changes, as the thumb is laid out only
 * there.
 */
#include "controls/scrolled_view.h"

#include <algorithm>

#include "controls/control_messages.h"

namespace controls {

bool ScrolledView::CreateView(platform::Window* owner, int id, bool tabStop,
                              const char* className) {
  owner_ = owner;
  CreateParams p;
  p.parent = owner;
  p.rect = {0, 0, 100, 100};
  p.id = id;
  p.tabStop = tabStop;
  p.className = className;
  return Create(p);
}

void ScrolledView::CreateBar(platform::ColorRef background, const std::string& picture,
                             int lineStep) {
  if (!bar_.IsCreated())
    bar_.Create(this, 1);
  bar_.Init(background, picture, CScrollWnd::kVertical, lineStep);
}

void ScrolledView::CreateSaveManagerBar(const std::string& picture, int lineStep) {
  if (!bar_.IsCreated())
    bar_.Create(this, 1);
  bar_.InitSaveManager(lineStep, picture);
}

void ScrolledView::SetBarSkin(platform::ColorRef background, const std::string& picture) {
  if (bar_.IsCreated())
    bar_.SetSkin(background, picture);
}

// Content 1000 in a height of 200 allows 0 to 800; content that fits allows only 0.
int ScrolledView::ClampOffset(int offset) const {
  return std::clamp(offset, 0, std::max(0, contentHeight_ - GetSize().height));
}

void ScrolledView::PlaceBar() {
  const platform::Size s = GetSize();
  if (bar_.IsCreated())
    bar_.Place(contentHeight_, offset_, s.width - kBarWidth, 0, s.width, s.height);
}

void ScrolledView::InvalidateContent(const platform::Rect& content) {
  // Content to client coordinates: a row at 500 with offset_ 400 is repainted at 100.
  Invalidate(content.Translated(0, -offset_), false);
}

bool ScrolledView::OnMouseWheel(const platform::MouseEvent&, int delta) {
  if (delta != 0)
    bar_.OnWheel(delta > 0 ? 0 : 1, wheelAmount_);
  return true;
}

platform::LResult ScrolledView::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == WM_SCROLLWND_POS) {
    if (w == CScrollWnd::kVertical) {
      offset_ = ClampOffset(int(l));
      InvalidateAll(false);
    }
    // A horizontal position is swallowed too and does not reach OnViewMessage.
    return 0;
  }
  return OnViewMessage(id, w, l);
}

}  // namespace controls
