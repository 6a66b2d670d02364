/*
 * Set operations on rectangles whose right and bottom edges lie outside; the overlap test builds
 * the intersection and checks it for emptiness.
 */
#include "platform/geometry.h"

namespace platform {

namespace {

constexpr int Min(int a, int b) {
  return b < a ? b : a;
}
constexpr int Max(int a, int b) {
  return a < b ? b : a;
}

}  // namespace

Rect Rect::Intersected(const Rect& o) const {
  // Rectangles apart give crossed edges: spans 0..10 and 20..30 yield left 20, right 10, returned
  // as all zeros.
  Rect r{Max(left, o.left), Max(top, o.top), Min(right, o.right), Min(bottom, o.bottom)};
  return r.IsEmpty() ? Rect{} : r;
}

bool Rect::Intersects(const Rect& o) const {
  return !Intersected(o).IsEmpty();
}

Rect Rect::United(const Rect& o) const {
  if (IsEmpty())
    return o;
  if (o.IsEmpty())
    return *this;
  return {Min(left, o.left), Min(top, o.top), Max(right, o.right), Max(bottom, o.bottom)};
}

}  // namespace platform
