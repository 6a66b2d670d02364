// The fast paths of drawing give the pixels of the plain ones: cached glyph masks against
// glyph runs drawn directly, and opaque pictures copied against pictures blended.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/color_channels.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/text_engine.h"

namespace platform {
namespace {

// A background with every kind of pixel text and pictures meet: opaque colours, half
// transparent and clear areas.
Surface Background(int width, int height) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int a = x < width / 3 ? 255 : x < 2 * width / 3 ? 128 : 0;
      s.SetPixel(x, y, Argb(a, (x * 7) % (a + 1), (y * 13) % (a + 1), ((x ^ y) * 3) % (a + 1)));
    }
  return s;
}

cairo_surface_t* CairoView(Surface& s) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(s.Pixels()),
                                             CAIRO_FORMAT_ARGB32, s.Width(), s.Height(),
                                             s.Stride());
}

int CountDifferences(const Surface& a, const Surface& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      n += a.PixelAt(x, y) != b.PixelAt(x, y);
  return n;
}

struct TextCase {
  const char* name;
  Rect rect;  // also the clip of the text
  Font font;
  std::string text;  // GBK
  ColorRef color;
};

TEST(GfxPaintShortcuts, CachedGlyphMasksGiveThePixelsOfTheGlyphRun) {
  // clang-format off
  const std::vector<TextCase> cases = {
      {"chinese", {4, 3, 290, 40}, Font::Create("微软雅黑", 16), "欢迎来到游戏中心 Room 12",
       MakeRgb(255, 255, 255)},
      {"small", {30, 10, 280, 30}, Font::Create("宋体", -12), "金币 100,000 在线人数：",
       MakeRgb(20, 200, 90)},
      {"bold italic", {0, 0, 300, 50}, Font::Create("微软雅黑", 20, 700, true), "VIP Level 20 斗地主",
       MakeRgb(250, 0, 0)},
      {"underlined prefix", {10, 5, 200, 40}, Font::Create("宋体", 14, kFontWeightNormal, false, true),
       "&File && 帐号", MakeRgb(0, 0, 0)},
      {"clipped", {50, 10, 130, 25}, Font::Create("微软雅黑", 24), "您的帐号已登录",
       MakeRgb(9, 99, 199)},
      {"two lines", {100, 0, 300, 60}, Font::Create("宋体", 12), "第一行\r\nsecond line",
       MakeRgb(128, 128, 128)},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Font& font = c.font;
    const Surface background = Background(300, 60);

    // Three times through the drawing context: a glyph run, then the mask made, then the
    // mask reused.
    std::vector<Surface> drawn(3, background);
    for (Surface& target : drawn) {
      DeviceContext dc(target);
      dc.DrawText(c.text, font, c.rect, kTextLeft, c.color);
    }

    // The glyph run itself, as pango draws it, with the same layout, clip and colour.
    Surface direct = background;
    {
      text_engine::LayoutRequest request;
      request.font = font.Impl();
      request.gbkText = c.text;
      request.prefixes = true;
      auto lock = text_engine::Lock();
      PangoLayout* layout = text_engine::GetLayout(request);
      cairo_surface_t* view = CairoView(direct);
      cairo_t* cr = cairo_create(view);
      cairo_rectangle(cr, c.rect.left, c.rect.top, c.rect.Width(), c.rect.Height());
      cairo_clip(cr);
      cairo_set_source_rgba(cr, RedOf(c.color) / 255.0, GreenOf(c.color) / 255.0,
                            BlueOf(c.color) / 255.0, 1.0);
      cairo_move_to(cr, c.rect.left, c.rect.top);
      pango_cairo_show_layout(cr, layout);
      cairo_destroy(cr);
      cairo_surface_flush(view);
      cairo_surface_destroy(view);
    }
    EXPECT_GT(CountDifferences(direct, background), 20) << "the text drew nothing";
    for (const Surface& target : drawn)
      EXPECT_EQ(CountDifferences(target, direct), 0);
  }
}

// out = source + below * (255 - source alpha) / 255, rounded as pixman rounds.
uint32_t Over(uint32_t source, uint32_t below) {
  const uint32_t keep = 255 - uint32_t(AlphaOf(source));
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t t = ((below >> shift) & 0xFF) * keep + 0x80;
    t = (t + (t >> 8)) >> 8;
    out |= std::min<uint32_t>(255, ((source >> shift) & 0xFF) + t) << shift;
  }
  return out;
}

TEST(GfxPaintShortcuts, PicturesDrawnAtFullStrengthGiveTheBlendedPixels) {
  Surface opaque(80, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      opaque.SetPixel(x, y, Argb(255, x * 3, y * 6, 200 - x));
  Surface oneClearPixel = opaque;
  oneClearPixel.SetPixel(20, 10, Argb(0, 0, 0, 0));
  // Opaque when first drawn, then half transparent: what was learnt about it is forgotten.
  Surface changedLater = opaque;
  ASSERT_TRUE(changedLater.IsOpaque());
  {
    DeviceContext dc(changedLater);
    dc.FillArgb(Rect{10, 10, 30, 20}, Argb(128, 64, 0, 0));
  }
  Surface drawnOnLater = opaque;
  ASSERT_TRUE(drawnOnLater.IsOpaque());
  {
    DeviceContext dc(drawnOnLater);
    dc.DrawSurface(oneClearPixel, oneClearPixel.Bounds(), Point{-20, -10}, 255, BlitMode::kCopy);
  }

  struct Case {
    const char* name;
    const Surface* source;
    bool opaque;
  } cases[] = {{"opaque", &opaque, true},
               {"one clear pixel", &oneClearPixel, false},
               {"made translucent", &changedLater, false},
               {"drawn on", &drawnOnLater, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.source->IsOpaque(), c.opaque);
    const Surface background = Background(120, 60);
    Surface target = background;
    {
      DeviceContext dc(target);
      dc.ClipRect(Rect{0, 0, 100, 50});  // cuts the picture's right and bottom edges
      dc.DrawSurface(*c.source, c.source->Bounds(), Point{30, 15});
    }
    int blended = 0;
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) {
        const bool covered = x >= 30 && x < 100 && y >= 15 && y < 50;
        const uint32_t below = background.PixelAt(x, y);
        const uint32_t expected = covered ? Over(c.source->PixelAt(x - 30, y - 15), below) : below;
        ASSERT_EQ(target.PixelAt(x, y), expected) << x << "," << y;
        blended += covered && expected != c.source->PixelAt(x - 30, y - 15);
      }
    EXPECT_EQ(blended > 0, !c.opaque);
  }
}

}  // namespace
}  // namespace platform
