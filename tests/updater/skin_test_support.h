// PNG files of any colour type written byte for byte, and small sprite files, for the
// updater's skin tests.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/updater/updater_test_support.h"

namespace updatertest {

// Writes a PNG of the given colour type and bit depth; `samples` row by row.
inline void WritePngRaw(const std::string& path, int width, int height, int colourType, int depth,
                        const std::vector<uint8_t>& samples) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, palette, 2);
  }
  png_write_info(png, info);
  const size_t stride = samples.size() / size_t(height);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(samples.data() + stride * size_t(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

inline void WriteRgba(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba) {
  WritePngRaw(path, width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
}

// A picture of `width` x `height` opaque pixels of one colour and a sprite file naming
// `sprites` ("name x y w h") in it, in `folder`; returns the sprite file's path.
inline std::string WriteSpriteFile(const ScratchFolder& folder, const std::string& group, int width,
                                   int height, const std::vector<std::string>& sprites) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < width * height; ++i)
    rgba.insert(rgba.end(), {0x30, 0x20, 0x10, 0xFF});
  WriteRgba(folder / (group + ".png"), width, height, rgba);
  std::string xml = "<Skin Imagefile=\"" + folder / (group + ".png") + "\" Name=\"" + group + "\">";
  for (const std::string& sprite : sprites) {
    char name[64];
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(sprite.c_str(), "%63s %d %d %d %d", name, &x, &y, &w, &h) != 5)
      continue;
    xml += "<Sprite Name=\"" + std::string(name) + "\" XPos=\"" + std::to_string(x) + "\" YPos=\"" +
           std::to_string(y) + "\" Width=\"" + std::to_string(w) + "\" Height=\"" +
           std::to_string(h) + "\"/>";
  }
  xml += "</Skin>";
  WriteFile(folder / (group + ".xml"), xml);
  return folder / (group + ".xml");
}

}  // namespace updatertest
