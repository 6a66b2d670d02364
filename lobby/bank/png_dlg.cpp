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
  if (!picture_) {
    path_.clear();
    return;
  }
  path_ = path;
  frames_ = frames < 1 ? 1 : frames;
  frame_ = 0;
  frameSize_ = {picture_->surface.Width() / frames_, picture_->surface.Height()};
  SetSize(frameSize_);
  if (!IsShown())
    picture_.reset();  // read again when first drawn
  InvalidateAll(false);
  if (frames_ > 1)
    SetTimer(kFrameTimer, kFrameMs);
}

void CPngDlg::ReloadSkin(const std::string& path) {
  if (path_.empty())
    return;
  if (Utility::SharedPicture picture = Utility::LoadSharedPicture(path)) {
    path_ = path;
    picture_ = IsShown() ? std::move(picture) : nullptr;
  }
  InvalidateAll(false);
}

void CPngDlg::OnShow(bool shown) {
  CSkinWnd::OnShow(shown);
  if (!shown)
    picture_.reset();
}

void CPngDlg::OnTimer(uint32_t id) {
  if (id != kFrameTimer)
    return;
  frame_ = (frame_ + 1) % frames_;
  InvalidateAll(false);
}

void CPngDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (!picture_ && !path_.empty())
    picture_ = Utility::LoadSharedPicture(path_);
  if (!picture_)
    return;
  dc.DrawSurface(
      picture_->surface,
      platform::Rect::FromXYWH(frame_ * frameSize_.width, 0, frameSize_.width, frameSize_.height),
      platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
}

}  // namespace lobby
