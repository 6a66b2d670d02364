// Pictures decoded once and shared. The windows of a program show many of the same pictures
// (a room background behind four views, the same button strip in several skin folders, a
// web page's background built with its window): each file's pixels are held once, by
// whoever shows them, and freed when the last of them lets go.
//
// Any thread may load; the pictures are never written after loading (the cache hands them
// out as const).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utility/draw/picture.h"

namespace Utility {

using SharedPicture = std::shared_ptr<const Picture>;

// The most pixels a picture of the cache may have (16 MiB decoded). The largest picture of
// our skins, the big lobby background, has 1.1 million; a file from a downloaded package
// that claims more is refused from its header, before anything is decoded.
inline constexpr int64_t kMaxSharedPicturePixels = int64_t(2048) * 2048;

// The picture of the file, as LoadImageFile reads it; null when it does not load or is
// larger than kMaxSharedPicturePixels. A file whose bytes are those of a picture still held
// (under any name) gives that picture without decoding it again; one being decoded on
// another thread is waited for.
SharedPicture LoadSharedPicture(std::string_view gbkPath);

// The picture of the file when one is held now; null otherwise (none held, or one still
// being decoded). Never decodes and never waits: for a window that draws what is ready and
// the rest once it is.
SharedPicture HeldSharedPicture(std::string_view gbkPath);

// How many distinct pictures are held now.
size_t SharedPictureCount();

// The pictures held now, each under the path it was first read from (to see where the
// memory lies).
struct HeldPicture {
  std::string path;
  int width = 0;
  int height = 0;
};
std::vector<HeldPicture> HeldPictures();

// LoadSharedPicture for a picture of at most `maxPixels` pixels (never more than
// kMaxSharedPicturePixels): one larger, held or not, gives null, and a file of any kind is
// refused from its header before anything is decoded. Like HeldSharedPicture, the cache
// notes the path's stamp, so that a later look-up by path need not read the file.
SharedPicture LoadSharedPicture(std::string_view gbkPath, int64_t maxPixels);

}  // namespace Utility
