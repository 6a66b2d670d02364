/*
 * Turns drawing calls in logical coordinates into pixels of a borrowed Surface by two routes:
 * cairo, and direct work on the same memory. Changes of clip or origin only update the saved state
 * and mark cairo stale; Prepare passes them on before cairo next draws, while the memory routes
 * read the clip themselves. Direct writes must stand between a cairo flush and a mark-dirty call,
 * so that neither route works on outdated pixels. Text becomes a layout request, then a layout
 * from the text engine under its lock, and last either a mask coloured in memory or a drawing by
 * pango.
 */
#include "platform/gfx/device_context.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/color_channels.h"
#include "platform/gfx/memory_compositor.h"
#include "platform/gfx/text_engine.h"

namespace platform {
namespace {

// cairo takes colour parts from 0 to 1, not multiplied by alpha: alpha 51 becomes 0.2. Values
// outside 0-255 are clamped.
void SetColor(cairo_t* cr, ColorRef c, int alpha = 255) {
  cairo_set_source_rgba(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0,
                        std::clamp(alpha, 0, 255) / 255.0);
}

// A cairo view of a Surface's memory (borrowed, not copied).
cairo_surface_t* Wrap(const Surface& s) {
  // The const_cast is there because cairo has one call for reading and writing; a source picture
  // is only read through its view. The caller destroys the view, and the Surface's memory must
  // last as long as it does.
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(s.Pixels())), CAIRO_FORMAT_ARGB32,
      s.Width(), s.Height(), s.Stride());
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  // A zero radius would make the scale below impossible to invert, which puts the cairo context
  // into a lasting error state.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Radii stop at half the side so that neighbouring corners meet without crossing: for w = 10 an
  // rx of 8 becomes 5.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  // Each corner is a quarter of a unit circle under a scaled matrix. The restore brings the matrix
  // back but keeps the path, so a later stroke has a pen of even width.
  auto corner = [&](double cx, double cy, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
  };
  // Without a new sub-path the first arc would be joined by a line to whatever current point was
  // left. Between the arcs that joining is wanted: it draws the straight sides.
  cairo_new_sub_path(cr);
  corner(x + w - rx, y + ry, -M_PI / 2, 0);
  corner(x + w - rx, y + h - ry, 0, M_PI / 2);
  corner(x + rx, y + h - ry, M_PI / 2, M_PI);
  corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Lays `color` (opaque) through the A8 cairo `mask` whose top-left is at `at`, inside
// `within` and the clip area (all in surface coordinates), in memory.
// cairo clips to a rectangle whose right lies left of its left (or bottom above top) as to
// the one with those edges swapped; the drawing it skips does the same.
Rect Ordered(const Rect& r) {
  // For example {10, 0, 4, 5} becomes {4, 0, 10, 5}.
  return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

void ColorThroughMask(MemoryCompositor& memory, cairo_surface_t* view, const Region& clip,
                      const Rect& within, cairo_surface_t* mask, Point at, ColorRef color) {
  // Drawing still pending in cairo must reach the mask's memory before it is read directly. A mask
  // without image data gives null below, and nothing is drawn.
  cairo_surface_flush(mask);
  const unsigned char* coverage = cairo_image_surface_get_data(mask);
  if (!coverage)
    return;
  cairo_surface_flush(view);
  memory.ColorThroughMask(
      coverage, Size{cairo_image_surface_get_width(mask), cairo_image_surface_get_height(mask)},
      cairo_image_surface_get_stride(mask), at,
      Argb(255, RedOf(color), GreenOf(color), BlueOf(color)), clip, within);
  // Tells cairo that the pixels changed without it, so that it keeps nothing it remembered of
  // them.
  cairo_surface_mark_dirty(view);
}

}  // namespace

// What Save copies and Restore brings back. The clip is held in surface coordinates, so moving the
// origin later does not move a clip already set.
struct DeviceContext::State {
  Point origin;
  Region clip;  // in surface coordinates
  Font font;
  ColorRef textColor = 0;
};

struct DeviceContext::Impl {
  explicit Impl(Surface& target) : memory(target) {}
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  State state;
  std::vector<State> saved;
  // Starts true so that the first Prepare sets cairo up.
  bool cairoStale = true;  // clip / origin not yet given to cairo
  MemoryCompositor memory;
};

DeviceContext::DeviceContext(Surface& target)
    : target_(target), impl_(std::make_unique<Impl>(target)) {
  impl_->surface = Wrap(target);
  impl_->cr = cairo_create(impl_->surface);
  // The clip starts as the whole surface and is only ever intersected or restored, so it never
  // reaches outside the pixels. FillArgb relies on this when it writes rows directly.
  impl_->state.clip = Region::FromRect(target.Bounds());
}

// The context goes first because it draws on the view; the flush then completes pending writes to
// the borrowed pixels before the view is given up.
DeviceContext::~DeviceContext() {
  cairo_destroy(impl_->cr);
  cairo_surface_flush(impl_->surface);
  cairo_surface_destroy(impl_->surface);
}

// cairo's own save stack is not used here: Prepare can rebuild cairo's clip and matrix from the
// state alone.
void DeviceContext::Save() {
  impl_->saved.push_back(impl_->state);
}

void DeviceContext::Restore() {
  if (impl_->saved.empty())
    return;
  impl_->state = std::move(impl_->saved.back());
  impl_->saved.pop_back();
  // The origin is held twice, in origin_ and in the state; both must change together, here and in
  // SetViewportOrigin.
  origin_ = impl_->state.origin;
  impl_->cairoStale = true;
}

// Replaces the origin and does not add to the old one. Rectangles given afterwards are moved by
// the new origin, while the clip stays where it is on the surface.
void DeviceContext::SetViewportOrigin(Point origin) {
  origin_ = origin;
  impl_->state.origin = origin;
  impl_->cairoStale = true;
}

// The clip can only shrink here; to widen it again, Save before and Restore after.
void DeviceContext::ClipRect(const Rect& rect) {
  impl_->state.clip = impl_->state.clip.Intersect(rect.Translated(origin_));
  impl_->cairoStale = true;
}

void DeviceContext::ClipRegion(const Region& region) {
  impl_->state.clip = impl_->state.clip.Intersect(region.Translated(origin_));
  impl_->cairoStale = true;
}

// An empty clip gives the plain empty rectangle, not an empty one moved by the origin.
Rect DeviceContext::ClipBounds() const {
  Rect b = impl_->state.clip.Bounds();
  return b.IsEmpty() ? Rect{} : b.Translated(-origin_.x, -origin_.y);
}

bool DeviceContext::IsVisible(const Rect& rect) const {
  return impl_->state.clip.Intersects(rect.Translated(origin_));
}

Font DeviceContext::SelectFont(const Font& font) {
  Font old = impl_->state.font;
  impl_->state.font = font;
  return old;
}

ColorRef DeviceContext::SetTextColor(ColorRef color) {
  const ColorRef old = impl_->state.textColor;
  impl_->state.textColor = color;
  return old;
}

ColorRef DeviceContext::TextColor() const {
  return impl_->state.textColor;
}

// The result refers to the state's own font when one is selected, so a later SelectFont or Restore
// changes what the reference shows.
const Font& DeviceContext::CurrentFont() const {
  return impl_->state.font ? impl_->state.font : Font::Default();
}

// Gives cairo the current clip and origin; false when nothing can be drawn.
bool DeviceContext::Prepare() {
  Impl& d = *impl_;
  if (d.state.clip.IsEmpty())
    return false;
  // Done on every call that will draw, also when cairo already has the clip and origin.
  target_.PixelsChanged();
  if (d.cairoStale) {
    // cairo's clip can only be narrowed, so a wider one after Restore needs a reset first. The
    // matrix is reset too because the clip rectangles are in surface coordinates; the origin is
    // applied only after they are set.
    cairo_reset_clip(d.cr);
    cairo_identity_matrix(d.cr);
    const auto& rects = d.state.clip.Rects();
    // A clip equal to the whole surface needs no cairo clip, as cairo does not draw outside its
    // surface anyway.
    if (!(rects.size() == 1 && rects[0] == target_.Bounds())) {
      // The rectangles go into one path and are clipped once, which gives their union. Clipping to
      // one after another would leave only their intersection.
      for (const Rect& r : rects)
        cairo_rectangle(d.cr, r.left, r.top, r.Width(), r.Height());
      cairo_clip(d.cr);
    }
    cairo_translate(d.cr, origin_.x, origin_.y);
    d.cairoStale = false;
  }
  cairo_set_operator(d.cr, CAIRO_OPERATOR_OVER);
  return true;
}

void DeviceContext::ShowLayoutLine(PangoLayout* layout, double x, double baseline, ColorRef color) {
  if (!Prepare())
    return;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  SetColor(cr, color);
  // The point is the start of the base line, unlike DrawText's pango call, which starts from the
  // layout's top-left corner.
  cairo_move_to(cr, x, baseline);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
  cairo_restore(cr);
}

void DeviceContext::FillRect(const Rect& rect, ColorRef color, int alpha) {
  if (rect.IsEmpty() || alpha <= 0)
    return;
  if (!Prepare())
    return;
  cairo_t* cr = impl_->cr;
  SetColor(cr, color, alpha);
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr);
}

void DeviceContext::FillArgb(const Rect& rect, uint32_t argb) {
  // This route bypasses cairo, so the origin and the clip have to be applied by hand before any
  // pixel is written.
  const Region area = impl_->state.clip.Intersect(rect.Translated(origin_));
  if (area.IsEmpty())
    return;
  cairo_surface_flush(impl_->surface);
  for (const Rect& r : area.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      std::fill_n(target_.Row(y) + r.left, r.Width(), argb);
  cairo_surface_mark_dirty(impl_->surface);
}

void DeviceContext::FrameRect(const Rect& rect, ColorRef color, int width) {
  if (rect.IsEmpty() || width <= 0)
    return;
  // When two opposite sides touch or overlap there is no inside left: with width 2 a rectangle 4
  // pixels wide is filled, one 5 pixels wide keeps an open column.
  if (rect.Width() <= 2 * width || rect.Height() <= 2 * width) {
    FillRect(rect, color);
    return;
  }
  FillRect({rect.left, rect.top, rect.right, rect.top + width}, color);
  FillRect({rect.left, rect.bottom - width, rect.right, rect.bottom}, color);
  // The upright sides leave out the rows of the top and bottom bars, so the four bars do not
  // overlap.
  FillRect({rect.left, rect.top + width, rect.left + width, rect.bottom - width}, color);
  FillRect({rect.right - width, rect.top + width, rect.right, rect.bottom - width}, color);
}

void DeviceContext::Line(Point from, Point to, ColorRef color, int width) {
  if (width <= 0 || from == to)
    return;
  // Width 3 gives 1, a pixel on either side of the line; width 2 gives 0, so the extra pixel lies
  // below or to the right.
  const int before = (width - 1) / 2;  // pen pixels above / left of the line
  if (from.y == to.y) {
    // The start is included and the end left out in both directions: from x = 2 to 5 covers 2, 3,
    // 4, and from 5 to 2 covers 3, 4, 5.
    const int l = from.x < to.x ? from.x : to.x + 1;
    const int r = from.x < to.x ? to.x : from.x + 1;
    FillRect({l, from.y - before, r, from.y - before + width}, color);
    return;
  }
  if (from.x == to.x) {
    const int t = from.y < to.y ? from.y : to.y + 1;
    const int b = from.y < to.y ? to.y : from.y + 1;
    FillRect({from.x - before, t, from.x - before + width, b}, color);
    return;
  }
  if (!Prepare())
    return;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  SetColor(cr, color);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Half a pixel moves the ends from pixel corners to pixel centres.
  cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
  cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DeviceContext::RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight,
                              const RoundRectStyle& style) {
  if (rect.IsEmpty())
    return;
  if (!Prepare())
    return;
  cairo_t* cr = impl_->cr;
  // The sizes given are whole widths and heights of the ellipse, so half of each is the radius.
  // Below a radius of 1 the corner is drawn square.
  const double rx = std::max(0, ellipseWidth) / 2.0;
  const double ry = std::max(0, ellipseHeight) / 2.0;
  const bool square = rx < 1 || ry < 1;
  const int pen = style.hasFrame ? std::max(1, style.penWidth) : 0;
  if (style.hasFill) {
    if (square) {
      // The square fill stays inside the frame, whereas the rounded one reaches the middle of the
      // pen's stroke, so that the frame drawn afterwards covers its smoothed edge.
      FillRect(rect.Inflated(-pen, -pen), style.fill);
    } else {
      RoundRectPath(cr, rect.left + pen / 2.0, rect.top + pen / 2.0, rect.Width() - pen,
                    rect.Height() - pen, rx, ry);
      SetColor(cr, style.fill);
      cairo_fill(cr);
    }
  }
  if (pen > 0) {
    if (square) {
      FrameRect(rect, style.frame, pen);
    } else {
      // A stroke lies half on each side of its path, so the path is set in by half the pen: with
      // pen 1 it runs at 0.5 and the stroke covers 0 to 1. The path is built anew because
      // cairo_fill consumed the one before.
      RoundRectPath(cr, rect.left + pen / 2.0, rect.top + pen / 2.0, rect.Width() - pen,
                    rect.Height() - pen, rx, ry);
      SetColor(cr, style.frame);
      cairo_set_line_width(cr, pen);
      cairo_stroke(cr);
    }
  }
}

// An unstretched picture at full strength needs no rasterizer: each clip rectangle is
// copied or laid over in memory, which spares cairo's set-up per drawing (a view of the
// picture, a pattern, a path), several times the cost of a button's pixels.
// `dst` is in surface coordinates, the size of `src`. False (nothing drawn) when the
// picture shares memory with the target, which is left to cairo.
bool DeviceContext::CopyOrLayOver(const Surface& source, const Rect& src, const Rect& dst,
                                  bool copy) {
  const uint32_t* from = source.Pixels();
  const uint32_t* targetWords = static_cast<const Surface&>(target_).Pixels();
  const size_t targetCount = size_t(target_.Width()) * size_t(target_.Height());
  const size_t sourceCount = size_t(source.Width()) * size_t(source.Height());
  // Two ranges overlap when each begins before the other ends; this also catches a picture that is
  // the target itself.
  if (from < targetWords + targetCount && targetWords < from + sourceCount)
    return false;
  Impl& d = *impl_;
  cairo_surface_flush(d.surface);
  d.memory.Picture(source, Point{src.left - dst.left, src.top - dst.top}, d.state.clip, dst, copy);
  cairo_surface_mark_dirty(d.surface);
  return true;
}

void DeviceContext::DrawSurface(const Surface& source, const Rect& sourceRect, Point at,
                                int constantAlpha, BlitMode mode) {
  DrawSurface(source, sourceRect,
              Rect::FromXYWH(at.x, at.y, sourceRect.Width(), sourceRect.Height()), constantAlpha,
              mode);
}

void DeviceContext::DrawSurface(const Surface& source, const Rect& sourceRect, const Rect& target,
                                int constantAlpha, BlitMode mode) {
  if (source.IsEmpty() || sourceRect.IsEmpty() || target.IsEmpty())
    return;
  // A copy ignores the constant alpha, so only blending stops at zero.
  if (mode == BlitMode::kBlend && constantAlpha <= 0)
    return;
  const bool stretched = sourceRect.GetSize() != target.GetSize();
  Rect src = sourceRect;
  Rect dst = target;
  if (stretched) {
    // The target is left whole here: the part of the source that exists is stretched over all of
    // it.
    src = sourceRect.Intersected(source.Bounds());
  } else {
    // Only the part of the source that exists is drawn, at its own place.
    src = sourceRect.Intersected(source.Bounds());
    // If the source rectangle starts at -3, the cut one starts at 0 and the target moves 3 pixels
    // to the right, so each pixel stays in its place.
    dst = Rect::FromXYWH(target.left + (src.left - sourceRect.left),
                         target.top + (src.top - sourceRect.top), src.Width(), src.Height());
  }
  if (src.IsEmpty())
    return;
  // Tried before Prepare because it takes the clip straight from the state and needs nothing set
  // in cairo. Its target must therefore already include the origin.
  if (!stretched && (mode == BlitMode::kCopy || constantAlpha >= 255) &&
      CopyOrLayOver(source, src, dst.Translated(origin_), mode == BlitMode::kCopy))
    return;
  if (!Prepare())
    return;
  cairo_t* cr = impl_->cr;
  cairo_surface_t* whole = Wrap(source);
  cairo_save(cr);
  cairo_pattern_t* pattern;
  if (stretched) {
    // With a sub-surface and the padded extend below, smoothing at the edges repeats the part's
    // own border and does not mix in neighbouring source pixels. The pattern holds its own
    // reference, so the part can be released at once.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(whole, src.left, src.top, src.Width(), src.Height());
    pattern = cairo_pattern_create_for_surface(part);
    cairo_surface_destroy(part);
    cairo_matrix_t m;
    // A pattern's matrix leads from target to source: 20 source pixels on 40 target pixels give
    // 0.5. The translation added next acts first, so dst's corner goes to 0.
    cairo_matrix_init_scale(&m, double(src.Width()) / dst.Width(),
                            double(src.Height()) / dst.Height());
    cairo_matrix_translate(&m, -dst.left, -dst.top);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  } else {
    pattern = cairo_pattern_create_for_surface(whole);
    cairo_matrix_t m;
    // Likewise from target to source: with src.left 10 and dst.left 30 the shift is -20, so target
    // x 30 reads source x 10.
    cairo_matrix_init_translate(&m, src.left - dst.left, src.top - dst.top);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  }
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
  // An opaque picture drawn at full strength covers what is below: copying it gives the same
  // pixels as blending it and costs about half as much.
  if (mode == BlitMode::kCopy || (constantAlpha >= 255 && source.IsOpaque())) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
  } else if (constantAlpha >= 255) {
    cairo_fill(cr);
  } else {
    // Painting covers the whole clip, so the rectangle becomes the clip first. The restore below
    // undoes it, as it does the operator and the source.
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, constantAlpha / 255.0);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(whole);
}

namespace {

// Turns the format flags into what the text engine lays out. Single line wins over word break, the
// path ellipsis over the end ellipsis, and centre over right.
text_engine::LayoutRequest MakeRequest(std::string_view text, const FontImpl* font,
                                       const Rect& rect, uint32_t format) {
  text_engine::LayoutRequest r;
  r.font = font;
  r.gbkText = text;
  r.singleLine = (format & kTextSingleLine) != 0;
  r.wrap = (format & kTextWordBreak) && !r.singleLine;
  r.ellipsize = (format & kTextPathEllipsis)                        ? text_engine::kEllipsizeMiddle
                : (format & (kTextEndEllipsis | kTextWordEllipsis)) ? text_engine::kEllipsizeEnd
                                                                    : 0;
  r.prefixes = (format & kTextNoPrefix) == 0;
  r.alignment = (format & kTextCenter) ? 1 : (format & kTextRight) ? 2 : 0;
  // Only wrapped or shortened texts depend on the width. When merely measuring an unwrapped text
  // the width is left out, so its full extent comes back. The floor of 0 matters because
  // TextOrigin reads a negative width as none given.
  if ((r.wrap || r.ellipsize) && !(format & kTextCalcRect && !r.wrap))
    r.width = std::max(0, rect.Width());
  if (r.wrap && r.ellipsize)
    r.height = std::max(0, rect.Height());
  return r;
}

// Guards the observer. The atomic flag lets drawings skip the lock while nobody watches.
std::mutex g_cutTextLock;
std::function<void(const CutText&)> g_cutTextObserver;
std::atomic<bool> g_watchingCutText{false};

// Tells the observer of a text laid out at `at` whose ink reaches outside its rectangle.
void NoteCutText(std::string_view text, const Rect& rect, const text_engine::LayoutRequest& request,
                 uint32_t format, PangoLayout* layout, Point at) {
  // A relaxed read is enough because the observer is tested again under its lock. Wrapped,
  // shortened and unclipped texts do not count as cut.
  if (!g_watchingCutText.load(std::memory_order_relaxed) || (format & kTextNoClip) ||
      request.wrap || request.ellipsize)
    return;
  PangoRectangle extents{};
  pango_layout_get_pixel_extents(layout, &extents, nullptr);
  const Rect ink =
      Rect::FromXYWH(at.x + extents.x, at.y + extents.y, extents.width, extents.height);
  // Only ink past the left or right edge counts, not above or below.
  if (ink.IsEmpty() || (ink.left >= rect.left && ink.right <= rect.right))
    return;
  // The observer runs with this lock held, and the callers hold the text engine's lock too, so it
  // must not call SetCutTextObserver.
  std::lock_guard<std::mutex> hold(g_cutTextLock);
  if (g_cutTextObserver)
    g_cutTextObserver(CutText{std::string(text), rect, ink});
}

// Where a layout of `size` starts in `rect` for the request's format.
Point TextOrigin(const text_engine::LayoutRequest& request, uint32_t format, const Rect& rect,
                 Size size) {
  int x = rect.left;
  // Without a width the layout cannot align itself, so it is placed here: a text 40 wide centred
  // in 100 starts 30 in, and one 140 wide starts 20 before the left edge.
  if (request.width < 0) {
    if (format & kTextCenter)
      x = rect.left + (rect.Width() - size.width) / 2;
    else if (format & kTextRight)
      x = rect.right - size.width;
  }
  int y = rect.top;
  // The vertical flags act on single-line texts only; others start at the top.
  if (request.singleLine) {
    if (format & kTextVCenter)
      y = rect.top + (rect.Height() - size.height) / 2;
    else if (format & kTextBottom)
      y = rect.bottom - size.height;
  }
  return {x, y};
}

}  // namespace

int DeviceContext::DrawText(std::string_view text, const Font& font, const Rect& rect,
                            uint32_t format, ColorRef color) {
  // The extent kTextCalcRect writes goes into this copy and is lost; such a caller gets only the
  // height.
  Rect r = rect;
  return DrawText(text, font, r, format, color);
}

int DeviceContext::DrawText(std::string_view text, const Font& font, Rect& rect, uint32_t format,
                            ColorRef color) {
  const FontImpl* f = font ? font.Impl() : CurrentFont().Impl();
  const text_engine::LayoutRequest request = MakeRequest(text, f, rect, format);
  // Held to the end of the function, since the layout and its mask are in use until then.
  auto lock = text_engine::Lock();
  PangoLayout* layout = text_engine::GetLayout(request);
  int tw = 0, th = 0;
  text_engine::LayoutPixelSize(layout, &tw, &th);
  if (format & kTextCalcRect) {
    rect.right = rect.left + tw;
    rect.bottom = rect.top + th;
    return th;
  }
  // Tested after measuring, so an empty text still returns the height of its layout.
  if (text.empty())
    return th;
  const auto [x, y] = TextOrigin(request, format, rect, {tw, th});
  NoteCutText(text, rect, request, format, layout, {x, y});
  const text_engine::GlyphMask mask = text_engine::GetGlyphMask(layout);
  if (!mask.direct) {
    if (mask.surface && !impl_->state.clip.IsEmpty()) {
      // kTextNoClip lifts only the text's own rectangle; the clip area still applies. Ordered
      // makes a reversed rectangle clip as cairo_clip does in the route below.
      const Rect within =
          (format & kTextNoClip) ? target_.Bounds() : Ordered(rect).Translated(origin_);
      // The mask covers the ink, not the layout, so its own offset is added to the text's start,
      // and then the origin.
      ColorThroughMask(impl_->memory, impl_->surface, impl_->state.clip, within, mask.surface,
                       Point{x + mask.x + origin_.x, y + mask.y + origin_.y}, color);
    }
    return th;
  }
  if (!Prepare())
    return th;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  if (!(format & kTextNoClip)) {
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
  }
  SetColor(cr, color);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  return th;
}

void DeviceContext::DrawOutlinedText(std::string_view text, const Font& font, const Rect& rect,
                                     uint32_t format, ColorRef textColor, ColorRef outlineColor) {
  if (text.empty() || (format & kTextCalcRect))
    return;
  const FontImpl* f = font ? font.Impl() : CurrentFont().Impl();
  const text_engine::LayoutRequest request = MakeRequest(text, f, rect, format);
  bool composed = false;
  {
    // The lock lasts only for this block, because the separate passes below call DrawText, which
    // takes it again.
    auto lock = text_engine::Lock();
    PangoLayout* layout = text_engine::GetLayout(request);
    int tw = 0, th = 0;
    text_engine::LayoutPixelSize(layout, &tw, &th);
    const Point at = TextOrigin(request, format, rect, {tw, th});
    NoteCutText(text, rect, request, format, layout, at);
    const text_engine::OutlineMasks masks = text_engine::GetOutlineMasks(layout);
    const text_engine::GlyphMask& glyphs = masks.glyphs;
    if (!glyphs.direct && !glyphs.surface)
      return;  // no ink
    if (masks.outline) {
      // One mask stands for the nine passes when no pass is cut by its own rectangle: the
      // glyphs lie inside the rectangle (then each offset lies inside its offset rectangle).
      const Rect ink = Rect::FromXYWH(at.x + glyphs.x, at.y + glyphs.y,
                                      cairo_image_surface_get_width(glyphs.surface),
                                      cairo_image_surface_get_height(glyphs.surface));
      // Equality means the rectangle cuts nothing off: ink from 2 to 18 fits a rectangle from 0 to
      // 20, while ink to 22 would come back shortened and go pass by pass.
      const bool uncut = (format & kTextNoClip) || ink.Intersected(Ordered(rect)) == ink;
      if (uncut) {
        const Region& clip = impl_->state.clip;
        const Rect ink0 = ink.Translated(origin_);
        // The outline mask starts at offset (0, 0) and the glyphs follow at (1, 1), the middle of
        // the nine offsets. The outline must come first or it would hide the text.
        ColorThroughMask(impl_->memory, impl_->surface, clip, target_.Bounds(), masks.outline,
                         Point{ink0.left, ink0.top}, outlineColor);
        ColorThroughMask(impl_->memory, impl_->surface, clip, target_.Bounds(), glyphs.surface,
                         Point{ink0.left + 1, ink0.top + 1}, textColor);
        composed = true;
      }
    }
  }
  if (composed)
    return;
  // Underlined texts and texts that pass their rectangle: pass by pass.
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      DrawText(text, font, rect.Translated(i, j), format, outlineColor);
  DrawText(text, font, rect.Translated(1, 1), format, textColor);
}

void DeviceContext::TextOut(Point at, std::string_view text, const Font& font, ColorRef color) {
  // An empty rectangle serves as a mere point here, so kTextNoClip is essential: clipped to it,
  // nothing would show.
  Rect r{at.x, at.y, at.x, at.y};
  DrawText(text, font, r, kTextSingleLine | kTextNoPrefix | kTextNoClip, color);
}

void SetCutTextObserver(std::function<void(const CutText&)> observer) {
  std::lock_guard<std::mutex> hold(g_cutTextLock);
  g_cutTextObserver = std::move(observer);
  // Set under the lock with the observer, so an empty observer also turns the quick check off.
  g_watchingCutText = static_cast<bool>(g_cutTextObserver);
}

uint32_t AsMeasuredOr(std::string_view gbkText, uint32_t centred) {
  // "AB" gives kTextAsMeasured, whereas "A&B" or a text with a line break gives `centred` back.
  return gbkText.find_first_of("&\r\n") == std::string_view::npos ? kTextAsMeasured : centred;
}

Size DeviceContext::MeasureText(std::string_view text, const Font& font, int maxWidth) const {
  // The request DrawText makes: on one line, the layout a drawing with kTextAsMeasured takes.
  const FontImpl* f = font ? font.Impl() : CurrentFont().Impl();
  // A maxWidth of 0 still asks for wrapping. The one-line request neither wraps nor shortens, so
  // the empty rectangle passed with it is never read.
  const text_engine::LayoutRequest r =
      maxWidth >= 0 ? MakeRequest(text, f, {0, 0, maxWidth, 0}, kTextWordBreak | kTextNoPrefix)
                    : MakeRequest(text, f, {}, kTextAsMeasured);
  auto lock = text_engine::Lock();
  int w = 0, h = 0;
  text_engine::LayoutPixelSize(text_engine::GetLayout(r), &w, &h);
  return {w, h};
}

int DeviceContext::TextBaseline(const Font& font) const {
  text_engine::LayoutRequest r;
  r.font = font ? font.Impl() : CurrentFont().Impl();
  r.gbkText = "Ag";
  r.singleLine = true;
  auto lock = text_engine::Lock();
  // pango counts in 1024ths of a pixel and the macro rounds to the nearest whole one: 12800 is
  // 12.5 and gives 13.
  return PANGO_PIXELS(pango_layout_get_baseline(text_engine::GetLayout(r)));
}

}  // namespace platform
