/*
 * Draws onto small surfaces through a device context and reads the pixels back, comparing them
 * with values worked out apart from the drawing code. Blends are held to a reference within one
 * step per channel, while shapes, clips and copies are mostly checked exactly, many of them pixel
 * by pixel against a rectangle. Rectangles are half open: the right and bottom edges lie outside.
 * No state is shared between tests, and an expected 0 outside a drawing relies on the surface
 * being clear beforehand.
 */
#include "platform/gfx/device_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace platform {
namespace {

// Premultiplied "source over" with a constant alpha, channel by channel, from the definition:
// out = src * ca / 255 + dst * (1 - srcAlpha * ca / 255 / 255).
int Over(int s, int d, int srcAlpha, int ca) {
  // With s 100, d 64, srcAlpha 128 and ca 150 this is 58.82 + 64 * (1 - 0.2953) = 103.93, which
  // rounds to 104.
  const double v = s * ca / 255.0 + d * (1.0 - srcAlpha * ca / (255.0 * 255.0));
  return int(v + 0.5);
}

// Compares byte by byte, so that a small difference in one channel cannot pass for a large one in
// the whole value.
void ExpectNear(uint32_t got, uint32_t want, int tolerance, const char* what) {
  const int shifts[] = {24, 16, 8, 0};
  for (int s : shifts)
    EXPECT_LE(std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)), tolerance)
        << what << std::hex << ": got " << got << " want " << want;
}

TEST(GfxDeviceContext, BlendArithmeticAtTheEdges) {
  struct Case {
    uint32_t src;  // premultiplied
    int constantAlpha;
  };
  const uint32_t dsts[] = {Argb(255, 10, 200, 90), Argb(0, 0, 0, 0), Argb(128, 64, 20, 100)};
  // The last two cases sit where rounding matters most: an alpha of 1, and a constant alpha of 1
  // that leaves less than one step of the source (200 / 255 = 0.78).
  const Case cases[] = {
      {Argb(255, 250, 40, 3), 255},  {Argb(255, 250, 40, 3), 150}, {Argb(255, 250, 40, 3), 0},
      {Argb(0, 0, 0, 0), 255},       {Argb(0, 0, 0, 0), 150},      {Argb(128, 100, 50, 25), 255},
      {Argb(128, 100, 50, 25), 150}, {Argb(1, 1, 0, 1), 150},      {Argb(200, 200, 0, 199), 1},
  };
  for (uint32_t dst : dsts) {
    for (const Case& c : cases) {
      Surface target(4, 4);
      target.Fill(dst);
      Surface src(1, 1);
      src.SetPixel(0, 0, c.src);
      {
        DeviceContext dc(target);
        dc.DrawSurface(src, src.Bounds(), Point{1, 2}, c.constantAlpha);
      }
      const int sa = AlphaOf(c.src);
      // Alpha goes through the same formula as the colours, with the source's alpha as its own
      // channel value.
      const uint32_t want = Argb(Over(sa, AlphaOf(dst), sa, c.constantAlpha),
                                 Over(RedOfArgb(c.src), RedOfArgb(dst), sa, c.constantAlpha),
                                 Over(GreenOfArgb(c.src), GreenOfArgb(dst), sa, c.constantAlpha),
                                 Over(BlueOfArgb(c.src), BlueOfArgb(dst), sa, c.constantAlpha));
      // One step of tolerance, because the reference rounds only once, at the end.
      ExpectNear(target.PixelAt(1, 2), want, 1, "blended pixel");
      // Where nothing is laid on, the destination must stay exact; the tolerance above would let
      // it drift by one.
      if (c.constantAlpha == 0 || sa == 0) {
        EXPECT_EQ(target.PixelAt(1, 2), dst);
      }
      if (c.constantAlpha == 255 && sa == 255) {
        EXPECT_EQ(target.PixelAt(1, 2), c.src);
      }
      // The left, right and upper neighbours show that a 1 x 1 source touches one pixel only.
      EXPECT_EQ(target.PixelAt(0, 2), dst);
      EXPECT_EQ(target.PixelAt(2, 2), dst);
      EXPECT_EQ(target.PixelAt(1, 1), dst);
    }
  }
}

TEST(GfxDeviceContext, CopyReplacesPixelsAlphaIncluded) {
  Surface target(3, 1);
  target.Fill(Argb(255, 9, 9, 9));
  Surface src(2, 1);
  src.SetPixel(0, 0, Argb(0, 0, 0, 0));
  src.SetPixel(1, 0, Argb(100, 50, 40, 30));
  DeviceContext dc(target);
  // A copy carries the clear pixel over as well, so opaque grey becomes 0; a blend would have left
  // the grey.
  dc.DrawSurface(src, src.Bounds(), Point{1, 0}, 255, BlitMode::kCopy);
  EXPECT_EQ(target.PixelAt(0, 0), Argb(255, 9, 9, 9));
  EXPECT_EQ(target.PixelAt(1, 0), 0u);
  EXPECT_EQ(target.PixelAt(2, 0), Argb(100, 50, 40, 30));
}

TEST(GfxDeviceContext, SourceRectAndStretch) {
  // A strip of four 2 x 2 cells coloured 1..4; drawing cell 2 shows only cell 2.
  Surface strip(8, 2);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 2; ++y)
      strip.SetPixel(x, y, Argb(255, 10 * (x / 2 + 1), 0, 0));
  Surface target(20, 20);
  DeviceContext dc(target);
  // Cells count from 0 here: columns 4 and 5 give 10 * (4 / 2 + 1) = 30.
  dc.DrawSurface(strip, Rect::FromXYWH(4, 0, 2, 2), Point{3, 3});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(target.PixelAt(x, y),
                (Rect{3, 3, 5, 5}.Contains({x, y}) ? Argb(255, 30, 0, 0) : 0u));
  // Stretched: a one-colour cell fills the whole target rectangle and nothing else, with no
  // bleeding from the neighbouring cells.
  target.Fill(0);
  // 2 x 2 grows to 11 x 13, no whole multiple, so a filter reading past the source rectangle would
  // mix in the neighbours' 10 or 30.
  dc.DrawSurface(strip, Rect::FromXYWH(2, 0, 2, 2), Rect{5, 6, 16, 19});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(target.PixelAt(x, y),
                (Rect{5, 6, 16, 19}.Contains({x, y}) ? Argb(255, 20, 0, 0) : 0u))
          << x << "," << y;
  // A source rectangle hanging over the source's edge draws only the part that exists.
  target.Fill(0);
  // Only columns 6 and 7 and rows 0 and 1 exist. They keep their offset within the source
  // rectangle, so the missing row -1 leaves target row 0 empty and the part lands on (0,1)-(2,3).
  dc.DrawSurface(strip, Rect{6, -1, 10, 2}, Point{0, 0});
  EXPECT_EQ(target.PixelAt(0, 1), Argb(255, 40, 0, 0));
  EXPECT_EQ(target.PixelAt(1, 2), Argb(255, 40, 0, 0));
  EXPECT_EQ(target.PixelAt(0, 0), 0u);
  EXPECT_EQ(target.PixelAt(2, 1), 0u);
}

TEST(GfxDeviceContext, ClipOriginSaveRestore) {
  Surface target(30, 30);
  DeviceContext dc(target);
  const uint32_t red = Argb(255, 255, 0, 0);
  dc.Save();
  dc.SetViewportOrigin({10, 5});
  dc.ClipRect({0, 0, 10, 10});  // surface (10,5)-(20,15)
  EXPECT_EQ(dc.ClipBounds(), (Rect{0, 0, 10, 10}));
  dc.ClipRegion(Region::FromRect({-5, 2, 5, 20}));  // narrows to logical (0,2)-(5,10)
  EXPECT_EQ(dc.ClipBounds(), (Rect{0, 2, 5, 10}));
  // Inside the first clip but right of the narrowed one, which ends at x = 5.
  EXPECT_FALSE(dc.IsVisible({6, 0, 9, 9}));
  // The fill is far larger than the clip, so what shows is the clip itself: logical (0,2)-(5,10)
  // moved by (10,5).
  dc.FillRect({-100, -100, 100, 100}, MakeRgb(255, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(target.PixelAt(x, y), (Rect{10, 7, 15, 15}.Contains({x, y}) ? red : 0u));
  // Brings back both the origin and the clip; with either left over, the next fill would miss
  // pixel (0,0).
  dc.Restore();
  EXPECT_EQ(dc.ViewportOrigin(), (Point{0, 0}));
  EXPECT_EQ(dc.ClipBounds(), target.Bounds());
  dc.FillRect({0, 0, 1, 1}, MakeRgb(0, 0, 255));
  EXPECT_EQ(target.PixelAt(0, 0), Argb(255, 0, 0, 255));
  // A round-rectangle clip keeps the corners.
  target.Fill(0);
  dc.Save();
  dc.ClipRegion(Region::FromRoundRect({0, 0, 30, 30}, 16, 16));
  dc.FillArgb({0, 0, 30, 30}, red);
  dc.Restore();
  EXPECT_EQ(target.PixelAt(0, 0), 0u);
  EXPECT_EQ(target.PixelAt(29, 29), 0u);
  EXPECT_EQ(target.PixelAt(15, 0), red);
  EXPECT_EQ(target.PixelAt(15, 15), red);
}

TEST(GfxDeviceContext, FillsFramesAndLines) {
  Surface target(12, 12);
  DeviceContext dc(target);
  const uint32_t white = Argb(255, 255, 255, 255);
  // The thickness of 2 grows inwards, leaving (3,3)-(9,9) empty.
  dc.FrameRect({1, 1, 11, 11}, MakeRgb(255, 255, 255), 2);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool frame = Rect{1, 1, 11, 11}.Contains({x, y}) && !Rect{3, 3, 9, 9}.Contains({x, y});
      ASSERT_EQ(target.PixelAt(x, y), frame ? white : 0u) << x << "," << y;
    }
  // Lines leave out their end point, in either direction.
  target.Fill(0);
  dc.Line({2, 5}, {6, 5}, MakeRgb(255, 255, 255));
  dc.Line({9, 8}, {9, 2}, MakeRgb(255, 255, 255));
  // Row 5 holds x = 2 to 5 of the first line, plus x = 9 where the upward line crosses it.
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(target.PixelAt(x, 5) == white, (x >= 2 && x < 6) || x == 9);
  for (int y = 0; y < 12; ++y)
    EXPECT_EQ(target.PixelAt(9, y) == white, y > 2 && y <= 8) << y;
  // A half-transparent fill blends.
  target.Fill(Argb(255, 0, 0, 0));
  // 200 * 128 / 255 = 100.4 and 100 * 128 / 255 = 50.2; alpha stays 255 over an opaque target.
  dc.FillRect({0, 0, 1, 1}, MakeRgb(200, 100, 0), 128);
  ExpectNear(target.PixelAt(0, 0), Argb(255, 100, 50, 0), 1, "half fill");
  // Rounded rectangle: frame colour on the edge's middle, fill inside, corner untouched.
  target.Fill(0);
  DeviceContext::RoundRectStyle style;
  style.hasFill = true;
  style.fill = MakeRgb(0, 0, 255);
  style.frame = MakeRgb(255, 0, 0);
  dc.RoundRect({0, 0, 12, 12}, 5, 5, style);
  EXPECT_EQ(target.PixelAt(6, 0), Argb(255, 255, 0, 0));
  EXPECT_EQ(target.PixelAt(0, 6), Argb(255, 255, 0, 0));
  EXPECT_EQ(target.PixelAt(11, 6), Argb(255, 255, 0, 0));
  EXPECT_EQ(target.PixelAt(6, 6), Argb(255, 0, 0, 255));
  // The corner may catch part of a soft edge, so less than half coverage is accepted.
  EXPECT_LT(AlphaOf(target.PixelAt(0, 0)), 128);
}

// Shapes may lie anywhere in an int's range (a selection in a field millions of pixels
// long): the part inside the surface is drawn, and nothing far outside shows up inside, which
// the rasterizer's coordinates (about eight million pixels each way) would bring about.
TEST(GfxDeviceContext, ShapesFromFarOutsideDrawOnlyWhatShows) {
  // Both values must stay constant expressions, since lambdas with empty captures read them.
  constexpr int kFar = 12'000'000;
  constexpr int kWrap = 1 << 24;  // one turn of the rasterizer's coordinates
  Surface picture(4, 4);
  picture.Fill(Argb(255, 255, 255, 255));
  const struct {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    Rect painted;  // in the 20 x 20 surface
  } cases[] = {
      {"fill across",
       [](DeviceContext& dc) {
         dc.FillRect({-kFar, 2, kFar, 5}, 0xFFFFFF);
       },
       {0, 2, 20, 5}},
      {"fill from far left",
       [](DeviceContext& dc) {
         dc.FillRect({-kFar, 0, 7, 20}, 0xFFFFFF);
       },
       {0, 0, 7, 20}},
      {"fill to far down",
       [](DeviceContext& dc) {
         dc.FillRect({3, 4, 6, kFar}, 0xFFFFFF);
       },
       {3, 4, 6, 20}},
      {"fill a turn away",
       [](DeviceContext& dc) {
         // Wrapped by one turn, this would show up at (2,2)-(6,8).
         dc.FillRect({kWrap + 2, 2, kWrap + 6, 8}, 0xFFFFFF);
       },
       {}},
      {"caret a turn above",
       [](DeviceContext& dc) {
         dc.FillRect({5, 3 - kWrap, 6, 19 - kWrap}, 0xFFFFFF);
       },
       {}},
      {"fill across, moved origin",
       [](DeviceContext& dc) {
         // The painted rectangle is in surface coordinates, so logical rows 0 and 1 are expected
         // at 4 and 5.
         dc.SetViewportOrigin({4, 4});
         dc.FillRect({-kFar, 0, kFar, 2}, 0xFFFFFF);
       },
       {0, 4, 20, 6}},
      {"frame across",
       [](DeviceContext& dc) {
         // The left, right and bottom edges lie far outside, which leaves only the top edge's
         // single row.
         dc.FrameRect({-kFar, 3, kFar, kFar}, 0xFFFFFF);
       },
       {0, 3, 20, 4}},
      {"line across",
       [](DeviceContext& dc) {
         dc.Line({-kFar, 9}, {kFar, 9}, 0xFFFFFF);
       },
       {0, 9, 20, 10}},
      {"picture a turn away, blended",
       [&](DeviceContext& dc) {
         dc.DrawSurface(picture, picture.Bounds(), Point{kWrap + 3, 3}, 200);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface target(20, 20);
    {
      DeviceContext dc(target);
      c.draw(dc);
    }
    int wrong = 0;
    // Counts missing and stray pixels alike, and reports once per case.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        wrong += (target.PixelAt(x, y) != 0) != c.painted.Contains({x, y});
    EXPECT_EQ(wrong, 0);
  }
}

TEST(GfxDeviceContext, EmptySurfaceDrawsNothing) {
  // There are no pixels to compare: the calls have to return, and the clip has to be empty.
  Surface empty;
  DeviceContext dc(empty);
  dc.FillRect({0, 0, 10, 10}, 0);
  dc.DrawText("x", Font(), Rect{0, 0, 10, 10}, 0, 0);
  EXPECT_TRUE(dc.ClipBounds().IsEmpty());
}

}  // namespace
}  // namespace platform
