// TIFF pictures through libtiff: the first page, read from memory, in any of the layouts
// libtiff turns into RGBA (strips or tiles, grey, palette, RGB, CMYK, YCbCr, any
// compression it knows). libtiff itself is opened by the first TIFF picture
// (tiff_library.h).
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "platform/gfx/picture_decoders.h"
#include "platform/gfx/tiff_library.h"

namespace platform::decoders {
namespace {

// The largest single buffer libtiff may allocate for a strip or tile: a whole picture of the
// largest size at 16 bits per sample.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(kMaxPicturePixels) * 8;

struct MemoryFile {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos = 0;
};

MemoryFile& FileOf(thandle_t handle) {
  return *static_cast<MemoryFile*>(handle);
}

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t wanted) {
  MemoryFile& f = FileOf(handle);
  if (wanted <= 0 || f.pos >= f.size)
    return 0;
  const uint64_t n = std::min<uint64_t>(uint64_t(wanted), f.size - f.pos);
  std::memcpy(buffer, f.data + f.pos, size_t(n));
  f.pos += n;
  return tmsize_t(n);
}

tmsize_t Write(thandle_t, void*, tmsize_t) {
  return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& f = FileOf(handle);
  const uint64_t base = whence == SEEK_CUR ? f.pos : whence == SEEK_END ? f.size : 0;
  const uint64_t target = base + offset;  // a step back arrives as a wrapped unsigned value
  if (target > f.size)
    return toff_t(-1);
  f.pos = target;
  return target;
}

int Close(thandle_t) {
  return 0;
}

toff_t SizeOf(thandle_t handle) {
  return FileOf(handle).size;
}

// The bytes are already in memory: libtiff reads strips straight from them.
int Map(thandle_t handle, void** base, toff_t* size) {
  *base = const_cast<uint8_t*>(FileOf(handle).data);
  *size = FileOf(handle).size;
  return 1;
}

void Unmap(thandle_t, void*, toff_t) {}

// libtiff's messages would go to the standard error. What fails shows in its results.
int Silence(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Alpha "not associated" is straight alpha, what the picture means. libtiff would multiply
// it into the colour; told it is associated, it hands the samples over as they stand.
// True when the page's alpha is straight.
bool KeepStraightAlpha(const TiffLibrary& lib, TIFF* tif) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (!lib.getField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 ||
      kinds[0] != EXTRASAMPLE_UNASSALPHA)
    return false;
  std::vector<uint16_t> associated(kinds, kinds + count);
  associated[0] = EXTRASAMPLE_ASSOCALPHA;
  return lib.setField(tif, TIFFTAG_EXTRASAMPLES, count, associated.data()) == 1;
}

// Premultiplied colour back to straight, rounded up, so that premultiplying it again
// (truncating) gives the same colour back.
int Straighten(int colour, int alpha) {
  return alpha == 0 ? 0 : std::min(255, (colour * 255 + alpha - 1) / alpha);
}

bool DecodeFirstPage(const TiffLibrary& lib, TIFF* tif, DecodedPicture* out) {
  const bool straight = KeepStraightAlpha(lib, tif);
  char message[1024];
  TIFFRGBAImage image;
  if (!lib.rgbaImageOk(tif, message) || !lib.rgbaImageBegin(&image, tif, 1, message))
    return false;
  const uint32_t width = image.width, height = image.height;
  bool ok = SizeOk(width, height);
  Surface pixels;
  if (ok) {
    pixels.Resize(int(width), int(height));
    image.req_orientation = ORIENTATION_TOPLEFT;
    ok = lib.rgbaImageGet(&image, pixels.Pixels(), width, height) == 1;
  }
  const bool alpha = image.alpha != 0;
  lib.rgbaImageEnd(&image);
  if (!ok)
    return false;
  // libtiff packs each pixel as A B G R from the high byte down.
  for (uint32_t& p : std::span<uint32_t>(pixels.Pixels(), size_t(width) * height)) {
    const int a = alpha ? int(TIFFGetA(p)) : 255;
    int r = int(TIFFGetR(p)), g = int(TIFFGetG(p)), b = int(TIFFGetB(p));
    if (alpha && !straight)
      r = Straighten(r, a), g = Straighten(g, a), b = Straighten(b, a);
    p = Argb(a, r, g, b);
  }
  out->pixels = std::move(pixels);
  out->bitsPerPixel = alpha ? 32 : 24;
  return true;
}

}  // namespace

bool DecodeTiff(const uint8_t* data, size_t size, DecodedPicture* out) {
  const TiffLibrary* lib = LoadTiffLibrary();
  if (!lib)
    return false;
  MemoryFile file{data, size};
  TIFFOpenOptions* options = lib->openOptionsAlloc();
  if (!options)
    return false;
  lib->setErrorHandler(options, Silence, nullptr);
  lib->setWarningHandler(options, Silence, nullptr);
  lib->setMaxSingleMemAlloc(options, kMaxTiffAllocation);
  TIFF* tif =
      lib->clientOpen("picture", "r", &file, Read, Write, Seek, Close, SizeOf, Map, Unmap, options);
  const bool ok = tif && DecodeFirstPage(*lib, tif, out);
  if (tif)
    lib->close(tif);
  lib->openOptionsFree(options);
  return ok;
}

}  // namespace platform::decoders
