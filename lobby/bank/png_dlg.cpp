#include "lobby/bank/png_dlg.h"

#include "platform/gfx/device_context.h"

namespace lobby {

CPngDlg::~CPngDlg() {
  Destroy();
}

bool CPngDlg::Create(platform::Window* owner) {
  if (IsCreated())
    return true;
  CreateParams params;
  params.owner = owner;
  params.className = "CPngDlg";
  params.noActivate = true;
  params.toolWindow = true;
  if (!platform::Window::Create(params))
    return false;
  SetLayered(platform::LayeredMode::kPerPixelAlpha);
  return true;
}

void CPngDlg::SetPicture(const std::string& path, int frames) {
  picture_ = Utility::LoadSharedPicture(path);
  if (!picture_)
    return;
  frames_ = frames < 1 ? 1 : frames;
  frame_ = 0;
  frameSize_ = {picture_->surface.Width() / frames_, picture_->surface.Height()};
  SetSize(frameSize_);
  InvalidateAll(false);
  if (frames_ > 1)
    SetTimer(kFrameTimer, kFrameMs);
}

void CPngDlg::ReloadSkin(const std::string& path) {
  if (!picture_)
    return;
  if (Utility::SharedPicture picture = Utility::LoadSharedPicture(path))
    picture_ = std::move(picture);
  InvalidateAll(false);
}

void CPngDlg::OnTimer(uint32_t id) {
  if (id != kFrameTimer)
    return;
  frame_ = (frame_ + 1) % frames_;
  InvalidateAll(false);
}

void CPngDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (!picture_)
    return;
  dc.DrawSurface(
      picture_->surface,
      platform::Rect::FromXYWH(frame_ * frameSize_.width, 0, frameSize_.width, frameSize_.height),
      platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
}

}  // namespace lobby
