/*
 * Decodes picture files into surfaces and writes surfaces out as PNG or JPEG. DecodePicture
 * chooses a reader by the leading bytes, and a failed decode leaves its result empty. Sizes are
 * checked by SizeOk against a pixel limit kept per thread, which ScopedPixelAllowance lowers for
 * the length of one decode. Decoded pixels carry straight alpha and PremultiplyAlpha converts them
 * in place; the PNG writers go the other way through StraightAlpha. ReadPictureSize is a shortcut
 * that learns a PNG's size from the two ends of its file, without decoding.
 */
#include "platform/gfx/picture_file.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "platform/gfx/gif_animation.h"
#include "platform/gfx/jpeg_library.h"
#include "platform/gfx/picture_decoders.h"

namespace platform {

using namespace decoders;

namespace {

// ---- JPEG ----------------------------------------------------------------------------

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to `mgr`, and JpegErrorExit casts it
  // to the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. The jump
// goes back to the setjmp in DecodeJpegInto or EncodeJpeg, which must still be running.
void JpegErrorExit(j_common_ptr info) {
  longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
// Replaces the handler that counts and prints warnings. Damage that libjpeg only warns about
// therefore does not fail a decode.
void JpegSilence(j_common_ptr, int) {}

// Kept free of C++ objects with destructors between setjmp and the longjmp that may follow.
bool DecodeJpegInto(const uint8_t* data, size_t size, Surface* pixels) {
  const JpegLibrary* const jpeg = LoadJpegLibrary();
  if (!jpeg)
    return false;
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg->stdError(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilence;
  // On the heap because a longjmp past a local vector's destructor would be undefined. The pointer
  // is set before setjmp and not changed afterwards, so its value is still good after the jump;
  // each way out from here has to delete it.
  std::vector<uint8_t>* row = new std::vector<uint8_t>;
  // Returns 0 when called directly and 1 when JpegErrorExit jumps here, so this block is the
  // cleanup for a libjpeg error raised in any call below.
  if (setjmp(err.jump)) {
    jpeg->destroyDecompress(&info);
    delete row;
    return false;
  }
  jpeg->createDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
  jpeg->memSrc(&info, data, static_cast<unsigned long>(size));
  jpeg->readHeader(&info, TRUE);
  if (!SizeOk(info.image_width, info.image_height)) {
    jpeg->destroyDecompress(&info);
    delete row;
    return false;
  }
  // The output format has to be chosen after readHeader, which sets the defaults, and before
  // startDecompress, which acts on them. libjpeg turns YCCK into CMYK but not CMYK into RGB, so
  // those pictures go through `row` and are converted by hand. The others are written straight
  // into the surface, whose ARGB words lie in memory as B, G, R, A on a little-endian machine.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg->startDecompress(&info);
  // startDecompress has computed the output size; it is the one the surface and the row buffer are
  // made from, so it is checked as well.
  if (!SizeOk(info.output_width, info.output_height)) {
    jpeg->destroyDecompress(&info);
    delete row;
    return false;
  }
  pixels->Resize(int(info.output_width), int(info.output_height));
  row->resize(size_t(info.output_width) * 4);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because readScanlines advances output_scanline.
    const int y = int(info.output_scanline);
    JSAMPROW target = cmyk ? row->data() : reinterpret_cast<JSAMPROW>(pixels->Row(y));
    jpeg->readScanlines(&info, &target, 1);
    if (cmyk) {
      // Adobe writes CMYK inverted: each byte is 255 - ink, so colour = byte * K / 255.
      uint32_t* out = pixels->Row(y);
      for (unsigned x = 0; x < info.output_width; ++x) {
        // Four bytes a pixel: C, M, Y, K. With an inverted cyan byte of 200 and K of 128, red is
        // 200 * 128 / 255 = 100.
        const uint8_t* p = row->data() + x * 4;
        out[x] = (0xFFu << 24) | (uint32_t(p[0] * p[3] / 255) << 16) |
                 (uint32_t(p[1] * p[3] / 255) << 8) | uint32_t(p[2] * p[3] / 255);
      }
    }
  }
  jpeg->finishDecompress(&info);
  jpeg->destroyDecompress(&info);
  delete row;
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedPicture* out) {
  Surface pixels;
  if (!DecodeJpegInto(data, size, &pixels))
    return false;
  // Some decoders leave the filler byte alone; a JPEG is opaque.
  for (int y = 0; y < pixels.Height(); ++y)
    for (uint32_t& p : std::span<uint32_t>(pixels.Row(y), size_t(pixels.Width())))
      p |= 0xFF000000u;
  out->pixels = std::move(pixels);
  out->bitsPerPixel = 24;
  return true;
}

// ---- BMP -----------------------------------------------------------------------------

bool DecodeBmp(const uint8_t* data, size_t size, DecodedPicture* out) {
  // 14 bytes of file header and the 40 of the smallest information header accepted; this also
  // covers the reads at offsets 0, 1 and 10.
  if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M')
    return false;
  const uint32_t pixelOffset = U32(data + 10);
  Dib dib;
  // The pixel offset is checked against the size before it is added to `data`, so the row pointer
  // cannot pass the end of the buffer.
  if (!ReadDibHeader(data + 14, size - 14, false, &dib) || pixelOffset > size)
    return false;
  bool hasAlpha = false;
  if (!DecodeDibRows(dib, data + pixelOffset, data + size, out, &hasAlpha))
    return false;
  if (dib.bitsPerPixel == 32 && !hasAlpha) {
    // The alpha byte of most 32-bit BMPs is unused filler left at zero: they are opaque.
    for (int y = 0; y < out->pixels.Height(); ++y)
      for (uint32_t& p : std::span<uint32_t>(out->pixels.Row(y), size_t(out->pixels.Width())))
        p |= 0xFF000000u;
  }
  // Palette pictures report 24, since their colours are opaque once looked up. A 32-bit file
  // reports 32 even when its alpha was filler.
  out->bitsPerPixel = dib.bitsPerPixel == 32 ? 32 : 24;
  return true;
}

// ---- GIF: the first frame ------------------------------------------------------------

bool DecodeGifFirstFrame(const uint8_t* data, size_t size, DecodedPicture* out) {
  GifAnimation gif;
  if (!DecodeGif(data, size, &gif, 1))
    return false;
  // Transparency is on or off, so the premultiplied frame is also straight.
  out->pixels = std::move(gif.frames[0].pixels);
  out->bitsPerPixel = out->pixels.IsOpaque() ? 24 : 32;
  return true;
}

bool IsTiff(const uint8_t* d) {
  // Classic TIFF (42) and BigTIFF (43), either byte order.
  return (d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
         (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43));
}

bool IsIcon(const uint8_t* d) {
  // Reserved 0, then type 1 (icon) or 2 (cursor), little-endian.
  return d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0;
}

}  // namespace

namespace decoders {

// An empty file counts as read and gives no bytes; DecodePicture then refuses it for its length.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

uint32_t U32(const uint8_t* p) {
  // The top byte is widened before the shift: as a plain int, a value of 0x80 or more would be
  // shifted into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

namespace {
// Per thread, so that a lowered allowance does not touch decodes running on other threads. Each
// thread starts with the full limit.
thread_local int64_t t_allowedPixels = kMaxPicturePixels;
}  // namespace

bool SizeOk(long long w, long long h) {
  // The sides are tested before the product is formed, which keeps the multiplication from
  // overflowing on sizes taken from a damaged header.
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= t_allowedPixels;
}

ScopedPixelAllowance::ScopedPixelAllowance(int64_t maxPixels) : before_(t_allowedPixels) {
  // The smaller of the two wins, so a nested allowance can tighten the limit but not widen it:
  // asking for 5000 inside one of 1000 leaves 1000. Scopes must end in reverse order, which they
  // do as local variables.
  t_allowedPixels = std::min(maxPixels, before_);
}

ScopedPixelAllowance::~ScopedPixelAllowance() {
  t_allowedPixels = before_;
}

bool ReadDibHeader(const uint8_t* header, size_t size, bool inIcon, Dib* dib) {
  if (size < 40)
    return false;
  // The header gives its own length. Bounding it by `size` here is what allows the later reads at
  // headerSize and, for longer headers, of the colour masks.
  const uint32_t headerSize = U32(header);
  if (headerSize < 40 || headerSize > size)
    return false;
  const int32_t width = int32_t(U32(header + 4));
  const int32_t rawHeight = int32_t(U32(header + 8));
  const uint16_t bpp = U16(header + 14);
  const uint32_t compression = U32(header + 16);
  uint32_t colorsUsed = U32(header + 32);
  const bool topDown = rawHeight < 0;
  // A negative height means that the top row comes first. It is widened before the sign change
  // because the lowest 32-bit value has no positive counterpart in 32 bits.
  long long height = topDown ? -(long long)rawHeight : rawHeight;
  if (inIcon)
    height /= 2;  // the mask's rows follow the picture's
  // Also refuses a negative width, so the conversions to size_t and int below keep their values.
  if (!SizeOk(width, height))
    return false;
  // Uncompressed only; 32-bit "bit fields" with the usual masks is the same layout.
  const bool bitfields32 = compression == 3 && bpp == 32 && headerSize >= 52 &&
                           U32(header + 40) == 0x00FF0000 && U32(header + 44) == 0x0000FF00 &&
                           U32(header + 48) == 0x000000FF;
  // The masks are looked for only inside a header of at least 52 bytes; a 40-byte header that says
  // "bit fields" is refused.
  if (compression != 0 && !bitfields32)
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return false;
  dib->palette.clear();
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    // Zero means a full palette, and a count beyond what the depth can index is cut to it: a 4-bit
    // picture has at most 16 entries.
    if (colorsUsed == 0 || colorsUsed > maxColors)
      colorsUsed = maxColors;
    if (headerSize + size_t(colorsUsed) * 4 > size)
      return false;
    for (uint32_t i = 0; i < colorsUsed; ++i) {
      const uint8_t* q = header + headerSize + i * 4;
      dib->palette.push_back(0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0]);
    }
  }
  dib->width = width;
  dib->height = int(height);
  dib->topDown = topDown;
  dib->bitsPerPixel = bpp;
  // Bits rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes for 9 bytes of colour.
  dib->rowBytes = ((size_t(width) * bpp + 31) / 32) * 4;
  dib->headerEnd = headerSize + dib->palette.size() * 4;
  return true;
}

bool DecodeDibRows(const Dib& dib, const uint8_t* rows, const uint8_t* end, DecodedPicture* out,
                   bool* hasAlpha) {
  const int width = dib.width, height = dib.height, bpp = dib.bitsPerPixel;
  // The order matters: with `rows` past `end` the difference would be negative and turn into a
  // huge size_t. Checking all rows here, before the surface is allocated, lets the loops read
  // without further tests.
  if (rows > end || dib.rowBytes * size_t(height) > size_t(end - rows))
    return false;
  Surface pixels(width, height);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rows + dib.rowBytes * size_t(y);
    // Rows are normally stored bottom row first: in a picture of 3 rows, stored row 0 goes to
    // surface row 2.
    uint32_t* dst = pixels.Row(dib.topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        case 32:
          dst[x] = U32(src + x * 4);
          anyAlpha |= (dst[x] >> 24) != 0;
          break;
        case 24:
          dst[x] = 0xFF000000u | (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
          break;
        default: {
          // Pixels are packed from the high bits down. At 4 bits, pixel 0 has shift 4 (the high
          // half of byte 0) and pixel 1 has bitPos 4 and shift 0 (the low half). An index beyond a
          // short palette gives opaque black.
          const int bitPos = x * bpp;
          const int shift = 8 - bpp - (bitPos % 8);
          const unsigned index = (src[bitPos / 8] >> shift) & ((1u << bpp) - 1);
          dst[x] = index < dib.palette.size() ? dib.palette[index] : 0xFF000000u;
        }
      }
    }
  }
  out->pixels = std::move(pixels);
  *hasAlpha = anyAlpha;
  return true;
}

}  // namespace decoders

// Works in place and returns whether every pixel was opaque. It must run once per picture: a
// second pass would darken translucent pixels again.
bool PremultiplyAlpha(Surface& pixels) {
  bool opaque = true;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (uint32_t& p : std::span<uint32_t>(pixels.Row(y), size_t(pixels.Width()))) {
      // Most pixels of a picture are opaque or clear: they need no arithmetic.
      const uint32_t a = p >> 24;
      if (a == 255)
        continue;
      opaque = false;
      if (a == 0) {
        // A clear pixel may still carry colour, which premultiplied form does not allow.
        p = 0;
        continue;
      }
      // Red and blue side by side in 16-bit lanes, green alone; each product is at most
      // 255 * 255, and (x + 1 + (x >> 8)) >> 8 is x / 255 (truncated) for every such x.
      uint32_t rb = (p & 0x00FF00FFu) * a;
      uint32_t g = ((p >> 8) & 0xFFu) * a;
      // Both lanes divide at once without a carry between them: the largest sum is 65025 + 1 + 254
      // = 65280, which fits 16 bits. For a colour of 255 at alpha 128, 32640 + 1 + 127 = 32768,
      // and the shift by 8 gives 128.
      rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
      g = ((g + 1 + (g >> 8)) >> 8) & 0xFFu;
      p = (a << 24) | rb | (g << 8);
    }
  }
  return opaque;
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture* out) {
  *out = {};
  // Eight bytes cover every signature test below; the readers check for themselves what lies
  // beyond.
  if (!data || size < 8)
    return false;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bool ok = false;
  if (std::memcmp(data, kPng, 8) == 0)
    ok = DecodePng(data, size, out);
  else if (data[0] == 0xFF && data[1] == 0xD8)
    ok = DecodeJpeg(data, size, out);
  else if (data[0] == 'B' && data[1] == 'M')
    ok = DecodeBmp(data, size, out);
  else if (std::memcmp(data, "GIF8", 4) == 0)
    ok = DecodeGifFirstFrame(data, size, out);
  else if (IsTiff(data))
    ok = DecodeTiff(data, size, out);
  else if (IsIcon(data)) {
    IconPicture icon;
    // The picture is moved out whatever the result, since the common failure path below clears
    // `out`.
    ok = DecodeIcon(data, size, IconChoice::kLargest, &icon);
    out->pixels = std::move(icon.picture.pixels);
    out->bitsPerPixel = icon.picture.bitsPerPixel;
  }
  if (!ok)
    *out = {};
  return ok;
}

bool DecodePicture(const uint8_t* data, size_t size, int64_t maxPixels, DecodedPicture* out) {
  // The allowance lasts until this function returns, so it holds for the whole decode, whichever
  // reader is chosen.
  ScopedPixelAllowance allowance(maxPixels);
  return DecodePicture(data, size, out);
}

bool ReadPictureFile(const std::string& diskPath, DecodedPicture* out) {
  *out = {};
  std::vector<uint8_t> data;
  if (!ReadDiskFile(diskPath, &data))
    return false;
  return DecodePicture(data.data(), data.size(), out);
}

// False means only that the size could not be learned this way; any format other than PNG gives
// false too.
bool ReadPictureSize(const std::string& diskPath, Size* out) {
  *out = {};
  // The signature, then the header chunk: its length (13), type, 13 bytes and check sum.
  // The file must also end with the end chunk: a file cut short (a copy or a download that
  // stopped) is then decoded to learn that it gives no picture, as it was before.
  uint8_t head[33];
  uint8_t tail[12];
  FILE* file = std::fopen(diskPath.c_str(), "rb");
  if (!file)
    return false;
  // Having read the header, it seeks to 12 bytes before the end. Requiring that position to be at
  // least 33 keeps the tail from overlapping the header, so the file has 45 bytes or more.
  const bool got = std::fread(head, 1, sizeof head, file) == sizeof head &&
                   std::fseek(file, -long(sizeof tail), SEEK_END) == 0 &&
                   std::ftell(file) >= long(sizeof head) &&
                   std::fread(tail, 1, sizeof tail, file) == sizeof tail;
  std::fclose(file);
  static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  if (!got || std::memcmp(head, kStart, sizeof kStart) != 0 ||
      std::memcmp(tail, kEnd, sizeof kEnd) != 0)
    return false;
  auto big = [&head](size_t at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           uint32_t(head[at + 3]);
  };
  // The check sum covers the chunk's type and its 13 data bytes, 17 from offset 12, and is stored
  // right after them at 29. A damaged width or height is caught here.
  if (big(29) != uint32_t(crc32(0, head + 12, 17)))
    return false;
  const uint32_t width = big(16), height = big(20);
  // Measured against the fixed limits, not the thread's allowance. Both sides are compared as
  // unsigned before the casts to int below, so no value turns negative.
  if (width == 0 || height == 0 || width > uint32_t(kMaxPictureSide) ||
      height > uint32_t(kMaxPictureSide) || int64_t(width) * height > kMaxPicturePixels)
    return false;
  *out = {int(width), int(height)};
  return true;
}

namespace {

// PNG keeps straight alpha: each colour divided back by its alpha, rounded.
Surface StraightAlpha(const Surface& surface) {
  Surface straight(surface.Width(), surface.Height());
  for (int y = 0; y < surface.Height(); ++y) {
    const uint32_t* in = surface.Row(y);
    uint32_t* o = straight.Row(y);
    for (int x = 0; x < surface.Width(); ++x) {
      const uint32_t p = in[x];
      const int a = AlphaOf(p);
      if (a == 0 || a == 255) {
        o[x] = a == 0 ? 0 : p;
        continue;
      }
      // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at
      // 255 is for a colour greater than its alpha, which would not fit a byte.
      auto un = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
      o[x] = Argb(a, un(RedOfArgb(p)), un(GreenOfArgb(p)), un(BlueOfArgb(p)));
    }
  }
  return straight;
}

png_image PngImageOf(const Surface& surface) {
  png_image image;
  // libpng's simplified interface expects the structure zeroed, above all its `opaque` pointer,
  // before the version and the format are set.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(surface.Width());
  image.height = png_uint_32(surface.Height());
  image.format = PNG_FORMAT_BGRA;
  return image;
}

}  // namespace

bool WritePngFile(const std::string& diskPath, const Surface& surface) {
  if (surface.IsEmpty())
    return false;
  const Surface straight = StraightAlpha(surface);
  png_image image = PngImageOf(surface);
  // libpng takes the row stride in components, which are bytes for 8-bit channels, so Stride() can
  // be passed as it is.
  const bool ok = png_image_write_to_file(&image, diskPath.c_str(), 0, straight.Pixels(),
                                          straight.Stride(), nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// The stream stays open and belongs to the caller. It is flushed here so that a write error still
// held in the buffer makes the result false.
bool WritePngStream(FILE* file, const Surface& surface) {
  if (!file || surface.IsEmpty())
    return false;
  const Surface straight = StraightAlpha(surface);
  png_image image = PngImageOf(surface);
  const bool ok = png_image_write_to_stdio(&image, file, 0, straight.Pixels(), straight.Stride(),
                                           nullptr) != 0 &&
                  std::fflush(file) == 0;
  png_image_free(&image);
  return ok;
}

bool EncodePng(const Surface& surface, std::string* bytes) {
  bytes->clear();
  if (surface.IsEmpty())
    return false;
  const Surface straight = StraightAlpha(surface);
  png_image image = PngImageOf(surface);
  // The size first (a null buffer), then the bytes.
  png_alloc_size_t size = 0;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, straight.Pixels(),
                                      straight.Stride(), nullptr) != 0;
  if (ok) {
    bytes->resize(size);
    // `size` goes in as the room available and comes out as the bytes written, hence the final
    // resize; on failure the string is left empty.
    ok = png_image_write_to_memory(&image, bytes->data(), &size, 0, straight.Pixels(),
                                   straight.Stride(), nullptr) != 0;
    bytes->resize(ok ? size : 0);
  }
  png_image_free(&image);
  return ok;
}

namespace {

bool EncodeJpeg(FILE* file, const Surface& surface, int quality) {
  const JpegLibrary* const jpeg = LoadJpegLibrary();
  if (!jpeg)
    return false;
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg->stdError(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilence;
  // A libjpeg error during encoding lands here. No object with a destructor may be created between
  // this point and the last libjpeg call, as the jump would skip it.
  if (setjmp(err.jump)) {
    jpeg->destroyCompress(&info);
    return false;
  }
  jpeg->createCompress(&info, JPEG_LIB_VERSION, sizeof(info));
  jpeg->stdioDest(&info, file);
  info.image_width = JDIMENSION(surface.Width());
  info.image_height = JDIMENSION(surface.Height());
  info.input_components = 4;
  // The fourth byte is ignored and the colours are taken premultiplied, so translucent pixels come
  // out as if laid over black: white at alpha 128 is written as grey 128.
  info.in_color_space = JCS_EXT_BGRX;
  // setDefaults derives its settings from the input colour space, so that must be set first;
  // setQuality then replaces the default tables and so has to follow.
  jpeg->setDefaults(&info);
  jpeg->setQuality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg->startCompress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(surface.Row(int(info.next_scanline))));
    jpeg->writeScanlines(&info, &row, 1);
  }
  jpeg->finishCompress(&info);
  jpeg->destroyCompress(&info);
  return true;
}

}  // namespace

bool WriteJpegFile(const std::string& diskPath, const Surface& surface, int quality) {
  if (surface.IsEmpty())
    return false;
  FILE* file = std::fopen(diskPath.c_str(), "wb");
  if (!file)
    return false;
  const bool ok = EncodeJpeg(file, surface, quality);
  // Buffered data may reach the disk only at the close, so a full disk can show up here after a
  // successful encode. Either failure removes the file rather than leave a truncated JPEG.
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed)
    std::remove(diskPath.c_str());
  return ok && closed;
}

}  // namespace platform
