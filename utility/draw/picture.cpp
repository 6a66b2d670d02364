/*
 * Turns picture files and encoded bytes into Picture objects ready for blending, and offers a few
 * operations on their pixels. The file and memory loaders both end in FromDecoded, which settles
 * premultiplication and the opaque flag; a failed read or decode gives null. ReadImageSize asks
 * for the dimensions alone, which lets LazyPicture put off decoding.
 */
#include "utility/draw/picture.h"

#include <vector>

#include "platform/color_channels.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"

namespace Utility {

using platform::Rect;
using platform::Surface;

std::string GetExeDir() {
  return platform::ProgramFolder();
}

namespace {

PicturePtr FromDecoded(platform::DecodedPicture decoded) {
  auto picture = std::make_unique<Picture>();
  picture->surface = std::move(decoded.pixels);
  picture->bitsPerPixel = decoded.bitsPerPixel;
  // Only 32-bit pictures are treated as having alpha; others are marked opaque without looking at
  // their pixels.
  if (picture->bitsPerPixel == 32)
    PremultiplyAlpha(picture.get());
  else
    picture->opaque = true;
  return picture;
}

}  // namespace

PicturePtr LoadImageFile(std::string_view gbkPath) {
  platform::DecodedPicture decoded;
  if (!platform::ReadPictureFile(platform::ResolvePath(gbkPath), &decoded))
    return nullptr;
  return FromDecoded(std::move(decoded));
}

bool ReadImageSize(std::string_view gbkPath, platform::Size* out) {
  return platform::ReadPictureSize(platform::ResolvePath(gbkPath), out);
}

PicturePtr DecodeImage(std::string_view bytes) {
  return DecodeImage(bytes, platform::kMaxPicturePixels);
}

PicturePtr DecodeImage(std::string_view bytes, int64_t maxPixels) {
  platform::DecodedPicture decoded;
  if (!platform::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               maxPixels, &decoded))
    return nullptr;
  return FromDecoded(std::move(decoded));
}

void PremultiplyAlpha(Picture* picture) {
  if (!picture || picture->Width() == 0)
    return;
  // Run this once per picture: a second pass scales the colours again, so 200 at alpha 128 becomes
  // about 100 and then about 50.
  picture->opaque = platform::PremultiplyAlpha(picture->surface);
}

void MakeImageGrey(Picture* picture) {
  if (!picture)
    return;
  Surface& s = picture->surface;
  for (int y = 0; y < s.Height(); ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t p = row[x];
      const uint32_t b0 = p & 0xFF, b1 = (p >> 8) & 0xFF, b2 = (p >> 16) & 0xFF;
      // The weights add up to 100, so the grey never exceeds the largest of the three channels.
      // Premultiplied pixels thus stay valid with their alpha unchanged.
      const uint32_t g = (30 * b0 + 51 * b1 + 19 * b2) / 100;
      row[x] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
  }
}

platform::Region BitmapToRegion(const Surface& bitmap, platform::ColorRef transparent) {
  // Pixels hold 0x..RRGGBB; the key is a COLORREF (red low): exchange red and blue.
  const uint32_t key = (uint32_t(platform::RedOf(transparent)) << 16) |
                       (uint32_t(platform::GreenOf(transparent)) << 8) |
                       uint32_t(platform::BlueOf(transparent));
  std::vector<Rect> runs;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint32_t* row = bitmap.Row(y);
    int x = 0;
    while (x < bitmap.Width()) {
      while (x < bitmap.Width() && (row[x] & 0xFFFFFF) == key)
        ++x;
      if (x >= bitmap.Width())
        break;
      const int start = x;
      while (x < bitmap.Width() && (row[x] & 0xFFFFFF) != key)
        ++x;
      // Rectangles exclude their right and bottom edges. In a 6-pixel row with the key at 0, 1 and
      // 5, the run is {2, y, 5, y + 1}. A bitmap wholly of the key colour adds no runs.
      runs.push_back({start, y, x, y + 1});
    }
  }
  return platform::Region::FromRects(runs);
}

std::pair<int, int> GetBitmapSize(const Surface* bitmap) {
  if (!bitmap)
    return {0, 0};
  return {bitmap->Width(), bitmap->Height()};
}

Rect CellRect(platform::Size pictureSize, int columns, int rows, int column, int row) {
  if (columns <= 0 || rows <= 0)
    return {};
  // Division drops the remainder: 100 pixels in 3 columns give cells of 33, and the last pixel
  // belongs to none. Column and row count from 0 and are not checked against the grid.
  const int w = pictureSize.width / columns;
  const int h = pictureSize.height / rows;
  return Rect::FromXYWH(column * w, row * h, w, h);
}

}  // namespace Utility
