// A picture as a reader decodes it, and the bounds every picture file is held to. Below the
// readers (picture_file.h, the GIF reader and the shared decoders), so that each can use
// them without the others.
#pragma once

#include <cstdint>

#include "platform/gfx/surface.h"

namespace platform {

// A picture as read from a file. The pixels are ARGB32 like a Surface's, but with STRAIGHT
// alpha: colour is not yet multiplied by alpha (pictures without alpha have alpha 255).
// bitsPerPixel says what the file held: 32 when it carried alpha (icons and cursors always,
// GIFs with transparent pixels), 24 for colour pictures without alpha (grey, palette and
// JPEG pictures included).
struct DecodedPicture {
  Surface pixels;
  int bitsPerPixel = 0;
};

// The largest picture accepted from a file, checked from its header before anything is
// decoded. Skins and faces are window-sized and screenshots screen-sized (a 5K screen is
// 14.7 million pixels); 16 million pixels are 64 MiB decoded, where a 223-byte JPEG could
// otherwise ask for a gibibyte.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = int64_t(4096) * 4096;

}  // namespace platform
