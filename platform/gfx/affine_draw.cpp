/*
 * Draws a picture turned, scaled or sheared by having cairo paint it straight into the target's
 * pixels. A placement is three corners: top left, top right and bottom left, the fourth being
 * implied. TurnedAbout yields them for a plain rotation, and DrawPictureAffine derives its matrix
 * from them.
 */
#include "platform/gfx/affine_draw.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace platform {

namespace {

struct CairoSurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceFree>;

// Cairo reads and writes the surfaces' own pixels: both are premultiplied ARGB32.
CairoSurface Wrap(uint32_t* pixels, const Surface& s) {
  return CairoSurface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                          CAIRO_FORMAT_ARGB32, s.Width(),
                                                          s.Height(), s.Stride()));
}

}  // namespace

Parallelogram TurnedAbout(PointF centre, Size size, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // Screen y grows downwards, so a clockwise turn is the usual rotation matrix.
  const auto map = [&](double x, double y) {
    return PointF{centre.x + x * c - y * s, centre.y + x * s + y * c};
  };
  // The pivot is the middle of the bottom edge: size 5 by 8 spans x -2..3 and y -8..0 before
  // turning.
  const double left = -static_cast<double>(size.width / 2);
  const double top = -static_cast<double>(size.height);
  return {map(left, top), map(left + size.width, top), map(left, top + size.height)};
}

void DrawPictureAffine(DeviceContext& dc, const Surface& picture, const Parallelogram& corners) {
  if (picture.IsEmpty() || dc.Target().IsEmpty())
    return;
  const double w = picture.Width(), h = picture.Height();
  cairo_matrix_t m;
  // Each picture pixel steps 1/w along the top edge or 1/h down the left one: 10 pixels across
  // corners 20 apart scale by 2.
  cairo_matrix_init(&m, (corners[1].x - corners[0].x) / w, (corners[1].y - corners[0].y) / w,
                    (corners[2].x - corners[0].x) / h, (corners[2].y - corners[0].y) / h,
                    corners[0].x + dc.ViewportOrigin().x, corners[0].y + dc.ViewportOrigin().y);
  const double det = m.xx * m.yy - m.xy * m.yx;
  // Corners on one line give a matrix without an inverse, which cairo cannot draw through.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12)
    return;
  Surface& target = dc.Target();
  CairoSurface out = Wrap(target.Pixels(), target);
  // Cairo only reads the source; the const pixels are not written.
  CairoSurface in = Wrap(const_cast<uint32_t*>(picture.Pixels()), picture);
  std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(out.get()));
  // The clip is set in target pixels before the transform; afterwards it would be turned along
  // with the picture.
  const Rect clip = dc.ClipBounds().Translated(dc.ViewportOrigin().x, dc.ViewportOrigin().y);
  cairo_rectangle(cr.get(), clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(cr.get());
  cairo_transform(cr.get(), &m);
  cairo_set_source_surface(cr.get(), in.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
  // In picture coordinates now, so this rectangle lands on the parallelogram.
  cairo_rectangle(cr.get(), 0, 0, w, h);
  cairo_fill(cr.get());
  cairo_surface_flush(out.get());
}

}  // namespace platform
