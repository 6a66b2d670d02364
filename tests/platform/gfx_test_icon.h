// Minimal icon (.ico), cursor (.cur) and TIFF writers for test fixtures, written straight
// from the file formats, so that tests of our readers do not depend on the code they test.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gfx_test_png.h"

namespace gfx_test {

inline void PutLe(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i)
    v.push_back(uint8_t(x >> (8 * i)));
}

// One picture of an icon or cursor file, as a bitmap: `pixels` top row first, one Rgba per
// pixel (alpha written only at 32 bits; at 8 bits or fewer `r` is the palette index), and
// `masked` the pixels whose mask bit is 1 (top row first, one bool per pixel).
struct IconBitmap {
  IconBitmap(int w, int h, int bpp) : width(w), height(h), bitsPerPixel(bpp) {}
  int width, height, bitsPerPixel;
  std::vector<Rgba> pixels;
  std::vector<bool> masked;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
};

// The bitmap as an icon stores it: the header (height doubled), the palette, the colour
// rows and the mask rows, both bottom-up and padded to 4 bytes.
inline std::vector<uint8_t> EncodeIconBitmap(const IconBitmap& b) {
  std::vector<uint8_t> v;
  const int bpp = b.bitsPerPixel;
  const size_t rowBytes = ((size_t(b.width) * bpp + 31) / 32) * 4;
  const size_t maskBytes = ((size_t(b.width) + 31) / 32) * 4;
  PutLe(v, 40, 4);
  PutLe(v, uint32_t(b.width), 4);
  PutLe(v, uint32_t(b.height * 2), 4);
  PutLe(v, 1, 2);
  PutLe(v, uint32_t(bpp), 2);
  PutLe(v, 0, 4);  // uncompressed
  PutLe(v, uint32_t((rowBytes + maskBytes) * size_t(b.height)), 4);
  PutLe(v, 0, 4);
  PutLe(v, 0, 4);
  PutLe(v, uint32_t(b.palette.size()), 4);
  PutLe(v, 0, 4);
  for (uint32_t c : b.palette)
    PutLe(v, c, 4);
  for (int y = b.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(rowBytes, 0);
    for (int x = 0; x < b.width; ++x) {
      const Rgba& p = b.pixels[size_t(y * b.width + x)];
      if (bpp == 32 || bpp == 24) {
        const size_t at = size_t(x) * size_t(bpp / 8);
        row[at] = p.b, row[at + 1] = p.g, row[at + 2] = p.r;
        if (bpp == 32)
          row[at + 3] = p.a;
      } else {
        const int bit = x * bpp;
        row[size_t(bit / 8)] |= uint8_t(p.r << (8 - bpp - bit % 8));
      }
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  for (int y = b.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskBytes, 0);
    for (int x = 0; x < b.width; ++x) {
      if (!b.masked.empty() && b.masked[size_t(y * b.width + x)])
        row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

// One directory entry and its picture's bytes (a bitmap from EncodeIconBitmap, or a PNG).
// In a cursor file `hotX` and `hotY` are the hot spot; in an icon file they are written as
// planes (1) and bits per pixel (`depth`).
struct IconEntry {
  IconEntry(int w, int h, std::vector<uint8_t> picture, int x = 0, int y = 0, int bpp = 32)
      : width(w), height(h), bytes(std::move(picture)), hotX(x), hotY(y), depth(bpp) {}
  int width, height;
  std::vector<uint8_t> bytes;
  int hotX, hotY;
  int depth;
};

// type 1: icon, 2: cursor.
inline std::vector<uint8_t> EncodeIconFile(int type, const std::vector<IconEntry>& entries) {
  std::vector<uint8_t> v;
  PutLe(v, 0, 2);
  PutLe(v, uint32_t(type), 2);
  PutLe(v, uint32_t(entries.size()), 2);
  uint32_t offset = uint32_t(6 + 16 * entries.size());
  for (const IconEntry& e : entries) {
    v.push_back(uint8_t(e.width & 0xFF));  // 256 is written as 0
    v.push_back(uint8_t(e.height & 0xFF));
    v.push_back(0);  // colours in a palette: not used here
    v.push_back(0);
    PutLe(v, uint32_t(type == 2 ? e.hotX : 1), 2);
    PutLe(v, uint32_t(type == 2 ? e.hotY : e.depth), 2);
    PutLe(v, uint32_t(e.bytes.size()), 4);
    PutLe(v, offset, 4);
    offset += uint32_t(e.bytes.size());
  }
  for (const IconEntry& e : entries)
    v.insert(v.end(), e.bytes.begin(), e.bytes.end());
  return v;
}

// A one-strip uncompressed TIFF of 8-bit samples, `samples` per pixel (1 grey, 3 RGB, 4 RGB
// and an extra sample of kind `extraKind`: 1 associated alpha, 2 unassociated), in little-
// (II) or big-endian (MM) byte order.
inline std::vector<uint8_t> EncodeTiff(int width, int height, int samples,
                                       const std::vector<uint8_t>& data, int extraKind = 0,
                                       bool bigEndian = false) {
  std::vector<uint8_t> v;
  auto put = [&](uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i)
      v.push_back(uint8_t(x >> (8 * (bigEndian ? bytes - 1 - i : i))));
  };
  struct Tag {
    uint16_t tag, type;  // type 3: SHORT, 4: LONG
    uint32_t count, value;
  };
  const bool extra = samples == 4;
  const uint16_t count = extra ? 10 : 9;
  const uint32_t ifdAt = 8, afterIfd = ifdAt + 2 + 12u * count + 4;
  // Bits per sample: inline for one or two samples, else an array after the directory.
  const uint32_t bitsAt = afterIfd, dataAt = bitsAt + (samples > 2 ? 2u * uint32_t(samples) : 0);
  std::vector<Tag> tags = {
      {256, 4, 1, uint32_t(width)},
      {257, 4, 1, uint32_t(height)},
      {258, 3, uint32_t(samples), samples > 2 ? bitsAt : 8},
      {259, 3, 1, 1},                     // no compression
      {262, 3, 1, samples < 3 ? 1u : 2},  // black is zero, or RGB
      {273, 4, 1, dataAt},                // the strip
      {277, 3, 1, uint32_t(samples)},
      {278, 4, 1, uint32_t(height)},  // rows per strip
      {279, 4, 1, uint32_t(data.size())},
  };
  if (extra)
    tags.push_back({338, 3, 1, uint32_t(extraKind)});
  v.insert(v.end(), bigEndian ? std::initializer_list<uint8_t>{'M', 'M'}
                              : std::initializer_list<uint8_t>{'I', 'I'});
  put(42, 2);
  put(ifdAt, 4);
  put(count, 2);
  for (const Tag& t : tags) {
    put(t.tag, 2);
    put(t.type, 2);
    put(t.count, 4);
    if (t.type == 3 && t.count <= 2) {
      put(t.value, 2);
      put(0, 2);
    } else {
      put(t.value, 4);
    }
  }
  put(0, 4);  // no next page
  if (samples > 2)
    for (int i = 0; i < samples; ++i)
      put(8, 2);
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

}  // namespace gfx_test
