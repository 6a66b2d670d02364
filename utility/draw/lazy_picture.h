// A picture file a window names long before it draws it: its size comes from the file's
// header at once, its pixels are decoded (and shared, picture_cache.h) when first asked for.
// A window built hidden, or never shown, so decodes nothing. A file whose size the header does
// not tell (not a PNG, or cut short) is decoded at once to learn it.
//
// The thread that owns the window that draws it.
#pragma once

#include <string>

#include "platform/geometry.h"
#include "utility/draw/picture_cache.h"

namespace Utility {

class LazyPicture {
 public:
  // Names the file (GBK); empty names none. Pixels taken before are let go.
  void Set(const std::string& gbkPath);
  // Lets the pixels go: they are decoded again when next asked for.
  void Forget();
  const std::string& Path() const { return path_; }
  // The picture's size, (0, 0) for none or a file that does not load. Decodes nothing.
  platform::Size Size() const { return size_; }
  bool HasSize() const { return size_.width > 0 && size_.height > 0; }
  // The pixels, decoded on the first call; null for none or a file that does not load.
  const Picture* Get() const;

 private:
  std::string path_;
  platform::Size size_;
  mutable SharedPicture picture_;
  mutable bool decoded_ = true;  // nothing named yet: nothing to decode
};

}  // namespace Utility
