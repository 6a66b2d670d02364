#include "platform/gfx/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/files.h"
#include "platform/gfx/picture_file.h"

namespace platform {

namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  size_t n = std::min(size_t(length > 0 ? length : 0), reader->size - reader->pos);
  std::memcpy(buffer, reader->data + reader->pos, n);
  reader->pos += n;
  return int(n);
}

uint32_t OpaqueArgb(const GifColorType& c) {
  return Argb(255, c.Red, c.Green, c.Blue);
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, GifAnimation* out, int maxFrames) {
  out->frames.clear();
  MemoryReader reader{data, size};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!gif)
    return false;
  // The size comes from the screen descriptor, which the open has read: a picture larger
  // than any other kind may be is refused before its frames are decoded.
  const int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      int64_t(width) * height > kMaxPicturePixels || DGifSlurp(gif) != GIF_OK ||
      gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    return false;
  }
  Surface canvas(width, height);
  const int frames = maxFrames > 0 ? std::min(maxFrames, gif->ImageCount) : gif->ImageCount;
  for (int i = 0; i < frames; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    const Surface before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : Surface();
    if (map && image.RasterBits) {
      for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
          const int index = image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
          if (index == control.TransparentColor || index >= map->ColorCount)
            continue;
          canvas.SetPixel(d.Left + x, d.Top + y, OpaqueArgb(map->Colors[index]));
        }
      }
    }
    const int delay = control.DelayTime * 10;
    out->frames.push_back({canvas, delay <= 10 ? kGifDefaultDelayMs : delay});
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = d.Top; y < d.Top + d.Height; ++y)
        for (int x = d.Left; x < d.Left + d.Width; ++x)
          canvas.SetPixel(x, y, 0);
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  DGifCloseFile(gif, &error);
  return true;
}

bool ReadGifFile(const std::string& gbkPath, GifAnimation* out) {
  std::string bytes;
  if (!ReadWholeFile(gbkPath, &bytes)) {
    out->frames.clear();
    return false;
  }
  return DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

bool WriteGifFile(const std::string& diskPath, const std::vector<GifFrame>& frames) {
  if (frames.empty())
    return false;
  const int width = frames[0].pixels.Width(), height = frames[0].pixels.Height();
  // Palette: index 0 is transparent, the colours follow in order of appearance.
  std::map<uint32_t, int> indexOf;
  std::vector<GifColorType> colors(256, GifColorType{0, 0, 0});
  int used = 1;
  for (const GifFrame& f : frames) {
    if (f.pixels.Width() != width || f.pixels.Height() != height)
      return false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t p = f.pixels.PixelAt(x, y);
        if (AlphaOf(p) == 0 || indexOf.count(p | 0xFF000000u))
          continue;
        if (used == 256)
          return false;
        indexOf[p | 0xFF000000u] = used;
        colors[size_t(used++)] = {GifByteType(RedOfArgb(p)), GifByteType(GreenOfArgb(p)),
                                  GifByteType(BlueOfArgb(p))};
      }
    }
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(diskPath.c_str(), false, &error);
  if (!gif)
    return false;
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  // Loop for ever (the NETSCAPE2.0 application extension).
  const unsigned char loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (const GifFrame& f : frames) {
    if (!ok)
      break;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = std::max(1, f.delayMs / 10);
    control.TransparentColor = 0;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t p = f.pixels.PixelAt(x, y);
        row[size_t(x)] = AlphaOf(p) == 0 ? 0 : GifPixelType(indexOf[p | 0xFF000000u]);
      }
      ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
  }
  if (map)
    GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace platform
