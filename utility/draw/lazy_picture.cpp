#include "utility/draw/lazy_picture.h"

#include "utility/draw/picture.h"

namespace Utility {

void LazyPicture::Set(const std::string& gbkPath) {
  path_ = gbkPath;
  picture_.reset();
  size_ = {};
  decoded_ = path_.empty();
  if (decoded_ || ReadImageSize(path_, &size_))
    return;
  // The header does not tell: the picture is read now for its size.
  Get();
  size_ = picture_ ? picture_->surface.GetSize() : platform::Size{};
}

void LazyPicture::Forget() {
  picture_.reset();
  decoded_ = path_.empty();
}

const Picture* LazyPicture::Get() const {
  if (!decoded_) {
    picture_ = LoadSharedPicture(path_);
    decoded_ = true;
  }
  return picture_.get();
}

}  // namespace Utility
