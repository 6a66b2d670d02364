// PNG decoding. Most pictures a program shows are 8-bit RGB or RGBA files without a gamma
// of their own (every skin picture is): those are read row by row straight into the
// surface, without the zlib stream's Adler-32 (each chunk's CRC-32, which covers the same
// compressed bytes, is still checked) and without libpng's simplified reader, which passes
// every row through its own conversion buffers. Every other kind goes through the
// simplified reader, which also converts gamma, palettes, grey and 16-bit samples. Both
// give the same pixels for the files the first one takes.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/gfx/picture_decoders.h"

namespace platform {

namespace {

uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// An 8-bit RGB or RGBA file, not interlaced, with no chunk before its data that would
// change its colours (gamma, colour profile, transparent colour): the kinds DecodeDirect
// reads. `alpha` tells which of the two it is.
bool IsPlainEightBit(const uint8_t* data, size_t size, bool* alpha) {
  // Signature, then IHDR: length 13, type, width, height, depth, colour type, compression,
  // filter, interlace.
  if (size < 33 || Be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return false;
  const uint8_t depth = data[24], colourType = data[25], interlace = data[28];
  if (depth != 8 || (colourType != 2 && colourType != 6) || interlace != 0)
    return false;
  *alpha = colourType == 6;
  for (size_t at = 33; at + 8 <= size;) {
    const uint32_t length = Be32(data + at);
    const uint8_t* type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0)
      return true;
    if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0 ||
        std::memcmp(type, "tRNS", 4) == 0)
      return false;
    if (length > size - at - 12)
      return false;
    at += size_t(length) + 12;
  }
  return false;
}

struct MemoryReader {
  const uint8_t* at;
  size_t left;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > reader->left)
    png_error(png, "the file ends early");
  std::memcpy(out, reader->at, n);
  reader->at += n;
  reader->left -= n;
}

void Silence(png_structp, png_const_charp) {}

// An error ends the read quietly: the caller reports the file as not a picture.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Reads the file's rows into `rows` (height rows of width * 4 bytes, BGRA). Kept free of
// C++ objects with destructors between setjmp and the longjmp that a libpng error makes.
bool ReadRows(const uint8_t* data, size_t size, png_uint_32 width, png_uint_32 height, bool alpha,
              png_bytep* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Silence);
  if (!png)
    return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  MemoryReader reader{data, size};
  png_set_read_fn(png, &reader, ReadFromMemory);
#ifdef PNG_IGNORE_ADLER32
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
    png_error(png, "the header changed");
  png_set_bgr(png);
  if (!alpha)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4)
    png_error(png, "unexpected row size");
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool DecodeDirect(const uint8_t* data, size_t size, bool alpha, DecodedPicture* out) {
  const png_uint_32 width = Be32(data + 16), height = Be32(data + 20);
  if (!decoders::SizeOk(width, height))
    return false;
  // The decoder writes every pixel of every row.
  Surface pixels = Surface::Unfilled(int(width), int(height));
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(pixels.Row(int(y)));
  if (!ReadRows(data, size, width, height, alpha, rows.data()))
    return false;
  out->pixels = std::move(pixels);
  out->bitsPerPixel = alpha ? 32 : 24;
  return true;
}

bool DecodeSimplified(const uint8_t* data, size_t size, DecodedPicture* out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    return false;
  if (!decoders::SizeOk(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // BGRA bytes in memory are 0xAARRGGBB as a little-endian uint32_t. 8-bit output keeps
  // straight alpha.
  image.format = PNG_FORMAT_BGRA;
  // The decoder writes every pixel of every row.
  Surface pixels = Surface::Unfilled(int(image.width), int(image.height));
  if (!png_image_finish_read(&image, nullptr, pixels.Pixels(), pixels.Stride(), nullptr)) {
    png_image_free(&image);
    return false;
  }
  out->pixels = std::move(pixels);
  out->bitsPerPixel = alpha ? 32 : 24;
  return true;
}

}  // namespace

bool decoders::DecodePng(const uint8_t* data, size_t size, DecodedPicture* out) {
  bool alpha = false;
  if (IsPlainEightBit(data, size, &alpha))
    return DecodeDirect(data, size, alpha, out);
  return DecodeSimplified(data, size, out);
}

}  // namespace platform
