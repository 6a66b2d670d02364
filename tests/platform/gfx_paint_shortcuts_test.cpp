// The fast paths of drawing give the pixels of the plain ones: cached glyph masks against
// glyph runs drawn directly, opaque pictures copied against pictures blended, and pictures
// drawn row by row in memory against cairo's composite, a colour laid through a mask in
// memory against cairo's mask composite.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/color_channels.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/memory_compositor.h"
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

// A rectangle given right to left and bottom to top clips as its ordered self, on the first
// drawing (the glyph run) and on those composed from the kept masks alike.
TEST(GfxPaintShortcuts, ATextInAnUpsideDownRectangleShowsOnEveryDrawing) {
  const Font font = Font::Create("微软雅黑", 16);
  const Rect upsideDown{200, 45, 20, 5};
  for (bool outlined : {false, true}) {
    SCOPED_TRACE(outlined ? "outlined" : "plain");
    const std::string text = outlined ? "描边 Room 7" : "房间 Room 7";
    const Surface background = Background(300, 60);
    std::vector<Surface> drawn(3, background);
    for (Surface& target : drawn) {
      DeviceContext dc(target);
      const uint32_t format = kTextCenter | kTextVCenter | kTextSingleLine;
      if (outlined)
        dc.DrawOutlinedText(text, font, upsideDown, format, MakeRgb(255, 255, 255),
                            MakeRgb(0, 0, 0));
      else
        dc.DrawText(text, font, upsideDown, format, MakeRgb(255, 255, 255));
    }
    EXPECT_GT(CountDifferences(drawn[0], background), 20) << "the text drew nothing";
    EXPECT_EQ(CountDifferences(drawn[1], drawn[0]), 0);
    EXPECT_EQ(CountDifferences(drawn[2], drawn[0]), 0);
  }
}

// A text wider than a picture can be (a long line pasted into a field) keeps no mask: it
// shows on every drawing, plain and outlined, as at its first.
TEST(GfxPaintShortcuts, ATextWiderThanAMaskCanBeShowsOnEveryDrawing) {
  const Font font = Font::Create("微软雅黑", 16);
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "abcdefghij";
  for (bool outlined : {false, true}) {
    SCOPED_TRACE(outlined ? "outlined" : "plain");
    const Surface background = Background(300, 60);
    std::vector<Surface> drawn(3, background);
    for (Surface& target : drawn) {
      DeviceContext dc(target);
      const Rect rect{2, 5, 100000, 40};
      if (outlined)
        dc.DrawOutlinedText(text, font, rect, kTextSingleLine, MakeRgb(255, 255, 255),
                            MakeRgb(0, 0, 0));
      else
        dc.DrawText(text, font, rect, kTextSingleLine, MakeRgb(255, 255, 255));
    }
    EXPECT_GT(CountDifferences(drawn[0], background), 200) << "the text drew nothing";
    EXPECT_EQ(CountDifferences(drawn[1], drawn[0]), 0);
    EXPECT_EQ(CountDifferences(drawn[2], drawn[0]), 0);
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

// A picture with runs of every kind of pixel a row can meet: clear, opaque, partly
// transparent, and (never made by a decoder, but kept as cairo keeps them) colours above
// their alpha, whose sums are capped.
Surface Mixed(int width, int height) {
  Surface s(width, height);
  const int alphas[] = {0, 0, 0, 1, 60, 127, 128, 200, 254, 255, 255, 255, 255};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int a = alphas[(x / 3 + y) % 13];
      s.SetPixel(x, y, Argb(a, (x * 11 + y) % (a + 1), (y * 5) % (a + 1), (x ^ y) % (a + 1)));
    }
  s.SetPixel(5, 1, Argb(10, 200, 90, 255));
  s.SetPixel(6, 1, Argb(200, 255, 255, 255));
  return s;
}

// The picture drawn as cairo draws it: a pattern of the picture, the target rectangle filled
// with OVER (or SOURCE for a copy) inside the clip (surface coordinates).
void CairoDraw(Surface& target, const Region& clip, const Surface& source, const Rect& sourceRect,
               Point at, bool copy) {
  cairo_surface_t* view = CairoView(target);
  cairo_t* cr = cairo_create(view);
  for (const Rect& r : clip.Rects())
    cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
  cairo_clip(cr);
  cairo_surface_t* picture = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(source.Pixels())), CAIRO_FORMAT_ARGB32,
      source.Width(), source.Height(), source.Stride());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, sourceRect.left - at.x, sourceRect.top - at.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  const Rect part = sourceRect.Intersected(source.Bounds());
  cairo_rectangle(cr, at.x + part.left - sourceRect.left, at.y + part.top - sourceRect.top,
                  part.Width(), part.Height());
  cairo_set_operator(cr, copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(picture);
  cairo_destroy(cr);
  cairo_surface_flush(view);
  cairo_surface_destroy(view);
}

TEST(GfxPaintShortcuts, PicturesDrawnRowByRowGiveCairosPixels) {
  Surface opaque(45, 21);
  for (int y = 0; y < opaque.Height(); ++y)
    for (int x = 0; x < opaque.Width(); ++x)
      opaque.SetPixel(x, y, Argb(255, x * 5, y * 9, 255 - x));
  const Surface clear(45, 21);
  const Surface mixed = Mixed(45, 21);
  // A button: opaque inside soft edges, clear corners (rows of 8 and more of each kind).
  Surface button(61, 19);
  for (int y = 0; y < button.Height(); ++y)
    for (int x = 0; x < button.Width(); ++x) {
      const int edge = std::min({x, 60 - x, y, 18 - y});
      const int a = edge >= 4 ? 255 : 60 * edge;
      button.SetPixel(x, y, Argb(a, a * 3 / 4, a / 2, a / 5));
    }
  const Region whole = Region::FromRect({0, 0, 120, 60});
  const Region cut = Region::FromRects({{0, 0, 40, 25}, {47, 5, 120, 12}, {10, 30, 33, 60}});

  struct Case {
    const char* name;
    const Surface* source;
    Rect sourceRect;
    Point at;
    const Region* clip;
    Point origin;
    bool copy;
  };
  // clang-format off
  const Case cases[] = {
      {"opaque", &opaque, opaque.Bounds(), {30, 15}, &whole, {0, 0}, false},
      {"clear", &clear, clear.Bounds(), {30, 15}, &whole, {0, 0}, false},
      {"partly transparent", &mixed, mixed.Bounds(), {31, 17}, &whole, {0, 0}, false},
      {"button", &button, button.Bounds(), {7, 20}, &whole, {0, 0}, false},
      {"clipped to rectangles", &mixed, mixed.Bounds(), {20, 3}, &cut, {0, 0}, false},
      {"button clipped", &button, button.Bounds(), {1, 1}, &cut, {0, 0}, false},
      {"past the target's edges", &mixed, mixed.Bounds(), {-9, 50}, &whole, {0, 0}, false},
      {"past the right edge", &button, button.Bounds(), {90, -4}, &whole, {0, 0}, false},
      {"part of the source", &mixed, {3, 2, 40, 20}, {50, 30}, &whole, {0, 0}, false},
      {"source rectangle past the source", &button, {-5, -3, 70, 25}, {12, 14}, &cut, {0, 0}, false},
      {"viewport origin", &mixed, mixed.Bounds(), {10, 5}, &cut, {17, 9}, false},
      {"copied", &mixed, mixed.Bounds(), {30, 15}, &cut, {0, 0}, true},
      {"clear copied", &clear, {4, 4, 30, 20}, {60, 33}, &whole, {-3, 2}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Surface background = Background(120, 60);
    Surface drawn = background;
    {
      DeviceContext dc(drawn);
      dc.SetViewportOrigin(c.origin);
      dc.ClipRegion(c.clip->Translated(-c.origin.x, -c.origin.y));
      dc.DrawSurface(*c.source, c.sourceRect, c.at, 255,
                     c.copy ? BlitMode::kCopy : BlitMode::kBlend);
    }
    Surface expected = background;
    CairoDraw(expected, *c.clip, *c.source, c.sourceRect,
              Point{c.at.x + c.origin.x, c.at.y + c.origin.y}, c.copy);
    // Every case changes pixels, but a clear picture laid over what is below.
    const bool leavesAll = c.source == &clear && !c.copy;
    EXPECT_EQ(CountDifferences(expected, background) == 0, leavesAll);
    EXPECT_EQ(CountDifferences(drawn, expected), 0);
  }
}

TEST(GfxPaintShortcuts, ColoursLaidThroughMasksGiveCairosPixels) {
  // Runs of sixteen and more of each coverage (clear, full, the edges of rounding) and a
  // stretch where every byte differs, on rows whose lengths leave a remainder.
  const int width = 83, height = 7;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_surface_flush(mask);
  unsigned char* bytes = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const int runs[] = {0, 255, 1, 127, 128, 254};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bytes[y * stride + x] =
          (y + x / 16) % 7 == 6 ? (x * 37 + y * 11) % 256 : runs[(y + x / 16) % 6];
  cairo_surface_mark_dirty(mask);

  struct Case {
    const char* name;
    uint32_t color;  // premultiplied
    int left, top;   // where the mask's first byte falls
  } cases[] = {{"white", Argb(255, 255, 255, 255), 10, 3},
               {"black", Argb(255, 0, 0, 0), 0, 0},
               {"colour", Argb(255, 9, 99, 199), 30, 50},
               {"translucent", Argb(128, 100, 20, 128), 5, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Surface background = Background(120, 60);
    Surface drawn = background;
    MemoryCompositor(drawn).ColorThroughMask(bytes, Size{width, height}, stride,
                                             Point{c.left, c.top}, c.color,
                                             Region::FromRect(drawn.Bounds()), drawn.Bounds());

    Surface expected = background;
    cairo_surface_t* view = CairoView(expected);
    cairo_t* cr = cairo_create(view);
    const double a = AlphaOf(c.color);
    cairo_set_source_rgba(cr, RedOfArgb(c.color) / a, GreenOfArgb(c.color) / a,
                          BlueOfArgb(c.color) / a, a / 255.0);
    cairo_mask_surface(cr, mask, c.left, c.top);
    cairo_destroy(cr);
    cairo_surface_flush(view);
    cairo_surface_destroy(view);

    EXPECT_GT(CountDifferences(expected, background), 100) << "the case draws nothing";
    EXPECT_EQ(CountDifferences(drawn, expected), 0);
  }
  cairo_surface_destroy(mask);
}

}  // namespace
}  // namespace platform
