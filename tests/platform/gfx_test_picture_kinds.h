// Small files of the picture kinds beyond PNG, JPEG and BMP (icons, cursors, TIFF, GIF),
// each with the premultiplied pixels it must load as. Shared by the reader's tests (every
// cut of each file is refused) and the loading tests (the pixels after premultiplying).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx_test_icon.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/surface.h"

namespace gfx_test {

struct PictureKind {
  const char* name;  // a file name with the kind's extension
  std::vector<uint8_t> bytes;
  int width, height, bitsPerPixel;
  std::vector<uint32_t> premultiplied;  // row by row
};

// `scratchDir` holds the GIF while it is written.
inline std::vector<PictureKind> PictureKinds(const std::string& scratchDir) {
  using platform::Argb;
  std::vector<PictureKind> kinds;

  // 32-bit icon: the alpha bytes say what shows; the mask bit of an opaque pixel is ignored.
  IconBitmap alpha{2, 2, 32};
  alpha.pixels = {{200, 100, 50, 128}, {10, 20, 30, 255}, {255, 255, 255, 0}, {90, 60, 30, 51}};
  alpha.masked = {false, true, false, false};
  kinds.push_back({"alpha.ico",
                   EncodeIconFile(1, {{2, 2, EncodeIconBitmap(alpha)}}),
                   2,
                   2,
                   32,
                   {Argb(128, 100, 50, 25), Argb(255, 10, 20, 30), 0, Argb(51, 18, 12, 6)}});

  // 24-bit icon, rows padded (3 pixels = 9 bytes of 12): the mask makes pixels transparent.
  IconBitmap masked{3, 2, 24};
  masked.pixels = {{1, 2, 3, 0},    {4, 5, 6, 0},    {7, 8, 9, 0},
                   {10, 11, 12, 0}, {13, 14, 15, 0}, {16, 17, 18, 0}};
  masked.masked = {false, true, false, true, false, false};
  kinds.push_back({"masked.ico",
                   EncodeIconFile(1, {{3, 2, EncodeIconBitmap(masked), 0, 0, 24}}),
                   3,
                   2,
                   32,
                   {Argb(255, 1, 2, 3), 0, Argb(255, 7, 8, 9), 0, Argb(255, 13, 14, 15),
                    Argb(255, 16, 17, 18)}});

  // 32-bit icon whose alpha bytes are all zero: the mask decides, as in older icons.
  IconBitmap unused{2, 1, 32};
  unused.pixels = {{50, 60, 70, 0}, {80, 90, 100, 0}};
  unused.masked = {false, true};
  kinds.push_back({"unused-alpha.ico",
                   EncodeIconFile(1, {{2, 1, EncodeIconBitmap(unused)}}),
                   2,
                   1,
                   32,
                   {Argb(255, 50, 60, 70), 0}});

  // 4-bit palette icon (indices in `r`).
  IconBitmap palette{3, 1, 4};
  palette.pixels = {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0, 0}};
  palette.masked = {false, false, true};
  palette.palette = {0x000000, 0xFF0000, 0x00FF00};
  kinds.push_back({"palette.ico",
                   EncodeIconFile(1, {{3, 1, EncodeIconBitmap(palette), 0, 0, 4}}),
                   3,
                   1,
                   32,
                   {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), 0}});

  // An icon whose picture is a PNG, as larger icons are stored.
  kinds.push_back(
      {"png.ico",
       EncodeIconFile(1, {{2, 1, EncodePng(2, 1, {{200, 100, 50, 128}, {9, 9, 9, 0}}, true)}}),
       2,
       1,
       32,
       {Argb(128, 100, 50, 25), 0}});

  // A cursor file loads as a picture too.
  IconBitmap arrow{2, 2, 32};
  arrow.pixels = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 255, 0, 255}, {0, 0, 255, 102}};
  kinds.push_back({"arrow.cur",
                   EncodeIconFile(2, {{2, 2, EncodeIconBitmap(arrow), 1, 0}}),
                   2,
                   2,
                   32,
                   {Argb(255, 255, 0, 0), 0, Argb(255, 0, 255, 0), Argb(102, 0, 0, 102)}});

  kinds.push_back({"rgb.tif",
                   EncodeTiff(2, 1, 3, {10, 20, 30, 40, 50, 60}),
                   2,
                   1,
                   24,
                   {Argb(255, 10, 20, 30), Argb(255, 40, 50, 60)}});

  // Unassociated (straight) alpha is premultiplied by truncating, like every other picture:
  // 254 * 128 / 255 = 127.5 gives 127, 1 * 128 / 255 gives 0.
  kinds.push_back({"straight.tif",
                   EncodeTiff(3, 1, 4, {100, 50, 200, 51, 255, 255, 255, 0, 254, 1, 3, 128}, 2),
                   3,
                   1,
                   32,
                   {Argb(51, 20, 10, 40), 0, Argb(128, 127, 0, 1)}});

  // Associated alpha is premultiplied already: its samples load as they stand.
  kinds.push_back({"associated.tif",
                   EncodeTiff(2, 1, 4, {50, 25, 100, 128, 128, 0, 1, 128}, 1),
                   2,
                   1,
                   32,
                   {Argb(128, 50, 25, 100), Argb(128, 128, 0, 1)}});

  kinds.push_back({"grey-big-endian.tif",
                   EncodeTiff(3, 1, 1, {0, 128, 255}, 0, true),
                   3,
                   1,
                   24,
                   {Argb(255, 0, 0, 0), Argb(255, 128, 128, 128), Argb(255, 255, 255, 255)}});

  // A GIF's first frame, with its transparent pixel.
  platform::GifFrame first{platform::Surface(2, 1), 100}, second{platform::Surface(2, 1), 100};
  first.pixels.SetPixel(0, 0, Argb(255, 1, 2, 3));
  second.pixels.Fill(Argb(255, 200, 0, 0));
  const std::string gif = scratchDir + "/first.gif";
  platform::WriteGifFile(gif, {first, second});
  std::ifstream in(gif, std::ios::binary);
  kinds.push_back({"first.gif",
                   {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                   2,
                   1,
                   32,
                   {Argb(255, 1, 2, 3), 0}});
  return kinds;
}

}  // namespace gfx_test
