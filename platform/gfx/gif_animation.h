// Animated GIF pictures: every frame composed onto the logical screen (the file's disposal
// methods and transparency honoured) as a premultiplied surface, with its delay from the
// file. Read and written with giflib. Plain values; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/surface.h"
#include "platform/lazy_library.h"

namespace platform {

struct GifFrame {
  Surface pixels;  // the whole logical screen as it shows during this frame
  int delayMs = 0;
};

struct GifAnimation {
  std::vector<GifFrame> frames;
  int Width() const { return frames.empty() ? 0 : frames[0].pixels.Width(); }
  int Height() const { return frames.empty() ? 0 : frames[0].pixels.Height(); }
};

// A delay of 0 or 10 ms in a file means "as fast as possible", which viewers show as 100 ms.
inline constexpr int kGifDefaultDelayMs = 100;

// An animation keeps at most this many frames, and its frames' canvases together with the
// pixels decoded for them at most kMaxGifBytes (the first frame always fits: its sides are
// bounded like other pictures). Frames beyond either bound are read through but not
// decoded: the animation ends before them. A face file named by any chat line cannot take
// more.
inline constexpr int kMaxGifFrames = 512;
inline constexpr uint64_t kMaxGifBytes = uint64_t(128) << 20;
// The most bytes a GIF file may have to be read.
inline constexpr size_t kMaxGifFileBytes = size_t(16) << 20;

// False when the bytes are not a whole GIF with at least one frame (sides bounded like
// other pictures); `out` is then empty. With maxFrames above 0, only that many frames are
// decoded. With a `fit` box, a picture larger than the box is decoded scaled down (nearest
// pixel, keeping its proportions) to fit within it: every frame is composed at that size,
// so the cost follows the box, not the file's logical screen.
bool DecodeGif(const uint8_t* data, size_t size, GifAnimation* out, int maxFrames = 0,
               Size fit = {});
// Reads a file given by its GBK path.
bool ReadGifFile(const std::string& gbkPath, GifAnimation* out, int maxFrames = 0, Size fit = {});

// The size a picture of `size` takes when fitted within `box` as above: itself when it
// fits (or the box is empty), never less than 1 x 1.
Size FitSize(Size size, Size box);
// A picture scaled down (nearest pixel) to fit within `box`; itself when it fits.
Surface FitWithin(const Surface& picture, Size box);

// What the library that reads and writes GIF files lacks (it is opened by the first call
// of any of these functions, or by this one): nothing missing when it can be used.
LibraryProblem GifLibraryProblem();

// Writes frames of equal size with their delays (in 10 ms steps), looping for ever. Fully
// transparent pixels stay transparent; the frames together may hold at most 255 other
// colours (alpha is not kept beyond on/off). For generated pictures and tests.
bool WriteGifFile(const std::string& diskPath, const std::vector<GifFrame>& frames);

}  // namespace platform
