/*
 * Checks the region type by asking it about single pixels and comparing each answer with plain
 * rectangle or alpha arithmetic. One helper walks a box of points and holds a region against a
 * predicate; the set operations and the alpha mask are both tested through it. Other tests compare
 * whole regions with ==, which works as a test of shape because equal pixel sets must have equal
 * stored forms. Random input comes from generators with fixed seeds.
 */
#include "platform/gfx/region.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/surface.h"

namespace platform {
namespace {

// Every point of the box is inside `region` exactly when `inside` says so.
template <typename F>
void ExpectCoverage(const Region& region, const Rect& box, F inside) {
  // A failed ASSERT returns from this helper only, so one bad point ends the scan of this region
  // while the calling test carries on.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      ASSERT_EQ(region.Contains({x, y}), inside(Point{x, y})) << "at " << x << "," << y;
}

TEST(GfxRegion, EmptyAndRect) {
  EXPECT_TRUE(Region().IsEmpty());
  // Left equals right, so the rectangle covers no pixel although its height is 4.
  EXPECT_TRUE(Region::FromRect({5, 5, 5, 9}).IsEmpty());
  EXPECT_EQ(Region().Bounds(), Rect{});
  const Region r = Region::FromRect({2, 3, 6, 8});
  EXPECT_EQ(r.Bounds(), (Rect{2, 3, 6, 8}));
  ExpectCoverage(r, {0, 0, 10, 10}, [](Point p) { return Rect{2, 3, 6, 8}.Contains(p); });
  EXPECT_EQ(r.Translated(-2, 1).Bounds(), (Rect{0, 4, 4, 9}));
}

TEST(GfxRegion, SetOperationsMatchPointwiseLogic) {
  std::mt19937 rng(7);
  auto randomRects = [&](int n) {
    std::vector<Rect> rects;
    std::uniform_int_distribution<int> d(0, 30);
    for (int i = 0; i < n; ++i) {
      int x = d(rng), y = d(rng);
      // Halving a draw of 0 or 1 gives a side of 0, so empty rectangles are mixed in. No edge
      // passes 30 + 15 = 45.
      rects.push_back({x, y, x + d(rng) / 2, y + d(rng) / 2});
    }
    return rects;
  };
  auto inAny = [](const std::vector<Rect>& rs, Point p) {
    for (const Rect& r : rs)
      if (r.Contains(p))
        return true;
    return false;
  };
  for (int round = 0; round < 20; ++round) {
    const auto ra = randomRects(6), rb = randomRects(6);
    const Region a = Region::FromRects(ra), b = Region::FromRects(rb);
    // Wider than any rectangle drawn (0 to 45), so stray pixels outside the inputs are caught too.
    const Rect box{-2, -2, 50, 50};
    ExpectCoverage(a, box, [&](Point p) { return inAny(ra, p); });
    ExpectCoverage(a.Union(b), box, [&](Point p) { return inAny(ra, p) || inAny(rb, p); });
    ExpectCoverage(a.Intersect(b), box, [&](Point p) { return inAny(ra, p) && inAny(rb, p); });
    ExpectCoverage(a.Subtract(b), box, [&](Point p) { return inAny(ra, p) && !inAny(rb, p); });
    // One canonical form: the same pixels give equal regions however they are built.
    EXPECT_EQ(a.Subtract(b).Union(a.Intersect(b)), a);
    EXPECT_EQ(a.Union(b), b.Union(a));
  }
}

TEST(GfxRegion, CanonicalFormMergesTouchingPieces) {
  // Bottom edges are exclusive: rows 0-4 and 5-9 touch without overlapping and must join into one
  // rectangle.
  const Region halves = Region::FromRect({0, 0, 10, 5}).Union(Region::FromRect({0, 5, 10, 10}));
  EXPECT_EQ(halves, Region::FromRect({0, 0, 10, 10}));
  EXPECT_EQ(halves.Rects().size(), 1u);
  const Region sides = Region::FromRects({{0, 0, 4, 10}, {4, 0, 10, 10}});
  EXPECT_EQ(sides, Region::FromRect({0, 0, 10, 10}));
  EXPECT_TRUE(Region::FromRect({0, 0, 10, 10}).Subtract(Rect{0, 0, 10, 10}).IsEmpty());
}

TEST(GfxRegion, RoundRectHitTest) {
  const Rect box{10, 20, 50, 44};  // 40 x 24
  const Region r = Region::FromRoundRect(box, 12, 10);
  EXPECT_EQ(r.Bounds(), box);
  // The corners are cut, edges' middles and the centre are inside, nothing outside the box.
  for (Point p : {Point{10, 20}, Point{49, 20}, Point{10, 43}, Point{49, 43}, Point{11, 21}})
    EXPECT_FALSE(r.Contains(p)) << p.x << "," << p.y;
  for (Point p : {Point{30, 20}, Point{30, 43}, Point{10, 32}, Point{49, 32}, Point{30, 32},
                  Point{16, 21}, Point{11, 25}})
    EXPECT_TRUE(r.Contains(p)) << p.x << "," << p.y;
  // Symmetric about both centre lines.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      // The right edge is exclusive, hence the -1: x = 10 mirrors to 10 + 50 - 1 - 10 = 49.
      const Point mx{box.left + box.right - 1 - x, y}, my{x, box.top + box.bottom - 1 - y};
      ASSERT_EQ(r.Contains({x, y}), r.Contains(mx));
      ASSERT_EQ(r.Contains({x, y}), r.Contains(my));
    }
  // Ellipses of 0 or 1 pixel give the plain rectangle; oversized ones are cut to the box.
  EXPECT_EQ(Region::FromRoundRect(box, 0, 0), Region::FromRect(box));
  EXPECT_EQ(Region::FromRoundRect(box, 1, 1), Region::FromRect(box));
  // The box is 40 x 24, so that is the largest ellipse that fits.
  EXPECT_EQ(Region::FromRoundRect(box, 400, 400), Region::FromRoundRect(box, 40, 24));
}

TEST(GfxRegion, FromAlphaTakesPixelsAboveThreshold) {
  Surface s(23, 17);
  std::mt19937 rng(3);
  // Alphas are 0, 40, 80 or 120, so thresholds 40 and 80 meet pixels exactly equal to them, which
  // must stay out, and 200 leaves nothing.
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.SetPixel(x, y, Argb(int(rng() % 4) * 40, 0, 0, 0));
  for (int threshold : {0, 40, 80, 200}) {
    const Region r = Region::FromAlpha(s, threshold);
    ExpectCoverage(r, {-1, -1, 24, 18},
                   [&](Point p) { return AlphaOf(s.PixelAt(p.x, p.y)) > threshold; });
  }
  EXPECT_TRUE(Region::FromAlpha(Surface(5, 5)).IsEmpty());
}

}  // namespace
}  // namespace platform
