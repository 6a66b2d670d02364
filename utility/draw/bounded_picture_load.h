// Loading a shared picture within an allowance of pixels, for a reader that must keep what it
// holds in all under a bound (a read-ahead).
#pragma once

#include <cstdint>
#include <string_view>

#include "utility/draw/picture_cache.h"

namespace Utility {

// LoadSharedPicture for a picture of at most `maxPixels` pixels (never more than
// kMaxSharedPicturePixels): one larger, held or not, gives null, and a file of any kind is
// refused from its header before anything is decoded. Like HeldSharedPicture, the cache
// notes the path's stamp, so that a later look-up by path need not read the file.
SharedPicture LoadSharedPicture(std::string_view gbkPath, int64_t maxPixels);

}  // namespace Utility
