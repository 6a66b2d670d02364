// Drawings whose result needs no rasterizer, composited straight into a surface's memory by
// pixman (the compositor cairo itself uses, so the pixels are cairo's): a picture copied or
// laid over unstretched at full strength, and a colour laid through a mask of coverage
// bytes (a text's cached glyphs). Spares cairo's set-up per drawing (a context state, a
// pattern, a path, a clip), which costs more than a button's pixels.
#pragma once

#include <cstdint>

#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

union pixman_image;

namespace platform {

class MemoryCompositor {
 public:
  // Borrows the target's memory (wrapped on first use, never copied) for the compositor's
  // lifetime; the target must keep its size and memory meanwhile.
  explicit MemoryCompositor(Surface& target);
  ~MemoryCompositor();
  MemoryCompositor(const MemoryCompositor&) = delete;
  MemoryCompositor& operator=(const MemoryCompositor&) = delete;

  // Lays the `source` pixel at (x + shift.x, y + shift.y) onto the target pixel (x, y) for
  // every pixel of `area` inside `clip` (target coordinates; `area` must lie inside the
  // source once shifted): copied when `copy`, else laid over (premultiplied OVER). The
  // source must not share memory with the target.
  void Picture(const Surface& source, Point shift, const Region& clip, const Rect& area, bool copy);

  // Lays the premultiplied `argb` through the A8 coverage `mask` (`size`, rows `stride`
  // bytes apart) whose top-left falls on `at`, inside `within` and `clip` (target
  // coordinates).
  void ColorThroughMask(const uint8_t* mask, Size size, int stride, Point at, uint32_t argb,
                        const Region& clip, const Rect& within);

 private:
  pixman_image* Target();

  Surface& target_;
  pixman_image* image_ = nullptr;
};

}  // namespace platform
