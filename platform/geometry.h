// Value types of screen geometry: points, sizes and rectangles in pixels.
// A rectangle holds left/top (inside) and right/bottom (outside), as window rectangles do.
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
  Rect Intersected(const Rect& o) const {
    Rect r{Max(left, o.left), Max(top, o.top), Min(right, o.right), Min(bottom, o.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  bool Intersects(const Rect& o) const { return !Intersected(o).IsEmpty(); }
  // The smallest rectangle holding both; an empty rectangle adds nothing.
  Rect United(const Rect& o) const {
    if (IsEmpty())
      return o;
    if (o.IsEmpty())
      return *this;
    return {Min(left, o.left), Min(top, o.top), Max(right, o.right), Max(bottom, o.bottom)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;

 private:
  // Included almost everywhere: no <algorithm> for two comparisons.
  static constexpr int Min(int a, int b) { return b < a ? b : a; }
  static constexpr int Max(int a, int b) { return a < b ? b : a; }
};

// A colour as the skins give it: red in the low byte, then green, then blue (COLORREF order).
using ColorRef = uint32_t;
constexpr ColorRef MakeRgb(int r, int g, int b) {
  return ColorRef(r & 0xFF) | (ColorRef(g & 0xFF) << 8) | (ColorRef(b & 0xFF) << 16);
}
constexpr int RedOf(ColorRef c) {
  return int(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
  return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
  return int((c >> 16) & 0xFF);
}

}  // namespace platform
