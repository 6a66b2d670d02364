// Value types of screen geometry: points, sizes and rectangles in pixels, and colours.
// A rectangle holds left/top (inside) and right/bottom (outside), as window rectangles do.
// The drawing and window interfaces hold these by value, so nearly every file includes this
// header: what few files use is kept out of it (a colour's channels in
// platform/color_channels.h, the bodies of Rect's set operations in geometry.cpp).
#pragma once

#include <cstdint>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromXYWH(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  Size GetSize() const { return {Width(), Height()}; }
  Point TopLeft() const { return {left, top}; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Translated(Point d) const { return Translated(d.x, d.y); }
  Rect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  // The set operations few files use are defined in geometry.cpp, so that a change of them
  // rebuilds the platform library's one file, not every file that draws.
  Rect Intersected(const Rect& o) const;  // an empty Rect when the two do not meet
  bool Intersects(const Rect& o) const;
  // The smallest rectangle holding both; an empty rectangle adds nothing.
  Rect United(const Rect& o) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour as the skins give it: red in the low byte, then green, then blue (COLORREF order).
using ColorRef = uint32_t;
constexpr ColorRef MakeRgb(int r, int g, int b) {
  return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}

}  // namespace platform
