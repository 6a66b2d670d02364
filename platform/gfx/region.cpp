/*
 * Builds and combines pixel regions kept as rectangles in bands: rectangles of one band share top
 * and bottom and run left to right with gaps between them, and bands go downward without
 * overlapping. The builders cut their input into horizontal slices and pass each to AppendBand,
 * then FromBands flattens the bands into rects_. The set operations turn rects_ back into bands,
 * combine them slice by slice and flatten again. ToBands and the searches rely on this order, so
 * new code that fills rects_ has to keep it.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gfx/surface.h"

namespace platform {
namespace {

using Span = std::pair<int, int>;  // [first, second)

struct Band {
  int top;
  int bottom;
  std::vector<Span> spans;
};

// Groups by top alone and takes the bottom from the first rectangle, which works only because a
// band's rectangles are consecutive and equally tall.
std::vector<Band> ToBands(const std::vector<Rect>& rects) {
  std::vector<Band> bands;
  for (const Rect& r : rects) {
    if (bands.empty() || bands.back().top != r.top)
      bands.push_back({r.top, r.bottom, {}});
    bands.back().spans.emplace_back(r.left, r.right);
  }
  return bands;
}

// Appends a band, merging it into the previous one when they touch and have equal spans.
void AppendBand(std::vector<Band>& out, int top, int bottom, std::vector<Span> spans) {
  // A skipped slice leaves a gap, so the next band's top no longer equals the last bottom and the
  // two stay separate.
  if (spans.empty() || bottom <= top)
    return;
  if (!out.empty() && out.back().bottom == top && out.back().spans == spans) {
    out.back().bottom = bottom;
    return;
  }
  out.push_back({top, bottom, std::move(spans)});
}

std::vector<Rect> FromBands(const std::vector<Band>& bands) {
  std::vector<Rect> rects;
  for (const Band& b : bands)
    for (const Span& s : b.spans)
      rects.push_back({s.first, b.top, s.second, b.bottom});
  return rects;
}

// Merges sorted, possibly overlapping spans into sorted disjoint, non-touching spans.
std::vector<Span> Normalize(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (s.second <= s.first)
      continue;
    // With <=, touching spans join too: [0,5) and [5,9) give [0,9). The max keeps the longer end
    // when one span lies inside another.
    if (!out.empty() && s.first <= out.back().second)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  return out;
}

enum class Op { kUnion, kIntersect, kSubtract };

bool Keep(Op op, bool inA, bool inB) {
  switch (op) {
    case Op::kUnion:
      return inA || inB;
    case Op::kIntersect:
      return inA && inB;
    case Op::kSubtract:
      return inA && !inB;
  }
  return false;
}

bool InSpans(const std::vector<Span>& spans, int x) {
  // Finds the first span starting right of x; as spans are sorted and disjoint, only the one
  // before it can hold x.
  auto it = std::upper_bound(spans.begin(), spans.end(), x,
                             [](int v, const Span& s) { return v < s.first; });
  if (it == spans.begin())
    return false;
  --it;
  return x < it->second;
}

// Cuts the row at every edge of both inputs, so membership is constant between neighbouring cuts
// and testing the left end decides the whole piece. For [0,10) minus [4,6) the cuts are 0, 4, 6,
// 10, and [0,4) and [6,10) remain.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Op op) {
  std::vector<int> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const Span& s : a)
    xs.insert(xs.end(), {s.first, s.second});
  for (const Span& s : b)
    xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!Keep(op, InSpans(a, xs[i]), InSpans(b, xs[i])))
      continue;
    // Rejoins kept neighbours, so the union of [0,5) and [3,8) is one span [0,8), not three.
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.emplace_back(xs[i], xs[i + 1]);
  }
  return out;
}

// The spans of the band holding row y, or none.
const std::vector<Span>* SpansAt(const std::vector<Band>& bands, int y) {
  auto it = std::upper_bound(bands.begin(), bands.end(), y,
                             [](int v, const Band& b) { return v < b.top; });
  if (it == bands.begin())
    return nullptr;
  --it;
  return y < it->bottom ? &it->spans : nullptr;
}

// The vertical counterpart of CombineSpans: between neighbouring band edges neither input changes,
// so the top row of a slice speaks for all its rows.
std::vector<Rect> Combine(const std::vector<Rect>& ra, const std::vector<Rect>& rb, Op op) {
  std::vector<Band> a = ToBands(ra);
  std::vector<Band> b = ToBands(rb);
  std::vector<int> ys;
  for (const Band& x : a)
    ys.insert(ys.end(), {x.top, x.bottom});
  for (const Band& x : b)
    ys.insert(ys.end(), {x.top, x.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Stands in for an input without a band at this row: a subtraction then keeps the spans of a, an
  // intersection yields none.
  static const std::vector<Span> kNone;
  std::vector<Band> out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<Span>* sa = SpansAt(a, ys[i]);
    const std::vector<Span>* sb = SpansAt(b, ys[i]);
    if (!sa && !sb)
      continue;
    AppendBand(out, ys[i], ys[i + 1], CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, op));
  }
  return FromBands(out);
}

}  // namespace

Region Region::FromRect(const Rect& rect) {
  Region r;
  if (!rect.IsEmpty())
    r.rects_.push_back(rect);
  return r;
}

// Overlapping input in any order is fine. For {0,0,10,10} and {5,5,15,15} the slices are rows 0-5
// with [0,10), 5-10 with [0,15) and 10-15 with [5,15).
Region Region::FromRects(const std::vector<Rect>& rects) {
  // Sweep from the top: the rectangles crossing each horizontal slice are the active ones.
  std::vector<Rect> sorted;
  sorted.reserve(rects.size());
  for (const Rect& r : rects)
    if (!r.IsEmpty())
      sorted.push_back(r);
  std::sort(sorted.begin(), sorted.end(),
            [](const Rect& a, const Rect& b) { return a.top < b.top; });
  std::vector<int> ys;
  ys.reserve(sorted.size() * 2);
  for (const Rect& r : sorted)
    ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Band> bands;
  std::vector<Rect> active;
  size_t next = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int y = ys[i];
    std::erase_if(active, [y](const Rect& r) { return r.bottom <= y; });
    // Each top is also a cut in ys, so a rectangle joins exactly at its first row.
    while (next < sorted.size() && sorted[next].top <= y)
      active.push_back(sorted[next++]);
    std::vector<Span> spans;
    spans.reserve(active.size());
    for (const Rect& r : active)
      spans.emplace_back(r.left, r.right);
    AppendBand(bands, y, ys[i + 1], Normalize(std::move(spans)));
  }
  Region out;
  out.rects_ = FromBands(bands);
  return out;
}

Region Region::FromRoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight) {
  if (rect.IsEmpty())
    return {};
  // The ellipse sizes are full diameters, limited to the rectangle and halved into radii.
  const double rx = std::clamp(ellipseWidth, 0, rect.Width()) / 2.0;
  const double ry = std::clamp(ellipseHeight, 0, rect.Height()) / 2.0;
  if (rx < 1 || ry < 1)
    return FromRect(rect);
  std::vector<Band> bands;
  for (int y = rect.top; y < rect.bottom; ++y) {
    // Distance of the row's centre from the corner ellipses' centre line, if in a corner.
    const double cy = y + 0.5;
    double dy = 0;
    if (cy < rect.top + ry)
      dy = rect.top + ry - cy;
    else if (cy > rect.bottom - ry)
      dy = cy - (rect.bottom - ry);
    int inset = 0;
    if (dy > 0) {
      const double t = std::min(1.0, dy / ry);
      // With radii of 5, the top row's centre gives dy = 4.5 and t = 0.9, so the inset is 5 - 5 *
      // 0.436 = 2.82, rounded to 3.
      inset = int(std::lround(rx - rx * std::sqrt(1.0 - t * t)));
    }
    AppendBand(bands, y, y + 1, {{rect.left + inset, rect.right - inset}});
  }
  Region out;
  out.rects_ = FromBands(bands);
  return out;
}

// Alpha must exceed the threshold, so 0 takes in every pixel that is not fully clear. Each run
// extends as far as it can, which leaves the spans sorted and apart without Normalize.
Region Region::FromAlpha(const Surface& surface, int threshold) {
  std::vector<Band> bands;
  for (int y = 0; y < surface.Height(); ++y) {
    const uint32_t* row = surface.Row(y);
    std::vector<Span> spans;
    int x = 0;
    const int w = surface.Width();
    while (x < w) {
      while (x < w && AlphaOf(row[x]) <= threshold)
        ++x;
      if (x >= w)
        break;
      const int start = x;
      while (x < w && AlphaOf(row[x]) > threshold)
        ++x;
      spans.emplace_back(start, x);
    }
    AppendBand(bands, y, y + 1, std::move(spans));
  }
  Region out;
  out.rects_ = FromBands(bands);
  return out;
}

bool Region::Contains(Point p) const {
  // Rectangles are sorted by top then left; find the band, then the span.
  auto it = std::upper_bound(rects_.begin(), rects_.end(), p.y,
                             [](int v, const Rect& r) { return v < r.top; });
  // Starts at the rightmost rectangle of the last band whose top is not below p and walks left.
  // With [0,4) and [6,9) in the band and p.x = 5, the second misses and the first ends the search.
  while (it != rects_.begin()) {
    --it;
    if (p.y >= it->bottom)
      return false;  // the band above p ends before it
    if (it->Contains(p))
      return true;
    if (p.x >= it->right)
      return false;  // spans to the left end before p
  }
  return false;
}

bool Region::Intersects(const Rect& rect) const {
  for (const Rect& r : rects_)
    if (r.Intersects(rect))
      return true;
  return false;
}

Rect Region::Bounds() const {
  Rect b;
  for (const Rect& r : rects_)
    b = b.United(r);
  return b;
}

// A uniform shift keeps the order and the gaps, so the bands need no rebuilding.
Region Region::Translated(int dx, int dy) const {
  Region out = *this;
  for (Rect& r : out.rects_)
    r = r.Translated(dx, dy);
  return out;
}

Region Region::Union(const Region& other) const {
  if (other.IsEmpty())
    return *this;
  if (IsEmpty())
    return other;
  Region out;
  out.rects_ = Combine(rects_, other.rects_, Op::kUnion);
  return out;
}

Region Region::Intersect(const Region& other) const {
  if (IsEmpty() || other.IsEmpty())
    return {};
  Region out;
  out.rects_ = Combine(rects_, other.rects_, Op::kIntersect);
  return out;
}

Region Region::Subtract(const Region& other) const {
  // Covers both nothing to take from and nothing to take away; either way the result equals this
  // region.
  if (IsEmpty() || other.IsEmpty())
    return *this;
  Region out;
  out.rects_ = Combine(rects_, other.rects_, Op::kSubtract);
  return out;
}

}  // namespace platform
