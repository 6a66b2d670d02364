// An area of pixels made of rectangles: window shapes, clip areas and hit tests.
// A value type; any thread may use its own copies.
//
// Internally the area is kept in one canonical form (bands from top to bottom, each band a
// sorted run of disjoint x-intervals, touching equal bands merged), so two regions that
// cover the same pixels compare equal however they were built.
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace platform {

class Surface;

class Region {
 public:
  // The empty region.
  Region() = default;

  static Region FromRect(const Rect& rect);
  // The union of the rectangles (empty ones add nothing).
  static Region FromRects(const std::vector<Rect>& rects);
  // A rectangle whose corners are rounded by ellipses of the given width and height
  // (ellipse sizes of 0 or 1 give square corners; sizes larger than the rectangle are cut to it).
  static Region FromRoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight);
  // Every pixel of the surface whose alpha is above the threshold, at its own (x, y).
  static Region FromAlpha(const Surface& surface, int threshold = 0);

  bool IsEmpty() const { return rects_.empty(); }
  bool Contains(Point p) const;
  bool Intersects(const Rect& rect) const;
  // The smallest rectangle holding the region; an empty Rect for the empty region.
  Rect Bounds() const;
  Region Translated(int dx, int dy) const;
  Region Translated(Point d) const { return Translated(d.x, d.y); }

  Region Union(const Region& other) const;
  Region Intersect(const Region& other) const;
  Region Subtract(const Region& other) const;
  Region Union(const Rect& rect) const { return Union(FromRect(rect)); }
  Region Intersect(const Rect& rect) const { return Intersect(FromRect(rect)); }
  Region Subtract(const Rect& rect) const { return Subtract(FromRect(rect)); }

  // The disjoint rectangles of the region, sorted by top, then left. Rectangles of one band
  // share top and bottom.
  const std::vector<Rect>& Rects() const { return rects_; }

  friend bool operator==(const Region&, const Region&) = default;

 private:
  std::vector<Rect> rects_;
};

}  // namespace platform
