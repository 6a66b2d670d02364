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
  createdSize_ = GetSize();
  SetLayered(platform::LayeredMode::kPerPixelAlpha);
  return true;
}

// The size of the picture at `path` (false when it does not load): a hidden dialog learns it
// from the file's header and decodes the picture when first drawn; a shown one keeps it. A
// header beyond the picture cache's bound is refused at once, as the cache refuses its
// picture; a larger frame than the screen is shown at its size.
bool CPngDlg::Measure(const std::string& path, platform::Size* size) {
  if (!IsShown() && Utility::ReadImageSize(path, size)) {
    picture_.reset();
    return int64_t(size->width) * size->height <= Utility::kMaxSharedPicturePixels;
  }
  Utility::SharedPicture picture = Utility::LoadSharedPicture(path);
  if (!picture)
    return false;
  *size = picture->surface.GetSize();
  picture_ = IsShown() ? std::move(picture) : nullptr;
  return true;
}

bool CPngDlg::TakePicture() {
  if (picture_ || path_.empty())
    return picture_ != nullptr;
  picture_ = Utility::LoadSharedPicture(path_);
  if (picture_)
    return true;
  // The size came from a header whose picture does not decode: the dialog goes back to
  // what it was before it had a picture.
  path_.clear();
  KillTimer(kFrameTimer);
  SetSize(createdSize_);
  return false;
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
  // Decoded as it shows, before it is first presented at the size its header gave.
  if (shown)
    TakePicture();
  else
    picture_.reset();
}

void CPngDlg::OnTimer(uint32_t id) {
  if (id != kFrameTimer)
    return;
  frame_ = (frame_ + 1) % frames_;
  InvalidateAll(false);
}

void CPngDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (!TakePicture())
    return;
  dc.DrawSurface(
      picture_->surface,
      platform::Rect::FromXYWH(frame_ * frameSize_.width, 0, frameSize_.width, frameSize_.height),
      platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
}

}  // namespace lobby
