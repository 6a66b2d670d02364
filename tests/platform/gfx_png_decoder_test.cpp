// The PNG reader reads plain 8-bit RGB and RGBA files its own way and every other kind
// through libpng's simplified reader: both must give the pixels the simplified reader gives,
// and neither may take a damaged file.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/picture_file.h"

namespace platform {
namespace {

constexpr int kW = 37, kH = 23;  // rows of an odd length

std::vector<uint8_t> PutChunk(std::vector<uint8_t> file, size_t at, const char* type,
                              const std::vector<uint8_t>& body) {
  std::vector<uint8_t> chunk;
  for (int s = 24; s >= 0; s -= 8)
    chunk.push_back(uint8_t(body.size() >> s));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  const uint32_t crc = uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4)));
  for (int s = 24; s >= 0; s -= 8)
    chunk.push_back(uint8_t(crc >> s));
  file.insert(file.begin() + long(at), chunk.begin(), chunk.end());
  return file;
}

// After the signature and the header.
constexpr size_t kAfterHeader = 33;

// A picture of every value in each channel, written by libpng in `format` (its filters
// chosen row by row).
std::vector<uint8_t> Written(png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kW;
  image.height = kH;
  image.format = format;
  const size_t sampleBytes = (format & PNG_FORMAT_FLAG_LINEAR) ? 2 : 1;
  std::vector<uint8_t> samples(PNG_IMAGE_SIZE(image));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = uint8_t((i * 97 + i / 251) ^ (i / sampleBytes));
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr));
  std::vector<uint8_t> file(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, samples.data(), 0, nullptr));
  file.resize(size);
  return file;
}

// What libpng's simplified reader makes of the file, as BGRA with straight alpha.
bool Reference(const std::vector<uint8_t>& file, std::vector<uint32_t>* pixels, bool* alpha) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
    return false;
  *alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_BGRA;
  pixels->resize(size_t(image.width) * image.height);
  return png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr) != 0;
}

TEST(GfxPngDecoder, EveryKindGivesThePixelsOfLibpngsSimplifiedReader) {
  const std::vector<uint8_t> rgba = Written(PNG_FORMAT_RGBA);
  const std::vector<uint8_t> rgb = Written(PNG_FORMAT_RGB);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"rgba", rgba},
      {"rgb", rgb},
      {"rgba with the sRGB chunk", PutChunk(rgba, kAfterHeader, "sRGB", {0})},
      // A gamma of its own: converted to the screen's, so not read plainly.
      {"rgba of gamma 1.0", PutChunk(rgba, kAfterHeader, "gAMA", {0x00, 0x01, 0x86, 0xA0})},
      {"rgb of gamma 1.0", PutChunk(rgb, kAfterHeader, "gAMA", {0x00, 0x01, 0x86, 0xA0})},
      // A transparent colour makes an RGB file's pixels of that colour clear.
      {"rgb with a transparent colour", PutChunk(rgb, kAfterHeader, "tRNS", {0, 0, 0, 97, 0, 194})},
      {"16-bit rgba", Written(PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR)},
      {"grey", Written(PNG_FORMAT_GRAY)},
      {"grey and alpha", Written(PNG_FORMAT_GA)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> expected;
    bool alpha = false;
    ASSERT_TRUE(Reference(c.file, &expected, &alpha));
    DecodedPicture d;
    ASSERT_TRUE(DecodePicture(c.file.data(), c.file.size(), &d));
    ASSERT_EQ(d.pixels.GetSize(), (Size{kW, kH}));
    EXPECT_EQ(d.bitsPerPixel, alpha ? 32 : 24);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        wrong += d.pixels.PixelAt(x, y) != expected[size_t(y) * kW + size_t(x)];
    EXPECT_EQ(wrong, 0);
  }
}

TEST(GfxPngDecoder, ADamagedOrCutFileIsRefused) {
  for (png_uint_32 format : {png_uint_32(PNG_FORMAT_RGBA), png_uint_32(PNG_FORMAT_RGB)}) {
    const std::vector<uint8_t> file = Written(format);
    // The first data chunk starts after the header (libpng writes none between).
    size_t data = kAfterHeader;
    while (std::memcmp(&file[data + 4], "IDAT", 4) != 0)
      data += 12 + ((size_t(file[data]) << 24) | (size_t(file[data + 1]) << 16) |
                    (size_t(file[data + 2]) << 8) | file[data + 3]);
    DecodedPicture d;
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), &d)) << "the whole file";
    std::vector<uint8_t> damaged = file;
    damaged[data + 8 + 20] ^= 0x10;  // a byte of the compressed pixels
    EXPECT_FALSE(DecodePicture(damaged.data(), damaged.size(), &d)) << format;
    for (size_t cut : {size_t(1), size_t(13), file.size() - data - 10}) {
      const std::vector<uint8_t> shorter(file.begin(), file.end() - long(cut));
      EXPECT_FALSE(DecodePicture(shorter.data(), shorter.size(), &d)) << format << " less " << cut;
    }
  }
}

}  // namespace
}  // namespace platform
