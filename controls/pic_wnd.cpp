/*
 * Shows a window-high slice of a tall picture and keeps a scroll bar in step with it. offset_ is
 * the first picture row in view; loading, resizing and bar messages change it, and it is clamped
 * before it is used for drawing. All drawing happens in the background erase, as OnPaint is empty.
 */
#include "controls/pic_wnd.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"

namespace controls {

CPicWnd::~CPicWnd() {
  bar_.Destroy();
  Destroy();
}

bool CPicWnd::Create(platform::Window* owner, int id) {
  return CreateChild(owner, {0, 0, 100, 100}, id, "CPicWnd");
}

void CPicWnd::Init(const std::string& folder, platform::ColorRef background) {
  folder_ = folder;
  background_ = background;
  if (!bar_.IsCreated() && IsCreated())
    bar_.Create(this, 1);
  // The bar is initialised before Layout places it, and again on each Init, while its window is
  // created only once.
  bar_.Init(kBarBackground, folder_ + "../common/scrollbar.png", CScrollWnd::kVertical, 50);
  Layout();
}

void CPicWnd::ShowPicture(int n) {
  picture_ = Utility::LoadSharedPicture(folder_ + std::to_string(n) + ".png");
  offset_ = 0;
  // A picture that does not load counts as 0 x 0, and the view shows the background colour.
  picW_ = picture_ ? picture_->Width() : 0;
  picH_ = picture_ ? picture_->Height() : 0;
  Layout();
  if (IsCreated())
    InvalidateAll(true);
}

void CPicWnd::ClampOffset() {
  const int height = GetSize().height;
  // The order matters: a 300-row picture in a 500-pixel view gives -200 here, which the second
  // test raises to 0.
  if (offset_ + height > picH_)
    offset_ = picH_ - height;
  if (offset_ < 0)
    offset_ = 0;
}

void CPicWnd::Layout() {
  if (!IsCreated() || !bar_.IsCreated())
    return;
  ClampOffset();
  const platform::Size s = GetSize();
  bar_.Place(picH_, offset_, s.width - kBarWidth, 0, s.width, s.height);
}

bool CPicWnd::OnEraseBackground(platform::DeviceContext& dc) {
  ClampOffset();
  const platform::Size s = GetSize();
  if (picture_) {
    const int rows = std::min(s.height, picH_ - offset_);
    dc.DrawSurface(picture_->surface, platform::Rect::FromXYWH(0, offset_, picW_, rows),
                   platform::Rect::FromXYWH(0, 0, s.width - kBarWidth, rows), 255);
  } else {
    dc.FillRect(ClientRect(), background_);
  }
  return true;
}

bool CPicWnd::OnMouseWheel(const platform::MouseEvent&, int delta) {
  if (bar_.IsCreated())
    bar_.OnWheel(delta > 0 ? 0 : 1, 1);
  return true;
}

platform::LResult CPicWnd::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == WM_SCROLLWND_POS && w == 1) {
    offset_ = std::clamp(int(l), 0, std::max(0, picH_ - GetSize().height));
    InvalidateAll(true);
    // Paints at once, so the picture follows the bar without waiting for the queue.
    UpdateNow();
  }
  return 0;
}

}  // namespace controls
