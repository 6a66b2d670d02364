/*
 * Draws pictures and masked colours into a surface's memory through pixman. Both drawing methods
 * first cut the area to the target's bounds, then let Composite run once per clip rectangle. The
 * target's pixman image is made on the first drawing that has something to draw and kept until the
 * destructor. After drawing, the surface is told that its pixels changed.
 */
#include "platform/gfx/memory_compositor.h"

#include <pixman.h>

namespace platform {
namespace {

// The const_cast only meets pixman's signature; a source wrapped here is read and not written. The
// image borrows the memory, so the pixels must outlive it.
pixman_image_t* Wrap(const uint32_t* pixels, int width, int height, int stride) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, const_cast<uint32_t*>(pixels),
                                  stride);
}

// Composites `source` (and `mask`, both placed by `shift` from the target) onto every
// rectangle of `clip` within `area`.
void Composite(pixman_op_t op, pixman_image_t* source, pixman_image_t* mask, Point shift,
               pixman_image_t* target, const Region& clip, const Rect& area) {
  for (const Rect& r : clip.Rects()) {
    const Rect part = r.Intersected(area);
    if (part.IsEmpty())
      continue;
    // Target coordinates become source or mask coordinates: for a mask placed at x = 10 the shift
    // is -10, so target column 12 reads mask column 2. With a mask the source is a solid fill, the
    // same everywhere, and stays at 0, 0.
    const int sx = part.left + shift.x, sy = part.top + shift.y;
    pixman_image_composite32(op, source, mask, target, mask ? 0 : sx, mask ? 0 : sy, sx, sy,
                             part.left, part.top, part.Width(), part.Height());
  }
}

// Widens 8 bits to pixman's 16 by repeating the byte: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF,
// so full strength stays full.
uint16_t Wide(uint32_t channel) {
  return uint16_t(channel * 0x101u);
}

}  // namespace

MemoryCompositor::MemoryCompositor(Surface& target) : target_(target) {}

MemoryCompositor::~MemoryCompositor() {
  if (image_)
    pixman_image_unref(image_);
}

pixman_image* MemoryCompositor::Target() {
  if (!image_)
    image_ = Wrap(target_.Pixels(), target_.Width(), target_.Height(), target_.Stride());
  return image_;
}

void MemoryCompositor::Picture(const Surface& source, Point shift, const Region& clip,
                               const Rect& area, bool copy) {
  const Rect inside = area.Intersected(target_.Bounds());
  // Target() comes last so that nothing is wrapped for an empty drawing; it also fills image_,
  // which the Composite call below uses directly.
  if (inside.IsEmpty() || !clip.Intersects(inside) || !Target())
    return;
  pixman_image_t* picture = Wrap(source.Pixels(), source.Width(), source.Height(), source.Stride());
  if (!picture)
    return;
  // Over an opaque picture gives the picture itself: the plain copy is the cheaper way.
  const pixman_op_t op = copy || source.IsOpaque() ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  Composite(op, picture, nullptr, shift, image_, clip, inside);
  pixman_image_unref(picture);
  target_.PixelsChanged();
}

void MemoryCompositor::ColorThroughMask(const uint8_t* mask, Size size, int stride, Point at,
                                        uint32_t argb, const Region& clip, const Rect& within) {
  const Rect area = Rect::FromXYWH(at.x, at.y, size.width, size.height)
                        .Intersected(within)
                        .Intersected(target_.Bounds());
  if (!mask || area.IsEmpty() || !clip.Intersects(area) || !Target())
    return;
  const pixman_color_t color = {Wide((argb >> 16) & 0xFF), Wide((argb >> 8) & 0xFF),
                                Wide(argb & 0xFF), Wide(argb >> 24)};
  pixman_image_t* solid = pixman_image_create_solid_fill(&color);
  // pixman accepts only row strides that are a multiple of 4 bytes, for an A8 mask too; otherwise
  // it gives no image and nothing is drawn.
  pixman_image_t* coverage =
      pixman_image_create_bits(PIXMAN_a8, size.width, size.height,
                               reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(mask)), stride);
  if (solid && coverage) {
    Composite(PIXMAN_OP_OVER, solid, coverage, Point{-at.x, -at.y}, image_, clip, area);
    target_.PixelsChanged();
  }
  if (coverage)
    pixman_image_unref(coverage);
  if (solid)
    pixman_image_unref(solid);
}

}  // namespace platform
