#include "lobby/bank/png_dlg.h"

#include "platform/gfx/device_context.h"
#include "utility/draw/picture.h"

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

// The size of the picture at `path` (false when it does not load): a hidden dialog learns it
// from the file's header and decodes the picture when first drawn; a shown one keeps it.
bool CPngDlg::Measure(const std::string& path, platform::Size* size) {
  if (!IsShown() && Utility::ReadImageSize(path, size)) {
    picture_.reset();
    return true;
  }
  Utility::SharedPicture picture = Utility::LoadSharedPicture(path);
  if (!picture)
    return false;
  *size = picture->surface.GetSize();
  picture_ = IsShown() ? std::move(picture) : nullptr;
  return true;
}

void CPngDlg::SetPicture(const std::string& path, int frames) {
  platform::Size size;
  if (!Measure(path, &size)) {
    picture_.reset();
    path_.clear();
    return;
  }
  path_ = path;
  frames_ = frames < 1 ? 1 : frames;
  frame_ = 0;
  frameSize_ = {size.width / frames_, size.height};
  SetSize(frameSize_);
  InvalidateAll(false);
  if (frames_ > 1)
    SetTimer(kFrameTimer, kFrameMs);
}

void CPngDlg::ReloadSkin(const std::string& path) {
  if (path_.empty())
    return;
  platform::Size size;
  if (Measure(path, &size))
    path_ = path;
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
