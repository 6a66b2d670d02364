// Internal to the picture readers: the decoders that picture_file.cpp, icon_file.cpp and
// tiff_file.cpp share. Each leaves `out` untouched or half-filled on failure; DecodePicture
// clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/decoded_picture.h"

namespace platform::decoders {

// Within the bounds every picture file is held to (kMaxPictureSide, and kMaxPicturePixels or
// the lower allowance of the decode under way on this thread). Every reader asks it of the
// size its header gives before it decodes anything.
bool SizeOk(long long width, long long height);

// For its lifetime, pictures decoded on the calling thread may have at most `maxPixels` pixels
// (never more than kMaxPicturePixels): how DecodePicture's caller bounds one decode.
class ScopedPixelAllowance {
 public:
  explicit ScopedPixelAllowance(int64_t maxPixels);
  ~ScopedPixelAllowance();
  ScopedPixelAllowance(const ScopedPixelAllowance&) = delete;
  ScopedPixelAllowance& operator=(const ScopedPixelAllowance&) = delete;

 private:
  int64_t before_;
};

// The bytes of a file given by its on-disk path.
bool ReadDiskFile(const std::string& diskPath, std::vector<uint8_t>* data);

uint32_t U32(const uint8_t* p);  // little-endian
uint16_t U16(const uint8_t* p);

bool DecodePng(const uint8_t* data, size_t size, DecodedPicture* out);
bool DecodeTiff(const uint8_t* data, size_t size, DecodedPicture* out);

// The header of a device-independent bitmap (the body of a BMP file, or one picture of an
// icon file), read and checked against the bytes that hold it.
struct Dib {
  int width = 0;
  int height = 0;  // of the picture: an icon's header counts its mask rows too
  bool topDown = false;
  int bitsPerPixel = 0;
  size_t rowBytes = 0;  // rows are padded to 4 bytes
  std::vector<uint32_t> palette;
  size_t headerEnd = 0;  // header and palette together
};

// `header` and `size`: the bytes from the header to the end of what holds it. In an icon
// the header's height is that of the picture and its mask together.
bool ReadDibHeader(const uint8_t* header, size_t size, bool inIcon, Dib* dib);

// Decodes the rows that start at `rows` into straight ARGB; false when they do not all lie
// before `end`, the end of the bytes that hold them.
// `hasAlpha` tells whether a 32-bit picture's alpha bytes were used (not all zero); its
// pixels are left as they are either way.
bool DecodeDibRows(const Dib& dib, const uint8_t* rows, const uint8_t* end, DecodedPicture* out,
                   bool* hasAlpha);

// Icon (.ico) and cursor (.cur) files hold several pictures of one image, each with a
// directory entry; which one is read:
enum class IconChoice {
  kLargest,     // the largest, the deepest of equal sizes: the picture to show
  kCursorSize,  // the one nearest 32 x 32, the size a cursor is shown at
};

struct IconPicture {
  DecodedPicture picture;  // 32 bits, straight alpha (the mask made transparent)
  bool isCursor = false;   // a cursor file
  Point hotSpot;           // a cursor's, from its directory entry; else the centre
};

bool DecodeIcon(const uint8_t* data, size_t size, IconChoice choice, IconPicture* out);

}  // namespace platform::decoders
