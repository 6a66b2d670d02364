// A minimal PNG writer for test fixtures, written straight from the PNG format with zlib, so
// that tests of our picture reader do not depend on the library the reader uses.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace gfx_test {

struct Rgba {
  uint8_t r, g, b, a;
};

inline void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8)
    out.push_back(uint8_t(v >> s));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& d) {
  PutBe32(out, uint32_t(d.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), d.begin(), d.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// Colour type 6 (RGBA, straight alpha) when withAlpha, else 2 (RGB); 8 bits per channel.
inline std::vector<uint8_t> EncodePng(int w, int h, const std::vector<Rgba>& px, bool withAlpha) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, uint32_t(w));
  PutBe32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {8, uint8_t(withAlpha ? 6 : 2), 0, 0, 0});
  PutChunk(out, "IHDR", ihdr);
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < w; ++x) {
      const Rgba& p = px[size_t(y * w + x)];
      raw.insert(raw.end(), {p.r, p.g, p.b});
      if (withAlpha)
        raw.push_back(p.a);
    }
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  compress(z.data(), &size, raw.data(), uLong(raw.size()));
  z.resize(size);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

// A whole PNG of one pixel whose header (check sum right) claims `w` x `h`: a damaged file
// that ends as a whole one does, some 70 bytes.
inline std::vector<uint8_t> PngClaiming(int w, int h) {
  std::vector<uint8_t> png = EncodePng(1, 1, {{1, 2, 3, 255}}, false);
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, uint32_t(w));
  PutBe32(ihdr, uint32_t(h));
  std::copy(ihdr.begin(), ihdr.end(), png.begin() + 16);
  std::vector<uint8_t> crc;
  PutBe32(crc, uint32_t(crc32(0, png.data() + 12, 17)));
  std::copy(crc.begin(), crc.end(), png.begin() + 29);
  return png;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace gfx_test
