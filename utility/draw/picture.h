// Pictures loaded from files, and the picture-wide operations the windows use on them:
// premultiplying alpha, greying, regions from colour keys, cells of state pictures.
// Functions here may be called from any thread on pictures that thread owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/geometry.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

namespace Utility {

// A picture: 32-bit pixels (a platform Surface) and the bits per pixel of the file it came
// from. Pictures of 32 bits carry alpha and, once loaded, hold colour premultiplied by
// alpha; pictures of 24 bits are opaque (alpha 255). `opaque` is set when a loaded picture
// has no pixel that lets what lies below show through (false when not known).
struct Picture {
  platform::Surface surface;
  int bitsPerPixel = 32;
  bool opaque = false;

  int Width() const { return surface.Width(); }
  int Height() const { return surface.Height(); }
  bool HasAlpha() const { return bitsPerPixel == 32; }
  platform::Rect Bounds() const { return surface.Bounds(); }
};
using PicturePtr = std::unique_ptr<Picture>;

// The running program's folder (GBK, with a trailing '/'): picture, INI and data paths are
// built by appending to it.
std::string GetExeDir();

// Loads a PNG, JPEG, BMP, GIF (first frame), TIFF (first page), icon or cursor file; null
// when there is no such file or it is not a whole picture of one of these kinds.
// The path is GBK, with '/' or '\' separators, and is found without regard to ASCII case.
// A 32-bit result has gone through PremultiplyAlpha. The caller owns it.
PicturePtr LoadImageFile(std::string_view gbkPath);
// The same from the file's bytes; null when they are not a whole picture of a known kind.
PicturePtr DecodeImage(std::string_view bytes);
// The same for a picture of at most `maxPixels` pixels: a larger one gives null, refused from
// its header before anything is decoded.
PicturePtr DecodeImage(std::string_view bytes, int64_t maxPixels);

// The size of the picture of a PNG file read from its header, without decoding it; false for
// other kinds, for a header that does not hold and for a file cut short (the picture must
// then be loaded to learn its size). Whether the rest of the file decodes is known only when
// it is loaded.
bool ReadImageSize(std::string_view gbkPath, platform::Size* out);

// Each colour byte becomes colour * alpha / 255 (truncated); alpha stays; `opaque` tells
// whether every alpha is 255. Nothing happens for a null picture or one of width 0.
void PremultiplyAlpha(Picture* picture);

// Each pixel's three colour bytes become (30 * byte0 + 51 * byte1 + 19 * byte2) / 100, with
// bytes in memory order (blue, green, red).
void MakeImageGrey(Picture* picture);

// The pixels whose colour (alpha not compared) differs from the transparent colour.
platform::Region BitmapToRegion(const platform::Surface& bitmap, platform::ColorRef transparent);

// Width and height; (0, 0) for none.
std::pair<int, int> GetBitmapSize(const platform::Surface* bitmap);
inline std::pair<int, int> GetBitmapSize(const Picture* picture) {
  return picture ? GetBitmapSize(&picture->surface) : std::pair<int, int>{0, 0};
}

// State pictures are grids of equal cells. A button strip is 4 x 1: normal, hover, pressed,
// disabled.
enum ButtonCell { kCellNormal = 0, kCellHover = 1, kCellPressed = 2, kCellDisabled = 3 };
inline constexpr int kButtonStripColumns = 4;

// The cell at (column, row) of a picture of the given size cut into columns x rows equal
// cells (cell sizes by integer division); an empty Rect for a grid of no cells.
platform::Rect CellRect(platform::Size pictureSize, int columns, int rows, int column, int row);
inline platform::Rect ButtonCellRect(platform::Size stripSize, int state) {
  return CellRect(stripSize, kButtonStripColumns, 1, state, 0);
}

}  // namespace Utility
