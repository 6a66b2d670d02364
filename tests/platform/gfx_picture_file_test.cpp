/*
 * Checks the picture decoder, the PNG and JPEG writers, the cursor reader and the header-only size
 * reader against files made on the spot. The helpers build a file byte by byte, or make a good one
 * and overwrite chosen bytes, so a case differs from a working file in a known place. The bytes go
 * straight to DecodePicture or DecodeCursorFile, or through a scratch directory when the
 * path-taking calls are under test. Decoded pictures hold straight alpha, while Surfaces to be
 * written and cursor pictures hold premultiplied colours, so expected values differ between the
 * two. After a refusal the tests also look at the output object, which must be left empty.
 */
#include "platform/gfx/picture_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "gfx_test_icon.h"
#include "gfx_test_picture_kinds.h"
#include "platform/gfx/cursor_file.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture for each test, so each one works in its own directory and fixed
// names such as "out.png" cannot clash between tests.
class GfxPictureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/gfx_picture_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

using gfx_test::EncodeIconBitmap;
using gfx_test::EncodeIconFile;
using gfx_test::EncodeTiff;
using gfx_test::IconBitmap;
using gfx_test::PutLe;

// A BMP with the given rows (top row first in `rows`), bottom-up unless topDown.
std::vector<uint8_t> MakeBmp(int w, int h, int bpp, const std::vector<std::vector<uint8_t>>& rows,
                             bool topDown, const std::vector<uint32_t>& palette = {}) {
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
  // = 3 words, so 12 bytes.
  const size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4;
  // Pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per palette colour;
  // with two colours they start at 62.
  const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
  std::vector<uint8_t> v = {'B', 'M'};
  PutLe(v, offset + uint32_t(rowBytes * h), 4);
  PutLe(v, 0, 4);
  PutLe(v, offset, 4);
  PutLe(v, 40, 4);
  PutLe(v, uint32_t(w), 4);
  // A negative height is how a BMP says that its first stored row is the top one.
  PutLe(v, uint32_t(topDown ? -h : h), 4);
  PutLe(v, 1, 2);
  PutLe(v, uint32_t(bpp), 2);
  PutLe(v, 0, 4);  // uncompressed
  PutLe(v, uint32_t(rowBytes * h), 4);
  PutLe(v, 2835, 4);
  PutLe(v, 2835, 4);
  PutLe(v, uint32_t(palette.size()), 4);
  PutLe(v, 0, 4);
  // Written low byte first, 0x00RRGGBB becomes blue, green, red, zero, the order a BMP palette
  // uses: 0x00112233 is stored as 33 22 11 00.
  for (uint32_t c : palette)
    PutLe(v, c, 4);
  // Here i counts rows in file order. For a bottom-up picture of height 2, the first row written
  // is rows[1] and the second rows[0].
  for (int i = 0; i < h; ++i) {
    std::vector<uint8_t> row = rows[size_t(topDown ? i : h - 1 - i)];
    // Callers give rows without padding; the zeros added here fill them up to the stride that the
    // header's sizes were computed from.
    row.resize(rowBytes, 0);
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

// The pixels with alpha 0 and 1 are the telling ones: a trip through premultiplied colour would
// lose their red, green and blue, so exact equality holds only if the decoder leaves the colours
// alone.
TEST_F(GfxPictureFile, PngKeepsStraightAlphaAndReportsDepth) {
  const std::vector<gfx_test::Rgba> px = {
      {50, 100, 200, 128}, {255, 255, 255, 0}, {1, 2, 3, 255}, {90, 80, 70, 1}};
  DecodedPicture d;
  const auto rgba = gfx_test::EncodePng(2, 2, px, true);
  ASSERT_TRUE(DecodePicture(rgba.data(), rgba.size(), &d));
  EXPECT_EQ(d.bitsPerPixel, 32);
  ASSERT_EQ(d.pixels.GetSize(), (Size{2, 2}));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(d.pixels.PixelAt(i % 2, i / 2), Argb(px[i].a, px[i].r, px[i].g, px[i].b)) << i;
  // The same pixels written without alpha must come back opaque, even the second one, whose alpha
  // in px is 0, and the depth must drop to 24.
  const auto rgb = gfx_test::EncodePng(2, 2, px, false);
  gfx_test::WriteFile(Path("rgb.png"), rgb);
  ASSERT_TRUE(ReadPictureFile(Path("rgb.png"), &d));
  EXPECT_EQ(d.bitsPerPixel, 24);
  EXPECT_EQ(d.pixels.PixelAt(0, 0), Argb(255, 50, 100, 200));
  EXPECT_EQ(d.pixels.PixelAt(1, 0), Argb(255, 255, 255, 255));
}

// A PNG of colour type `colourType` at 8 bits per sample from its raw samples (one filter
// byte of none before each row is added), with the chunks `extra` before its data.
std::vector<uint8_t> EncodePngSamples(
    int w, int h, uint8_t colourType, const std::vector<uint8_t>& samples, size_t rowBytes,
    const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  gfx_test::PutBe32(ihdr, uint32_t(w));
  gfx_test::PutBe32(ihdr, uint32_t(h));
  // After the size come the bit depth, the colour type, and zeros for deflate compression, the
  // standard filter method and no interlacing.
  ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
  gfx_test::PutChunk(out, "IHDR", ihdr);
  // The extra chunks go here because a palette has to stand before the image data that refers to
  // it.
  for (const auto& [type, body] : extra)
    gfx_test::PutChunk(out, type, body);
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), samples.begin() + long(size_t(y) * rowBytes),
               samples.begin() + long(size_t(y + 1) * rowBytes));
  }
  // compressBound gives the worst-case size for the buffer; compress then overwrites size with the
  // length really used, and the buffer is cut to that before it becomes the chunk's body.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  compress(z.data(), &size, raw.data(), uLong(raw.size()));
  z.resize(size);
  gfx_test::PutChunk(out, "IDAT", z);
  gfx_test::PutChunk(out, "IEND", {});
  return out;
}

// The decoder writes into memory it does not clear first: every pixel of every kind of PNG
// must come from the file, whatever the memory held before (here freshly freed pictures of
// another colour, which the allocator hands out again).
TEST_F(GfxPictureFile, EveryPixelOfAPngComesFromTheFile) {
  constexpr int kW = 37, kH = 29;  // rows of an odd length
  struct Kind {
    const char* name;
    std::vector<uint8_t> file;
    // Gives the colour that the file holds at (x, y), worked out from the source samples and not
    // from another decode.
    std::function<uint32_t(int x, int y)> expected;
  };
  std::vector<uint8_t> gray, grayAlpha, indices;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The value wraps at 256: x = 36, y = 28 gives 280, stored as 24. The lambda `grey` below
      // makes the same cast, so the two stay in step.
      gray.push_back(uint8_t(x * 7 + y));
      // Alpha is 255 throughout, so both grey kinds can share one expectation.
      grayAlpha.insert(grayAlpha.end(), {uint8_t(x * 7 + y), 255});
      indices.push_back(uint8_t((x + y) % 3));
    }
  const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::vector<gfx_test::Rgba> rgb;
  // The three channels change at different rates, so a shifted pixel, a swapped channel or a
  // skipped row shows up as a wrong colour.
  for (int i = 0; i < kW * kH; ++i)
    rgb.push_back({uint8_t(i), uint8_t(i >> 3), uint8_t(255 - i), 255});
  const auto grey = [&](int x, int y) {
    const int v = uint8_t(x * 7 + y);
    return Argb(255, v, v, v);
  };
  // The lambdas hold `palette` and `rgb` by reference, so both must be declared before this table
  // and outlive it.
  const Kind kinds[] = {
      {"grey", EncodePngSamples(kW, kH, 0, gray, kW), grey},
      {"grey and alpha", EncodePngSamples(kW, kH, 4, grayAlpha, kW * 2), grey},
      {"palette", EncodePngSamples(kW, kH, 3, indices, kW, {{"PLTE", palette}}),
       [&](int x, int y) {
         const uint8_t* c = &palette[size_t((x + y) % 3) * 3];
         return Argb(255, c[0], c[1], c[2]);
       }},
      {"rgb", gfx_test::EncodePng(kW, kH, rgb, false),
       [&](int x, int y) {
         const gfx_test::Rgba& p = rgb[size_t(y * kW + x)];
         return Argb(255, p.r, p.g, p.b);
       }},
  };
  for (const Kind& kind : kinds) {
    // Repeating the decode gives the allocator more chances to hand back a block that still holds
    // the old colour.
    for (int round = 0; round < 3; ++round) {
      {
        // The inner block frees this surface just before the decode. It has the picture's own
        // dimensions so that its memory is a likely candidate for reuse, and a pixel the decoder
        // failed to write could then show 0xDEADBEEF.
        Surface stale(kW, kH);
        stale.Fill(0xDEADBEEF);
      }
      DecodedPicture d;
      ASSERT_TRUE(DecodePicture(kind.file.data(), kind.file.size(), &d)) << kind.name;
      ASSERT_EQ(d.pixels.GetSize(), (Size{kW, kH})) << kind.name;
      // Mismatches are counted so that a broken kind gives one failure line and not up to 1073.
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          wrong += d.pixels.PixelAt(x, y) != kind.expected(x, y);
      EXPECT_EQ(wrong, 0) << kind.name;
    }
  }
}

TEST_F(GfxPictureFile, BmpVariants) {
  DecodedPicture d;
  // 24-bit, 3 pixels wide (rows padded to 12 bytes), bottom-up; bytes are blue, green, red.
  const auto b24 =
      MakeBmp(3, 2, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}, false);
  ASSERT_TRUE(DecodePicture(b24.data(), b24.size(), &d));
  EXPECT_EQ(d.bitsPerPixel, 24);
  EXPECT_EQ(d.pixels.PixelAt(0, 0), Argb(255, 3, 2, 1));
  EXPECT_EQ(d.pixels.PixelAt(2, 0), Argb(255, 9, 8, 7));
  // The second row's middle pixel is bytes 13, 14, 15 in blue, green, red order. Reading it
  // correctly needs both the row padding and the bottom-up order to be right.
  EXPECT_EQ(d.pixels.PixelAt(1, 1), Argb(255, 15, 14, 13));
  // 32-bit top-down with alpha; and one whose alpha bytes are all zero counts as opaque.
  const auto b32 = MakeBmp(1, 2, 32, {{1, 2, 3, 128}, {4, 5, 6, 0}}, true);
  ASSERT_TRUE(DecodePicture(b32.data(), b32.size(), &d));
  EXPECT_EQ(d.bitsPerPixel, 32);
  EXPECT_EQ(d.pixels.PixelAt(0, 0), Argb(128, 3, 2, 1));
  EXPECT_EQ(d.pixels.PixelAt(0, 1), Argb(0, 6, 5, 4));
  // With no alpha byte other than zero, the fourth byte is taken as unused and the pixel becomes
  // opaque.
  const auto b32opaque = MakeBmp(1, 1, 32, {{1, 2, 3, 0}}, true);
  ASSERT_TRUE(DecodePicture(b32opaque.data(), b32opaque.size(), &d));
  EXPECT_EQ(d.pixels.PixelAt(0, 0), Argb(255, 3, 2, 1));
  // 8-bit palette.
  const auto b8 = MakeBmp(2, 1, 8, {{1, 0}}, false, {0x00112233, 0x00445566});
  ASSERT_TRUE(DecodePicture(b8.data(), b8.size(), &d));
  EXPECT_EQ(d.pixels.PixelAt(0, 0), Argb(255, 0x44, 0x55, 0x66));
  EXPECT_EQ(d.pixels.PixelAt(1, 0), Argb(255, 0x11, 0x22, 0x33));
}

TEST_F(GfxPictureFile, RejectsBrokenInput) {
  DecodedPicture d;
  // Four pixels of 24 bits fill exactly 12 bytes, so these rows need no padding, and the 5 bytes
  // cut off in a case below are real pixel data.
  auto bmp =
      MakeBmp(4, 4, 24, std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 7)), false);
  const auto png = gfx_test::EncodePng(3, 3, std::vector<gfx_test::Rgba>(9, {1, 2, 3, 4}), true);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"bmp cut short", std::vector<uint8_t>(bmp.begin(), bmp.end() - 5)},
      {"png cut short", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"jpeg header only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}},
  };
  auto huge = bmp;
  // Bytes 18 to 21 are the width, low byte first: 14 bytes of file header, then the info header's
  // 4-byte size field. The value becomes 0x00FFFFFF.
  huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x00;  // 16 million wide
  cases.push_back({"bmp too wide", huge});
  auto rle = bmp;
  // Byte 30 is the compression field, 16 bytes into the info header.
  rle[30] = 1;  // compressed
  cases.push_back({"bmp compressed", rle});
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), &d)) << c.what;
    EXPECT_TRUE(d.pixels.IsEmpty()) << c.what;
  }
  EXPECT_FALSE(ReadPictureFile(Path("missing.png"), &d));
}

// A Surface holds premultiplied colours and a PNG straight ones, so the writer has to divide by
// alpha. For the first pixel 25 * 255 / 128 = 49.8 gives 50, and 100 * 255 / 128 = 199.2 gives
// 199.
TEST_F(GfxPictureFile, WritePngAndJpeg) {
  Surface s(3, 2);
  s.SetPixel(0, 0, Argb(128, 25, 50, 100));  // premultiplied
  s.SetPixel(1, 0, Argb(255, 1, 2, 3));
  s.SetPixel(2, 0, 0);
  s.SetPixel(0, 1, Argb(64, 64, 0, 32));
  ASSERT_TRUE(WritePngFile(Path("out.png"), s));
  DecodedPicture d;
  ASSERT_TRUE(ReadPictureFile(Path("out.png"), &d));
  EXPECT_EQ(d.bitsPerPixel, 32);
  EXPECT_EQ(d.pixels.PixelAt(0, 0), Argb(128, 50, 100, 199));  // divided back by alpha, rounded
  EXPECT_EQ(d.pixels.PixelAt(1, 0), Argb(255, 1, 2, 3));
  // Only alpha is compared, since dividing back by an alpha of 0 defines no colour.
  EXPECT_EQ(AlphaOf(d.pixels.PixelAt(2, 0)), 0);
  // 64 * 255 / 64 = 255, and 32 * 255 / 64 = 127.5, which rounds up to 128.
  EXPECT_EQ(d.pixels.PixelAt(0, 1), Argb(64, 255, 0, 128));

  // JPEG is lossy, so the picture is one flat colour and each channel may be off by up to 3. The
  // format has no alpha, hence a depth of 24 and opaque pixels.
  Surface photo(16, 16);
  photo.Fill(Argb(255, 200, 120, 40));
  ASSERT_TRUE(WriteJpegFile(Path("out.jpg"), photo, 95));
  ASSERT_TRUE(ReadPictureFile(Path("out.jpg"), &d));
  EXPECT_EQ(d.bitsPerPixel, 24);
  ASSERT_EQ(d.pixels.GetSize(), (Size{16, 16}));
  const uint32_t p = d.pixels.PixelAt(7, 7);
  EXPECT_EQ(AlphaOf(p), 255);
  EXPECT_NEAR(RedOfArgb(p), 200, 3);
  EXPECT_NEAR(GreenOfArgb(p), 120, 3);
  EXPECT_NEAR(BlueOfArgb(p), 40, 3);
  // The writers must report failure when the directory does not exist, and a surface without
  // pixels is refused as well.
  EXPECT_FALSE(WritePngFile(Path("no/such/dir/x.png"), s));
  EXPECT_FALSE(WriteJpegFile(Path("no/such/dir/x.jpg"), s));
  EXPECT_FALSE(WritePngFile(Path("empty.png"), Surface()));
}

// Reads a whole file into bytes.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // istreambuf_iterator reads raw characters; the formatted istream_iterator would skip bytes that
  // look like white space.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small real JPEG whose frame header (SOF0) claims another size: a picture bomb's shape.
std::vector<uint8_t> JpegClaiming(const std::string& scratch, int w, int h) {
  // The file is really encoded through `scratch`, so apart from the patched size everything in it
  // is what a decoder expects.
  Surface tiny(8, 8);
  tiny.Fill(Argb(255, 10, 20, 30));
  EXPECT_TRUE(WriteJpegFile(scratch, tiny, 90));
  std::vector<uint8_t> bytes = FileBytes(scratch);
  // The search starts behind the two-byte start marker, and the bound keeps the furthest byte
  // written, i + 8, inside the vector.
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      // JPEG stores both numbers high byte first and the height before the width: 16384 is 0x4000,
      // written as 0x40, 0x00.
      bytes[i + 5] = uint8_t(h >> 8), bytes[i + 6] = uint8_t(h);
      bytes[i + 7] = uint8_t(w >> 8), bytes[i + 8] = uint8_t(w);
      return bytes;
    }
  }
  // Marks the calling test as failed but still returns, so the caller gets the unpatched picture.
  ADD_FAILURE() << "no SOF0 marker";
  return bytes;
}

// A 1 x 1 icon whose bitmap header claims another size.
std::vector<uint8_t> IconClaiming(int w, int h) {
  IconBitmap b(1, 1, 24);
  b.pixels = {{1, 2, 3, 255}};
  std::vector<uint8_t> bitmap = EncodeIconBitmap(b);
  std::vector<uint8_t> size;
  PutLe(size, uint32_t(w), 4);
  // A bitmap inside an icon states twice its height, because the rows of the mask follow those of
  // the colours: 4096 is written as 8192.
  PutLe(size, uint32_t(h * 2), 4);  // with the mask's rows
  // Width and height sit next to each other right after the header's 4-byte size field. The
  // directory entry still says 1 x 1, so the claim is visible only in the bitmap's own header.
  std::copy(size.begin(), size.end(), bitmap.begin() + 4);
  return EncodeIconFile(1, {{1, 1, bitmap}});
}

using gfx_test::PngClaiming;

// Pictures whose headers claim more than a sane size are refused from the header, before
// any pixel is decoded or any memory for them is taken.
TEST_F(GfxPictureFile, PictureBombsAreRefusedFromTheirHeaders) {
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  // The cases part the two limits. 8193 x 8 is only 65544 pixels and breaks the side limit alone,
  // 4097 x 4096 has short enough sides but too many pixels, and 16384 x 16384 breaks both.
  const std::vector<Case> cases = {
      {"jpeg 16384 x 16384", JpegClaiming(Path("a.jpg"), 16384, 16384)},
      {"jpeg 8193 x 8", JpegClaiming(Path("b.jpg"), kMaxPictureSide + 1, 8)},
      {"jpeg 4097 x 4096", JpegClaiming(Path("c.jpg"), 4097, 4096)},
      {"png 16384 x 16384", PngClaiming(16384, 16384)},
      {"png 1 x 8193", PngClaiming(1, kMaxPictureSide + 1)},
      {"png 4096 x 4097", PngClaiming(4096, 4097)},
      {"tiff 16384 x 16384", EncodeTiff(16384, 16384, 3, {1, 2, 3})},
      {"tiff 4097 x 4096", EncodeTiff(4097, 4096, 1, {1})},
      {"icon 4097 x 4096", IconClaiming(4097, 4096)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    DecodedPicture d;
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), &d));
    EXPECT_TRUE(d.pixels.IsEmpty());
    // Decoding a gibibyte of pixels takes seconds; reading a header takes microseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
  // Long and thin pictures up to the side limit are fine.
  for (const auto& [w, h] : {std::pair{kMaxPictureSide, 1}, std::pair{1, kMaxPictureSide}}) {
    const auto png = gfx_test::EncodePng(w, h, std::vector<gfx_test::Rgba>(size_t(w) * h), false);
    DecodedPicture d;
    EXPECT_TRUE(DecodePicture(png.data(), png.size(), &d)) << w << " x " << h;
    EXPECT_EQ(d.pixels.GetSize(), (Size{w, h}));
  }
  // If a square with sides at the limit fitted the pixel limit, the pixel limit could never refuse
  // anything that the side limit lets through. The cast keeps the product from being computed in
  // int.
  static_assert(int64_t(kMaxPictureSide) * kMaxPictureSide > kMaxPicturePixels,
                "the pixel limit is the tighter one for square pictures");
}

// A square 32-bit picture of one colour (straight), for choosing between entries.
std::vector<uint8_t> Square(int side, gfx_test::Rgba colour) {
  IconBitmap b{side, side, 32};
  b.pixels.assign(size_t(side) * size_t(side), colour);
  return EncodeIconBitmap(b);
}

TEST_F(GfxPictureFile, EachKindDecodesWholeAndNoCutOfItDoes) {
  for (const gfx_test::PictureKind& kind : gfx_test::PictureKinds(dir_)) {
    SCOPED_TRACE(kind.name);
    DecodedPicture d;
    ASSERT_TRUE(DecodePicture(kind.bytes.data(), kind.bytes.size(), &d));
    EXPECT_EQ(d.pixels.GetSize(), (Size{kind.width, kind.height}));
    // Tries every proper prefix, from no bytes to all but the last. At keep = 0 d still holds the
    // whole picture decoded above, so the first round also proves that a refusal clears the old
    // result. The work grows with the square of the file size, so the sample files should stay
    // small.
    for (size_t keep = 0; keep < kind.bytes.size(); ++keep) {
      EXPECT_FALSE(DecodePicture(kind.bytes.data(), keep, &d)) << keep << " bytes";
      EXPECT_TRUE(d.pixels.IsEmpty()) << keep << " bytes";
    }
  }
}

// A caller's lower bound on a picture's pixels holds for every kind: a picture one pixel
// over it gives nothing, one at it decodes as it would without it, and the bound is the one
// call's alone.
TEST_F(GfxPictureFile, ACallersPixelBoundHoldsForEveryKind) {
  std::vector<gfx_test::PictureKind> kinds = gfx_test::PictureKinds(dir_);
  // Adds files made by the project's own writers to the shared kinds. At 5 x 3 the bound under
  // test is 15 pixels, so 14 must refuse and 15 accept.
  Surface plain(5, 3);
  plain.Fill(Argb(255, 10, 20, 30));
  ASSERT_TRUE(WritePngFile(Path("plain.png"), plain));
  ASSERT_TRUE(WriteJpegFile(Path("plain.jpg"), plain));
  kinds.push_back({"plain.png", FileBytes(Path("plain.png")), 5, 3, 24, {}});
  kinds.push_back({"plain.jpg", FileBytes(Path("plain.jpg")), 5, 3, 24, {}});
  for (const gfx_test::PictureKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const int64_t pixels = int64_t(kind.width) * kind.height;
    DecodedPicture d;
    EXPECT_FALSE(DecodePicture(kind.bytes.data(), kind.bytes.size(), pixels - 1, &d));
    EXPECT_TRUE(d.pixels.IsEmpty());
    ASSERT_TRUE(DecodePicture(kind.bytes.data(), kind.bytes.size(), pixels, &d));
    EXPECT_EQ(d.pixels.GetSize(), (Size{kind.width, kind.height}));
    // Refuses once more so that the unbounded call below comes directly after a bounded one; it
    // would fail if the bound were remembered between calls.
    EXPECT_FALSE(DecodePicture(kind.bytes.data(), kind.bytes.size(), pixels - 1, &d));
    ASSERT_TRUE(DecodePicture(kind.bytes.data(), kind.bytes.size(), &d));
    EXPECT_EQ(d.pixels.GetSize(), (Size{kind.width, kind.height}));
  }
}

TEST_F(GfxPictureFile, BrokenIconsAndTiffsAreRefused) {
  const std::vector<uint8_t> bitmap = Square(4, {1, 2, 3, 255});
  const std::vector<uint8_t> icon = EncodeIconFile(1, {{4, 4, bitmap}});
  // Overwrites bytes in a copy of the good icon and never lengthens it, so `at` plus the number of
  // bytes must stay within the file.
  auto patched = [&icon](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> v = icon;
    std::copy(bytes.begin(), bytes.end(), v.begin() + long(at));
    return v;
  };
  constexpr size_t kPicture = 6 + 16;  // where the one entry's picture starts
  // A 24-bit bitmap has no alpha of its own, so its transparency can come only from the mask, and
  // cutting the mask off leaves the entry incomplete.
  IconBitmap noMask{4, 4, 24};
  noMask.pixels.assign(16, {1, 2, 3, 0});
  std::vector<uint8_t> withoutMask = EncodeIconBitmap(noMask);
  withoutMask.resize(withoutMask.size() - 16);  // the mask's four rows of 4 bytes
  const std::vector<uint8_t> png = gfx_test::EncodePng(4, 4, std::vector<gfx_test::Rgba>(16), true);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Offsets 2 and 4 are the directory's type and entry count. In the entry that starts at 6, +8 is
  // the picture's length and +12 its position, where 4 would point back into the directory. In the
  // bitmap header, +4 is the width, +14 the bits per pixel and +16 the compression; A0 86 01 00 is
  // 100000, low byte first.
  const Case cases[] = {
      {"no entries", patched(4, {0, 0})},
      {"type 3", patched(2, {3, 0})},
      {"entry of no bytes", patched(6 + 8, {0, 0, 0, 0})},
      {"entry past the end", patched(6 + 12, {0xF0, 0xFF, 0, 0})},
      {"entry inside the directory", patched(6 + 12, {4, 0, 0, 0})},
      {"entry longer than the file", patched(6 + 8, {0xFF, 0xFF, 0, 0})},
      {"bitmap header too small", patched(kPicture, {12, 0, 0, 0})},
      {"bitmap 100000 wide", patched(kPicture + 4, {0xA0, 0x86, 0x01, 0})},
      {"bitmap run-length coded", patched(kPicture + 16, {2})},
      {"bitmap of 7 bits", patched(kPicture + 14, {7})},
      {"24-bit bitmap without its mask", EncodeIconFile(1, {{4, 4, withoutMask}})},
      {"png entry cut short", EncodeIconFile(1, {{4, 4, {png.begin(), png.end() - 20}}})},
      {"tiff with too few samples", EncodeTiff(4, 4, 3, {1, 2, 3})},
  };
  for (const Case& c : cases) {
    DecodedPicture d;
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), &d)) << c.what;
    EXPECT_TRUE(d.pixels.IsEmpty()) << c.what;
    // The cursor reader gets the same bytes, so it must refuse whatever the picture decoder
    // refuses.
    CursorPicture cursor;
    EXPECT_FALSE(DecodeCursorFile(c.bytes.data(), c.bytes.size(), &cursor)) << c.what;
  }
  DecodedPicture d;
  ASSERT_TRUE(DecodePicture(icon.data(), icon.size(), &d));  // the file the cases break
}

TEST_F(GfxPictureFile, CursorFilesGivePictureAndHotSpot) {
  const gfx_test::Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, half{200, 100, 50, 128};
  // Cursor pixels are premultiplied: `half` is 200, 100, 50 at alpha 128, and 200 * 128 / 255 =
  // 100.4 gives 100, with 50 and 25 for the others.
  const uint32_t kRed = Argb(255, 255, 0, 0), kGreen = Argb(255, 0, 255, 0),
                 kHalf = Argb(128, 100, 50, 25);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Size size;
    Point hotSpot;
    uint32_t pixel;  // premultiplied, at (0, 0)
  };
  // Entries in one file differ in colour, so the pixel at (0, 0) tells which was chosen. A hot
  // spot of x = 100 in a picture 4 wide moves to 3, and an icon 8 wide gets 8 / 2 = 4. Sizes 16
  // and 48 are both 16 away from 32, so the first wins. In the depth case both bitmaps are encoded
  // with 32 bits, so only the depths given with the entries, 8 and 32, can decide.
  const Case cases[] = {
      {"the entry nearest 32 x 32, with its own hot spot",
       EncodeIconFile(2, {{16, 16, Square(16, red), 3, 4},
                          {32, 32, Square(32, half), 10, 20},
                          {48, 48, Square(48, green), 40, 40}}),
       {32, 32},
       {10, 20},
       kHalf},
      {"a hot spot outside the picture moves to its edge",
       EncodeIconFile(2, {{4, 4, Square(4, green), 100, 2}}),
       {4, 4},
       {3, 2},
       kGreen},
      {"an icon's hot spot is its centre",
       EncodeIconFile(1, {{8, 8, Square(8, red)}}),
       {8, 8},
       {4, 4},
       kRed},
      {"of equal sizes the deepest",
       EncodeIconFile(1,
                      {{32, 32, Square(32, red), 0, 0, 8}, {32, 32, Square(32, green), 0, 0, 32}}),
       {32, 32},
       {16, 16},
       kGreen},
      {"of equal fits the first",
       EncodeIconFile(2, {{16, 16, Square(16, red), 1, 1}, {48, 48, Square(48, green), 2, 2}}),
       {16, 16},
       {1, 1},
       kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("cursor.cur");
    gfx_test::WriteFile(path, c.bytes);
    CursorPicture cursor;
    ASSERT_TRUE(ReadCursorFile(path, &cursor));
    EXPECT_EQ(cursor.pixels.GetSize(), c.size);
    EXPECT_EQ(cursor.hotSpot, c.hotSpot);
    EXPECT_EQ(cursor.pixels.PixelAt(0, 0), c.pixel);
  }
  // As a picture the largest entry is shown.
  DecodedPicture d;
  // This is the file from which the cursor reader took the 32 x 32 entry; the two readers choose
  // by different rules.
  ASSERT_TRUE(DecodePicture(cases[0].bytes.data(), cases[0].bytes.size(), &d));
  EXPECT_EQ(d.pixels.GetSize(), (Size{48, 48}));

  // Other pictures are no cursors; a missing file neither.
  CursorPicture cursor;
  const std::vector<uint8_t> png = gfx_test::EncodePng(2, 2, std::vector<gfx_test::Rgba>(4), true);
  EXPECT_FALSE(DecodeCursorFile(png.data(), png.size(), &cursor));
  const std::vector<uint8_t> tiff = EncodeTiff(1, 1, 3, {1, 2, 3});
  EXPECT_FALSE(DecodeCursorFile(tiff.data(), tiff.size(), &cursor));
  EXPECT_FALSE(ReadCursorFile(Path("missing.cur"), &cursor));
  EXPECT_TRUE(cursor.pixels.IsEmpty());
}

// A window sized by a picture it draws later learns the size from a PNG's header and its
// end; a header that does not hold, a file that does not end with its end chunk, or any
// other kind of file, gives no size (the picture is then decoded to learn it).
TEST_F(GfxPictureFile, APngsHeaderGivesItsSizeWithoutTheRestOfTheFile) {
  const std::vector<uint8_t> png =
      gfx_test::EncodePng(37, 5, std::vector<gfx_test::Rgba>(37 * 5, {1, 2, 3, 255}), false);
  // 33 bytes are the 8-byte signature and the whole header chunk: 4 of length, 4 of type, 13 of
  // data and 4 of check sum.
  std::vector<uint8_t> headerOnly(png.begin(), png.begin() + 33);
  std::vector<uint8_t> withTail = png;
  withTail.push_back(0);
  std::vector<uint8_t> badSum = png;
  // The header's check sum takes bytes 29 to 32. Flipping a bit is sure to change it, whatever
  // value it had.
  badSum[30] ^= 0x40;
  std::vector<uint8_t> otherSize = png;
  // Bytes 16 to 19 hold the width, high byte first, so byte 19 alone turns 37 into 38.
  otherSize[19] = 38;  // the width changed, the check sum not
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    bool sized;
    Size size;
  };
  // The end chunk is 12 bytes, as it has a length, a type and a check sum but no data.
  // PngClaiming(kMaxPictureSide, 1) is accepted, so that helper's header and ending hold, and its
  // other cases are refused for the size they claim.
  const std::vector<Case> cases = {
      {"a whole png", png, true, {37, 5}},
      {"its header alone", headerOnly, false, {}},
      {"the header cut", std::vector<uint8_t>(png.begin(), png.begin() + 32), false, {}},
      {"cut before its end chunk", std::vector<uint8_t>(png.begin(), png.end() - 12), false, {}},
      {"bytes after its end chunk", withTail, false, {}},
      {"a damaged check sum", badSum, false, {}},
      {"a size that the check sum does not cover", otherSize, false, {}},
      {"png 0 x 5", PngClaiming(0, 5), false, {}},
      {"png 16384 x 16384", PngClaiming(16384, 16384), false, {}},
      {"png 4096 x 4097", PngClaiming(4096, 4097), false, {}},
      {"png 8192 x 1", PngClaiming(kMaxPictureSide, 1), true, {kMaxPictureSide, 1}},
      {"a bmp", MakeBmp(2, 1, 24, {{1, 2, 3, 4, 5, 6}}, false), false, {}},
      {"an empty file", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("sized.png");
    gfx_test::WriteFile(path, c.bytes);
    // Starting from -1 x -1 shows that a refusal sets the size to the default value and does not
    // just leave it untouched.
    Size size{-1, -1};
    EXPECT_EQ(ReadPictureSize(path, &size), c.sized);
    EXPECT_EQ(size, c.size);
  }
  Size size{-1, -1};
  EXPECT_FALSE(ReadPictureSize(Path("missing.png"), &size));
  EXPECT_EQ(size, Size{});
}

}  // namespace
}  // namespace platform
