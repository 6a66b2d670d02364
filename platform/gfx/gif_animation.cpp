#include "platform/gfx/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/gfx/decoded_picture.h"
#include "platform/gfx/gif_library.h"
#include "platform/gfx/picture_decoders.h"

namespace platform {

namespace {

using decoders::GifLibrary;

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  size_t n = std::min(size_t(length > 0 ? length : 0), reader->size - reader->pos);
  if (n == 0)
    return 0;  // an empty input has no data pointer to copy from
  std::memcpy(buffer, reader->data + reader->pos, n);
  reader->pos += n;
  return int(n);
}

uint32_t OpaqueArgb(const GifColorType& c) {
  return Argb(255, c.Red, c.Green, c.Blue);
}

}  // namespace

namespace {

// Which source column (or row) each pixel of a scaled side shows: the one under its
// centre. Rising, so a source range maps to one run of pixels.
std::vector<int> SourceOf(int scaled, int source) {
  std::vector<int> sources(static_cast<size_t>(scaled));
  for (int i = 0; i < scaled; ++i)
    sources[size_t(i)] = int((int64_t(2) * i + 1) * source / (int64_t(2) * scaled));
  return sources;
}

// The pixels of the canvas that show the source range [from, from + length).
std::pair<int, int> ScaledRange(const std::vector<int>& map, int from, int length) {
  const auto first = std::lower_bound(map.begin(), map.end(), from);
  const auto last = std::lower_bound(first, map.end(), from + length);
  return {int(first - map.begin()), int(last - map.begin())};
}

// The canvas, possibly smaller than the logical screen, and the map from its pixels to the
// screen's.
struct Scaled {
  std::vector<int> x, y;
  // The canvas pixels covered by an image's rectangle: columns [x0, x1), rows [y0, y1).
  struct Area {
    int x0, x1, y0, y1;
  };
  Area Cover(const GifImageDesc& d) const {
    const auto [x0, x1] = ScaledRange(x, d.Left, d.Width);
    const auto [y0, y1] = ScaledRange(y, d.Top, d.Height);
    return {x0, x1, y0, y1};
  }
};

// Composes one decoded image onto the canvas: its pixels that are not transparent.
void Compose(Surface& canvas, const Scaled& scaled, const GifImageDesc& d,
             const std::vector<GifPixelType>& pixels, const ColorMapObject* map, int transparent) {
  if (!map)
    return;
  const Scaled::Area a = scaled.Cover(d);
  for (int y = a.y0; y < a.y1; ++y) {
    const size_t row = size_t(scaled.y[size_t(y)] - d.Top) * size_t(d.Width);
    for (int x = a.x0; x < a.x1; ++x) {
      const int index = pixels[row + size_t(scaled.x[size_t(x)] - d.Left)];
      if (index == transparent || index >= map->ColorCount)
        continue;
      canvas.SetPixel(x, y, OpaqueArgb(map->Colors[index]));
    }
  }
}

// Reads the rows of the image whose descriptor was just read, in picture order (an
// interlaced image sends every 8th row first, then the 4th, the 2nd and the rest).
bool ReadImageRows(const GifLibrary& g, GifFileType* gif, const GifImageDesc& d,
                   std::vector<GifPixelType>* pixels) {
  pixels->assign(size_t(d.Width) * size_t(d.Height), 0);
  auto readRow = [&](int y) {
    return g.dGetLine(gif, pixels->data() + size_t(y) * size_t(d.Width), d.Width) == GIF_OK;
  };
  if (!d.Interlace) {
    for (int y = 0; y < d.Height; ++y)
      if (!readRow(y))
        return false;
    return true;
  }
  const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = offsets[pass]; y < d.Height; y += steps[pass])
      if (!readRow(y))
        return false;
  return true;
}

// Skips the data of an extension, keeping a graphic control block for the next image.
bool ReadExtension(const GifLibrary& g, GifFileType* gif, GraphicsControlBlock* control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (g.dGetExtension(gif, &code, &block) != GIF_OK)
    return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
    g.dExtensionToGcb(block[0], block + 1, control);
  while (block)
    if (g.dGetExtensionNext(gif, &block) != GIF_OK)
      return false;
  return true;
}

// Reads past the compressed data of the image whose descriptor was just read, without
// decompressing it.
bool SkipImageData(const GifLibrary& g, GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (g.dGetCode(gif, &codeSize, &block) != GIF_OK)
    return false;
  while (block)
    if (g.dGetCodeNext(gif, &block) != GIF_OK)
      return false;
  return true;
}

GraphicsControlBlock NoControl() {
  GraphicsControlBlock control{};
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  return control;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, GifAnimation* out, int maxFrames, Size fit) {
  out->frames.clear();
  const GifLibrary* const lib = decoders::LoadGifLibrary();
  if (!lib)
    return false;
  const GifLibrary& g = *lib;
  MemoryReader reader{data, size};
  int error = 0;
  GifFileType* gif = g.dOpen(&reader, ReadFromMemory, &error);
  if (!gif)
    return false;
  // The size comes from the screen descriptor, which the open has read: a picture larger
  // than any other kind may be is refused before its frames are decoded.
  const int width = gif->SWidth, height = gif->SHeight;
  if (!decoders::SizeOk(width, height)) {
    g.dClose(gif, &error);
    return false;
  }
  // Frames are decoded one at a time, each kept as a whole canvas: the count and the bytes
  // kept and decoded are bounded, and what lies beyond them is never decoded at all.
  const int frameLimit = maxFrames > 0 ? std::min(maxFrames, kMaxGifFrames) : kMaxGifFrames;
  const Size canvasSize = FitSize({width, height}, fit);
  const Scaled scaled{SourceOf(canvasSize.width, width), SourceOf(canvasSize.height, height)};
  const uint64_t canvasBytes = uint64_t(canvasSize.width) * uint64_t(canvasSize.height) * 4;
  uint64_t spent = 0;
  Surface canvas(canvasSize.width, canvasSize.height);
  GraphicsControlBlock control = NoControl();
  std::vector<GifPixelType> pixels;
  bool ok = true;
  // Once the bounds are reached, the remaining images are read through without being
  // decoded: a file that is cut or damaged anywhere is still no picture.
  bool full = false;
  while (ok) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (g.dGetRecordType(gif, &type) != GIF_OK) {
      ok = false;
    } else if (type == TERMINATE_RECORD_TYPE) {
      break;
    } else if (type == EXTENSION_RECORD_TYPE) {
      ok = ReadExtension(g, gif, &control);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (g.dGetImageDesc(gif) != GIF_OK) {
        ok = false;
        break;
      }
      const GifImageDesc d = gif->Image;
      if (!decoders::SizeOk(d.Width, d.Height)) {
        ok = false;
        break;
      }
      const uint64_t cost = canvasBytes + uint64_t(d.Width) * uint64_t(d.Height);
      full = full || int(out->frames.size()) >= frameLimit ||
             (!out->frames.empty() && spent + cost > kMaxGifBytes);
      if (full) {  // the animation ends with the frames that fit
        ok = SkipImageData(g, gif);
        continue;
      }
      spent += cost;
      if (!ReadImageRows(g, gif, d, &pixels)) {
        ok = false;
        break;
      }
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      const Surface before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : Surface();
      Compose(canvas, scaled, d, pixels, map, control.TransparentColor);
      const int delay = control.DelayTime * 10;
      out->frames.push_back({canvas, delay <= 10 ? kGifDefaultDelayMs : delay});
      if (control.DisposalMode == DISPOSE_BACKGROUND) {
        const Scaled::Area a = scaled.Cover(d);
        for (int y = a.y0; y < a.y1; ++y)
          for (int x = a.x0; x < a.x1; ++x)
            canvas.SetPixel(x, y, 0);
      } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
        canvas = before;
      }
      control = NoControl();  // a control block governs the one image after it
    } else {
      ok = false;
    }
  }
  g.dClose(gif, &error);
  if (!ok || out->frames.empty()) {
    out->frames.clear();
    return false;
  }
  return true;
}

bool ReadGifFile(const std::string& gbkPath, GifAnimation* out, int maxFrames, Size fit) {
  std::string bytes;
  if (!ReadWholeFile(gbkPath, &bytes, kMaxGifFileBytes)) {
    out->frames.clear();
    return false;
  }
  return DecodeGif(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, maxFrames,
                   fit);
}

Size FitSize(Size size, Size box) {
  if (box.width <= 0 || box.height <= 0 || (size.width <= box.width && size.height <= box.height))
    return size;
  // The side that overflows more fills the box; the other keeps the proportion.
  if (int64_t(box.width) * size.height <= int64_t(box.height) * size.width)
    return {box.width, std::max(1, int(int64_t(size.height) * box.width / size.width))};
  return {std::max(1, int(int64_t(size.width) * box.height / size.height)), box.height};
}

Surface FitWithin(const Surface& picture, Size box) {
  const Size size = FitSize({picture.Width(), picture.Height()}, box);
  if (size.width == picture.Width() && size.height == picture.Height())
    return picture;
  const std::vector<int> xs = SourceOf(size.width, picture.Width());
  const std::vector<int> ys = SourceOf(size.height, picture.Height());
  Surface out(size.width, size.height);
  for (int y = 0; y < size.height; ++y) {
    const uint32_t* from = picture.Row(ys[size_t(y)]);
    uint32_t* to = out.Row(y);
    for (int x = 0; x < size.width; ++x)
      to[x] = from[xs[size_t(x)]];
  }
  return out;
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
  const GifLibrary* const lib = decoders::LoadGifLibrary();
  if (!lib)
    return false;
  const GifLibrary& g = *lib;
  int error = 0;
  GifFileType* gif = g.eOpenFileName(diskPath.c_str(), false, &error);
  if (!gif)
    return false;
  ColorMapObject* map = g.makeMapObject(256, colors.data());
  bool ok = map && g.ePutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  // Loop for ever (the NETSCAPE2.0 application extension).
  const unsigned char loop[] = {1, 0, 0};
  ok = ok && g.ePutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       g.ePutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
       g.ePutExtensionBlock(gif, 3, loop) == GIF_OK && g.ePutExtensionTrailer(gif) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (const GifFrame& f : frames) {
    if (!ok)
      break;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.DelayTime = std::max(1, f.delayMs / 10);
    control.TransparentColor = 0;
    GifByteType extension[4];
    const size_t length = g.eGcbToExtension(&control, extension);
    ok = g.ePutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
         g.ePutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t p = f.pixels.PixelAt(x, y);
        row[size_t(x)] = AlphaOf(p) == 0 ? 0 : GifPixelType(indexOf[p | 0xFF000000u]);
      }
      ok = g.ePutLine(gif, row.data(), width) == GIF_OK;
    }
  }
  if (map)
    g.freeMapObject(map);
  return g.eClose(gif, &error) == GIF_OK && ok;
}

LibraryProblem GifLibraryProblem() {
  return decoders::GifLibraryProblem();
}

}  // namespace platform
