// Cursors read from cursor files: the picture the display shows and the hot spot, the pixel
// that points. Paths are on-disk paths (UTF-8). Any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/gfx/surface.h"

namespace platform {

struct CursorPicture {
  Surface pixels;  // premultiplied ARGB, the mask's pixels transparent
  Point hotSpot;   // always inside the picture
};

// A cursor file (.cur) with the hot spot of its directory entry, or an icon file (.ico)
// used as a cursor, whose hot spot is its centre. Of several pictures in the file the one
// nearest 32 x 32 is taken. False, with `out` empty, for anything else and for a broken or
// cut file.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorPicture* out);
bool ReadCursorFile(const std::string& diskPath, CursorPicture* out);

}  // namespace platform
