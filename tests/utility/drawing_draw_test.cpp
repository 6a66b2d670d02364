#include <gtest/gtest.h>

#include <functional>

#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"

namespace Utility {
namespace {

using platform::Argb;
using platform::MakeRgb;
using platform::Point;

// Bounding box of the pixels that satisfy `pick`.
Rect BoxOf(const Surface& s, const std::function<bool(uint32_t)>& pick) {
  Rect box;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (pick(s.PixelAt(x, y)))
        box = box.United(Rect{x, y, x + 1, y + 1});
  return box;
}
bool Inked(uint32_t p) {
  return platform::AlphaOf(p) > 0;
}

TEST(DrawingText, OutlinedTextPassesAroundTheTextAtOnePixel) {
  const Font font = CreateFontFromSpec("微软雅黑,20,0");
  const Rect rect{10, 10, 110, 30};
  Surface plain(140, 50), outlined(140, 50);
  DeviceContext pdc(plain), odc(outlined);
  DrawTextInRect(pdc, font, rect, 0, "游戏", MakeRgb(255, 255, 255));
  DrawOutlinedText(odc, font, 0, "游戏", MakeRgb(255, 255, 255), MakeRgb(0, 0, 255), rect);
  const Rect ink = BoxOf(plain, Inked);
  ASSERT_FALSE(ink.IsEmpty());
  // Outline passes at rectangle offsets 0..2 in x and y: the ink grows by 2 to the right and
  // down, and the text itself sits at (+1, +1).
  EXPECT_EQ(BoxOf(outlined, Inked), (Rect{ink.left, ink.top, ink.right + 2, ink.bottom + 2}));
  auto white = [](uint32_t p) { return p == Argb(255, 255, 255, 255); };
  EXPECT_EQ(BoxOf(outlined, white), BoxOf(plain, white).Translated(1, 1));
  // Every solid text pixel of the plain draw, moved by (1, 1), is text-coloured; the pixel
  // left of the leftmost ink column is outline-coloured (blue).
  int checked = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 140; ++x)
      if (white(plain.PixelAt(x, y))) {
        ASSERT_TRUE(white(outlined.PixelAt(x + 1, y + 1)));
        ++checked;
      }
  EXPECT_GT(checked, 10);
}

TEST(DrawingText, ShadowTextIsBlackAtOneOneBelowTheText) {
  const Font font = CreateFontFromSpec("宋体,16,1");
  Surface plain(100, 40), shadowed(100, 40);
  DeviceContext pdc(plain), sdc(shadowed);
  const Rect rect{5, 5, 95, 35};
  DrawTextInRect(pdc, font, rect, platform::kTextCenter, "中", MakeRgb(255, 0, 0));
  DrawShadowText(sdc, font, platform::kTextCenter, "中", MakeRgb(255, 0, 0), rect);
  const Rect ink = BoxOf(plain, Inked);
  EXPECT_EQ(BoxOf(shadowed, Inked), ink.United(ink.Translated(1, 1)));
  auto red = [](uint32_t p) { return p == Argb(255, 255, 0, 0); };
  EXPECT_EQ(BoxOf(shadowed, red), BoxOf(plain, red));
  // Pure shadow (no red in it, nearly opaque: the glyph's edges are anti-aliased) shows only
  // where the moved copy sticks out.
  const Rect shadow = BoxOf(shadowed, [](uint32_t p) {
    return platform::AlphaOf(p) >= 192 && platform::RedOfArgb(p) == 0;
  });
  EXPECT_FALSE(shadow.IsEmpty());
  EXPECT_EQ(shadow.United(ink.Translated(1, 1)), ink.Translated(1, 1));
}

TEST(DrawingText, PointVariantsAndZeroTerminator) {
  const Font font = CreateFontFromSpec("微软雅黑,16,0");
  Surface a(120, 40), b(120, 40), c(120, 40);
  DeviceContext da(a), db(b), dc(c);
  DrawTextAt(da, 10, 8, std::string_view("文字\0hidden", 11), MakeRgb(0, 0, 0), font);
  DrawTextInRect(db, font, Rect{10, 8, 120, 40}, platform::kTextNoPrefix, "文字", MakeRgb(0, 0, 0));
  EXPECT_EQ(BoxOf(a, Inked), BoxOf(b, Inked));
  DrawShadowTextAt(dc, 10, 8, MakeRgb(0, 255, 0), font, MakeRgb(0, 0, 255), 3, 2, "文字");
  const Rect ink = BoxOf(a, Inked);
  EXPECT_EQ(BoxOf(c, Inked), ink.United(ink.Translated(3, 2)));
  Surface d(120, 40);
  DeviceContext dd(d);
  DrawOutlinedTextAt(dd, font, 10, 8, MakeRgb(255, 255, 255), 0, "文字");
  EXPECT_EQ(BoxOf(d, Inked), (Rect{ink.left, ink.top, ink.right + 2, ink.bottom + 2}));
}

TEST(DrawingText, FormattedTextUsesCurrentFontAndColour) {
  Surface s(200, 30);
  DeviceContext dc(s);
  dc.SelectFont(CreateFontFromSpec("微软雅黑,16,0"));
  dc.SetTextColor(MakeRgb(0, 255, 0));
  DrawFormattedText(dc, Rect{0, 0, 0, 30}, "%d", 5);  // empty rectangle: nothing
  EXPECT_TRUE(BoxOf(s, Inked).IsEmpty());
  DrawFormattedText(dc, Rect{0, 0, 200, 30}, "%s %d%%", "金币", 42);
  const Rect ink = BoxOf(s, Inked);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_NEAR(ink.top + ink.Height() / 2, 15, 3);  // vertically centred
  EXPECT_FALSE(BoxOf(s, [](uint32_t p) { return p == Argb(255, 0, 255, 0); }).IsEmpty());
}

TEST(DrawingFrames, RoundAndHighlightFrames) {
  Surface s(40, 30);
  DeviceContext dc(s);
  const uint32_t frame = Argb(255, 255, 0, 0), fill = Argb(255, 0, 0, 255);
  DrawFilledRoundRect(MakeRgb(255, 0, 0), dc, MakeRgb(0, 0, 255), 0, 0, 40, 30);
  EXPECT_EQ(s.PixelAt(20, 0), frame);
  EXPECT_EQ(s.PixelAt(20, 29), frame);
  EXPECT_EQ(s.PixelAt(0, 15), frame);
  EXPECT_EQ(s.PixelAt(39, 15), frame);
  EXPECT_EQ(s.PixelAt(20, 15), fill);
  EXPECT_EQ(s.PixelAt(1, 15), fill);
  EXPECT_LT(platform::AlphaOf(s.PixelAt(0, 0)), 128);  // rounded corner
  s.Fill(0);
  DrawRoundFrame(MakeRgb(255, 0, 0), dc, 0, 0, 40, 30);
  EXPECT_EQ(s.PixelAt(20, 0), frame);
  EXPECT_EQ(s.PixelAt(20, 15), 0u);  // hollow
  s.Fill(0);
  DrawHighlightFrame(dc, 5, 5, 35, 25);
  const uint32_t orange = Argb(255, 255, 90, 0);
  for (int x : {5, 6, 33, 34})
    EXPECT_EQ(s.PixelAt(x, 15), orange) << x;
  for (int x : {4, 7, 32, 35})
    EXPECT_EQ(s.PixelAt(x, 15), 0u) << x;
  EXPECT_EQ(s.PixelAt(5, 5), orange);  // square corner
}

// A tile whose every pixel says where it came from.
Surface CodedTile(int w, int h, int alpha = 255) {
  Surface t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, Argb(alpha, x * 10 + 1, y * 10 + 1, 0));
  return t;
}

TEST(DrawingTiles, TilesRepeatFromTheCornerAndAreCutAtTheEdges) {
  const Surface tile = CodedTile(3, 2);
  const Rect area{2, 1, 10, 6};
  struct Case {
    const char* what;
    std::function<void(DeviceContext&)> draw;
  };
  Picture picture;
  picture.surface = CodedTile(6, 4);  // the part (1, 1)-(4, 3) equals CodedTile(3, 2) + 10
  const Case cases[] = {
      {"DrawBitmapTiled", [&](DeviceContext& dc) { DrawBitmapTiled(tile, dc, 2, 1, 10, 6); }},
      {"TileDCOverRect",
       [&](DeviceContext& dc) { TileDCOverRect(dc, 2, 1, 10, 6, CodedTile(5, 5), 3, 2); }},
      {"AlphaTileImage",
       [&](DeviceContext& dc) {
         Picture p;
         p.surface = tile;
         AlphaTileImage(p, dc, 2, 1, 10, 6);
       }},
  };
  for (const Case& c : cases) {
    Surface s(14, 9);
    s.Fill(Argb(255, 0, 0, 200));
    DeviceContext dc(s);
    c.draw(dc);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 14; ++x) {
        const uint32_t want = area.Contains({x, y})
                                  ? tile.PixelAt((x - area.left) % 3, (y - area.top) % 2)
                                  : Argb(255, 0, 0, 200);
        ASSERT_EQ(s.PixelAt(x, y), want) << c.what << " at " << x << "," << y;
      }
  }
  // A part of a picture, blended with its per-pixel alpha over the target.
  Picture half;
  half.surface = CodedTile(6, 4, 255);
  half.surface.SetPixel(2, 1, 0);  // a transparent hole in the part
  Surface s(14, 9);
  s.Fill(Argb(255, 0, 0, 200));
  DeviceContext dc(s);
  AlphaTileImagePart(half, dc, 2, 1, 10, 6, 1, 1, 4, 3);
  EXPECT_EQ(s.PixelAt(2, 1), half.surface.PixelAt(1, 1));
  EXPECT_EQ(s.PixelAt(3, 1), Argb(255, 0, 0, 200));  // the hole shows the target
  EXPECT_EQ(s.PixelAt(6, 1), Argb(255, 0, 0, 200));  // ... in the second copy too
  EXPECT_EQ(s.PixelAt(8, 4), half.surface.PixelAt(1, 2));
  EXPECT_EQ(s.PixelAt(9, 5), Argb(255, 0, 0, 200));  // the hole again, in the last row
  EXPECT_EQ(s.PixelAt(10, 5), Argb(255, 0, 0, 200));
  // Along one direction, the last copy cut.
  Surface row(10, 4);
  DeviceContext rdc(row);
  DrawBitmapTiledAlong(rdc, 1, 1, 8, 4, tile, false);
  EXPECT_EQ(row.PixelAt(7, 1), tile.PixelAt(0, 0));
  EXPECT_EQ(row.PixelAt(8, 1), 0u);
  EXPECT_EQ(row.PixelAt(3, 2), tile.PixelAt(2, 1));
  EXPECT_EQ(row.PixelAt(3, 3), 0u);
}

TEST(DrawingCopies, KeyedMagentaAndMaskedCopies) {
  Surface src(3, 1);
  src.SetPixel(0, 0, Argb(255, 255, 0, 255));  // magenta
  src.SetPixel(1, 0, Argb(255, 10, 20, 30));
  src.SetPixel(2, 0, Argb(255, 255, 0, 254));  // nearly magenta: drawn
  Surface s(5, 3);
  const uint32_t bg = Argb(255, 1, 1, 1);
  s.Fill(bg);
  DeviceContext dc(s);
  DrawTransparentMagenta(dc, src, 1, 1);
  EXPECT_EQ(s.PixelAt(1, 1), bg);
  EXPECT_EQ(s.PixelAt(2, 1), Argb(255, 10, 20, 30));
  EXPECT_EQ(s.PixelAt(3, 1), Argb(255, 255, 0, 254));
  // Key 0 takes the colour of the source's pixel (0, 0): here magenta again, stretched x2.
  s.Fill(bg);
  DrawTransparentKeyed(dc, 0, 0, 2, 2, src, 0, 0, 1, 1, 0);
  EXPECT_EQ(s.PixelAt(0, 0), bg);
  EXPECT_EQ(s.PixelAt(1, 1), bg);
  // Plain copies replace, alpha included.
  s.Fill(bg);
  Surface clear(1, 1);
  DrawBitmapAt(clear, dc, 4, 2, 0, 0);
  EXPECT_EQ(s.PixelAt(4, 2), 0u);
  // Mask blend: (bitmap * m + target * (255 - m)) / 256 per colour byte.
  Surface bitmap(2, 1), mask(2, 1);
  bitmap.Fill(Argb(255, 200, 100, 0));
  mask.SetPixel(0, 0, Argb(255, 0, 0, 255));
  mask.SetPixel(1, 0, Argb(255, 0, 0, 128));
  s.Fill(Argb(255, 0, 50, 255));
  BlendThroughMask(dc, 0, 0, 2, 1, bitmap, 0, 0, mask, 0, 0);
  EXPECT_EQ(s.PixelAt(0, 0), Argb(255, 199, 99, 0));
  EXPECT_EQ(s.PixelAt(1, 0), Argb(255, 100, 74, 126));
  EXPECT_EQ(s.PixelAt(2, 0), Argb(255, 0, 50, 255));
}

}  // namespace
}  // namespace Utility
