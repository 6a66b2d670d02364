// A picture turned about the middle of its bottom edge: at quarter turns every pixel lands
// whole on the pixel the exact integer rotation gives (reference pixels), the rest of the
// target stays; the device context's origin moves the drawing and its clip bounds cut it;
// transparent pixels leave the background.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gfx/affine_draw.h"

namespace platform {
namespace {

constexpr uint32_t kBackground = 0xFF102030;

// A picture of distinct opaque pixels.
Surface Numbered(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.SetPixel(x, y,
                 0xFF000000u | static_cast<uint32_t>((x * 40 + 20) << 16) |
                     static_cast<uint32_t>((y * 30 + 10) << 8) | 0x80u);
  return s;
}

Surface Filled(int w, int h, uint32_t argb) {
  Surface s(w, h);
  s.Fill(argb);
  return s;
}

// Quarter turns clockwise of a vector, on screen (y down): exact integer arithmetic.
void Quarter(int turns, int& x, int& y) {
  for (int i = 0; i < turns % 4; ++i) {
    const int t = x;
    x = -y;
    y = t;
  }
}

TEST(GfxAffineDrawTest, QuarterTurnsPutEveryPixelOnItsReferencePixel) {
  const int w = 4, h = 6;
  const Surface picture = Numbered(w, h);
  const int cx = 20, cy = 20;
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    Surface target = Filled(40, 40, kBackground);
    DeviceContext dc(target);
    DrawPictureAffine(dc, picture, TurnedAbout({double(cx), double(cy)}, {w, h}, 90.0 * turns));
    // Each pixel's centre, doubled to stay whole: local (2u + 1 - w, 2v + 1 - 2h) about the
    // bottom middle, turned, then back to the target's pixel.
    Surface expected = Filled(40, 40, kBackground);
    for (int v = 0; v < h; ++v) {
      for (int u = 0; u < w; ++u) {
        int x = 2 * u + 1 - w, y = 2 * v + 1 - 2 * h;
        Quarter(turns, x, y);
        // x and y stay odd, so the halves are whole.
        expected.SetPixel(cx + (x - 1) / 2, cy + (y - 1) / 2, picture.PixelAt(u, v));
      }
    }
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (target.PixelAt(x, y) != expected.PixelAt(x, y) && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << target.PixelAt(x, y)
                        << " expected " << expected.PixelAt(x, y);
  }
}

TEST(GfxAffineDrawTest, TheOriginMovesItTheClipCutsItTransparencyKeepsTheBackground) {
  Surface picture = Filled(4, 4, 0xFFFF0000);
  picture.SetPixel(1, 1, 0);  // transparent
  Surface target = Filled(20, 20, kBackground);
  DeviceContext dc(target);
  dc.SetViewportOrigin({5, 5});
  dc.ClipRect({0, 0, 3, 10});  // logical: the picture's left three columns
  DrawPictureAffine(dc, picture, TurnedAbout({2, 4}, {4, 4}, 0));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int u = x - 5, v = y - 5;  // the picture's pixel at this target pixel
      const bool drawn = u >= 0 && u < 3 && v >= 0 && v < 4 && !(u == 1 && v == 1);
      EXPECT_EQ(target.PixelAt(x, y), drawn ? 0xFFFF0000u : kBackground) << x << "," << y;
    }
  }
}

TEST(GfxAffineDrawTest, AnEmptyPictureOrAFlatShapeDrawsNothing) {
  Surface target = Filled(10, 10, kBackground);
  const Surface before = target;
  DeviceContext dc(target);
  DrawPictureAffine(dc, Surface(), TurnedAbout({5, 5}, {0, 0}, 30));
  DrawPictureAffine(dc, Filled(4, 4, 0xFFFFFFFF), {PointF{1, 1}, PointF{5, 5}, PointF{3, 3}});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(target.PixelAt(x, y), before.PixelAt(x, y));
}

}  // namespace
}  // namespace platform
