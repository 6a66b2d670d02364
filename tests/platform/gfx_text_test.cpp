#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/line_breaks.h"
#include "platform/gfx/text_engine.h"

namespace platform {
namespace {

// The bounding box of every pixel with some alpha; empty when there is none.
Rect InkBox(const Surface& s) {
  Rect box;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (AlphaOf(s.PixelAt(x, y)) > 0)
        box = box.United(Rect{x, y, x + 1, y + 1});
  return box;
}

int InkCount(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      n += AlphaOf(s.PixelAt(x, y)) > 0;
  return n;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.United(outer) == outer;
}

inline constexpr char kChinese[] = "中文测试：欢迎来到游戏中心";  // GBK in the program

TEST(GfxText, FacesResolveToTheCjkFace) {
  for (const char* face : {"微软雅黑", "宋体", "NoSuchFaceAnywhere", ""}) {
    const Font f = Font::Create(face, 16);
    EXPECT_EQ(text_engine::ResolvedFamily(*f.Impl()), text_engine::kFallbackFamily) << face;
  }
}

TEST(GfxText, ShippedFontsConfMatchesBuiltInCopy) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/platform/gfx/fonts.conf", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), text_engine::BuiltInConfig());
}

TEST(GfxText, CjkTextInksOnlyInsideItsRectangle) {
  Surface s(300, 80);
  DeviceContext dc(s);
  const Font font = Font::Create("微软雅黑", 20);
  const Rect rect{10, 10, 290, 40};
  dc.DrawText(kChinese, font, rect, kTextLeft, MakeRgb(255, 0, 0));
  const Rect ink = InkBox(s);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_TRUE(Inside(ink, rect)) << ink.left << "," << ink.top << "," << ink.right << ","
                                 << ink.bottom;
  EXPECT_GT(ink.Width(), 13 * 14);  // thirteen full-width characters of about 15 pixels
  EXPECT_GT(InkCount(s), 400);
  // Red text: every inked pixel is premultiplied pure red, many of them solid.
  int solidRed = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t p = s.PixelAt(x, y);
      ASSERT_TRUE(GreenOfArgb(p) == 0 && BlueOfArgb(p) == 0 && RedOfArgb(p) == AlphaOf(p));
      solidRed += p == Argb(255, 255, 0, 0);
    }
  EXPECT_GT(solidRed, 20);
  // A rectangle too small for the text clips it, unless kTextNoClip.
  s.Fill(0);
  const Rect small{10, 10, 60, 20};
  dc.DrawText(kChinese, font, small, kTextLeft, MakeRgb(0, 0, 0));
  EXPECT_TRUE(Inside(InkBox(s), small));
  s.Fill(0);
  dc.DrawText(kChinese, font, small, kTextLeft | kTextNoClip, MakeRgb(0, 0, 0));
  EXPECT_GT(InkBox(s).right, 100);
}

TEST(GfxText, AlignmentFlags) {
  const Font font = Font::Create("宋体", -14);
  const Rect rect{0, 0, 200, 60};
  struct Case {
    uint32_t format;
    int wantLeft, wantRight;  // -1: not checked
    bool vcentre;
  };
  const Size size = [&] {
    Surface probe(1, 1);
    return DeviceContext(probe).MeasureText("中文ABC", font);
  }();
  const Case cases[] = {
      {kTextLeft | kTextSingleLine, 0, -1, false},
      {kTextRight | kTextSingleLine, -1, 200, false},
      {kTextCenter | kTextSingleLine | kTextVCenter, (200 - size.width) / 2, -1, true},
  };
  for (const Case& c : cases) {
    Surface s(200, 60);
    DeviceContext dc(s);
    dc.DrawText("中文ABC", font, rect, c.format, 0);
    const Rect ink = InkBox(s);
    ASSERT_FALSE(ink.IsEmpty());
    if (c.wantLeft >= 0) {
      EXPECT_NEAR(ink.left, c.wantLeft, 3) << c.format;
    }
    if (c.wantRight >= 0) {
      EXPECT_NEAR(ink.right, c.wantRight, 3) << c.format;
    }
    if (c.vcentre)
      EXPECT_NEAR(ink.top + ink.Height() / 2, 30, 3);
    else
      EXPECT_LT(ink.top, 8);
  }
}

TEST(GfxText, FontHeights) {
  // Negative heights are the em size, positive ones the cell height (ascent + descent).
  EXPECT_DOUBLE_EQ(Font::Create("微软雅黑", -16).PixelSize(), 16);
  Surface probe(1, 1);
  DeviceContext dc(probe);
  for (int h : {12, 16, 20, 24}) {
    const Size line = dc.MeasureText("中文Ag", Font::Create("微软雅黑", h));
    EXPECT_NEAR(line.height, h, 1) << h;
  }
  EXPECT_GT(dc.MeasureText("中文", Font::Create("微软雅黑", 24)).width,
            dc.MeasureText("中文", Font::Create("微软雅黑", 12)).width);
  EXPECT_GT(Font::Create("宋体", 0).PixelSize(), 0);
}

TEST(GfxText, NamedFacesKeepTheirOwnAdvance) {
  // A Windows face the skins name draws its ideographs one em of that face apart, whatever
  // face stands in for it: 微软雅黑's em is 2048/2703 of its cell, 宋体's and 黑体's the whole
  // cell. Ten ideographs are ten ems wide; lines keep the named face's cell height.
  struct Case {
    const char* face;
    int height;
    double em;
  };
  const Case cases[] = {{"微软雅黑", 20, 20 * 2048.0 / 2703.0},
                        {"微软雅黑", 12, 12 * 2048.0 / 2703.0},
                        {"宋体", 14, 14},
                        {"宋体", 12, 12},
                        {"黑体", 16, 16}};
  Surface probe(1, 1);
  DeviceContext dc(probe);
  const std::string ten = "中文中文中文中文中文";
  for (const Case& c : cases) {
    const Font font = Font::Create(c.face, c.height);
    EXPECT_NEAR(font.PixelSize(), c.em, 0.01) << c.face << c.height;
    const Size line = dc.MeasureText(ten, font);
    EXPECT_NEAR(line.width, 10 * c.em, 2) << c.face << c.height;
    EXPECT_NEAR(line.height, c.height, 1) << c.face << c.height;
    // Two lines are two cells high.
    EXPECT_NEAR(dc.MeasureText("中\n文", font, 1000).height, 2 * c.height, 2) << c.face << c.height;
  }
}

TEST(GfxText, WordBreakEllipsisAndCalcRect) {
  Surface s(120, 200);
  DeviceContext dc(s);
  const Font font = Font::Create("微软雅黑", 16);
  const std::string text = std::string(kChinese) + kChinese;
  // Measuring: one line is wide; broken at 100 pixels it is several lines, none wider.
  Rect one{0, 0, 100, 0};
  const int h1 = dc.DrawText(text, font, one, kTextSingleLine | kTextCalcRect, 0);
  EXPECT_GT(one.Width(), 300);
  EXPECT_EQ(one.Height(), h1);
  Rect wrapped{0, 0, 100, 0};
  const int h2 = dc.DrawText(text, font, wrapped, kTextWordBreak | kTextCalcRect, 0);
  EXPECT_GE(h2, 3 * h1);
  EXPECT_LE(wrapped.Width(), 100);
  EXPECT_EQ(InkCount(s), 0) << "measuring draws nothing";
  // Drawn with word break, the ink stays within the width.
  dc.DrawText(text, font, Rect{0, 0, 100, 200}, kTextWordBreak, 0);
  EXPECT_LE(InkBox(s).right, 100);
  EXPECT_GE(InkBox(s).Height(), 2 * h1);
  // The format 0xA834 (single line, end ellipsis ...) keeps one line that ends in "...".
  s.Fill(0);
  const Rect box{0, 0, 100, 30};
  dc.DrawText(text, font, box, 0xA834, 0);
  const Rect ink = InkBox(s);
  EXPECT_LE(ink.bottom - ink.top, h1);
  EXPECT_GT(ink.right, 80);  // the text plus the ellipsis fills the width
  // MeasureText agrees with kTextCalcRect.
  EXPECT_EQ(dc.MeasureText(text, font).width, one.Width());
}

// Chinese text wraps between its words, and after the punctuation that closes a clause where
// that costs no line; never inside a word ("请重新输 / 入": 输入 is one word), unless the width
// holds no whole word. Each text, broken to the width, gives the pixels of its lines broken
// by hand.
TEST(GfxText, WrappedChineseBreaksBetweenWordsAndAfterAClause) {
  constexpr char kFailed[] = "登录失败，请重新输入您的帐号和密码";
  const Font font = Font::Create("微软雅黑", 20);
  Surface probe(4, 4);
  DeviceContext measure(probe);
  auto width = [&](const char* text) { return measure.MeasureText(text, font).width + 2; };
  struct Case {
    const char* name;
    const char* text;
    int width;
    const char* lines;
  } cases[] = {
      {"after the comma, the rest on one line", kFailed, width("请重新输入您的帐号和密码"),
       "登录失败，\n请重新输入您的帐号和密码"},
      {"between words where the rest does not fit a line", kFailed, width("输入您的帐号和密码"),
       "登录失败，请重新\n输入您的帐号和密码"},
      {"in three lines", kFailed, width("请重新输入您的"),
       "登录失败，\n请重新输入您的\n帐号和密码"},
      {"whole on one line", kFailed, width(kFailed), kFailed},
      {"after a list's mark", "请妥善保管您的帐号、密码和手机号码",
       width("请妥善保管您的帐号、密码"), "请妥善保管您的帐号、\n密码和手机号码"},
      {"narrower than a word: between its characters", "输入", width("输"), "输\n入"},
      {"a Latin text at its spaces", "Please sign in again", width("Please sign in"),
       "Please sign in\nagain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](const char* text, uint32_t format) {
      Surface s(c.width + 20, 120);
      DeviceContext dc(s);
      dc.DrawText(text, font, Rect{0, 0, c.width, 120}, format, 0x000000);
      return s;
    };
    const Surface wrapped = draw(c.text, kTextWordBreak | kTextNoPrefix);
    const Surface byHand = draw(c.lines, kTextNoPrefix);
    int differing = 0;
    for (int y = 0; y < wrapped.Height(); ++y)
      for (int x = 0; x < wrapped.Width(); ++x)
        differing += wrapped.PixelAt(x, y) != byHand.PixelAt(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(InkCount(wrapped), 0);
  }
}

// The word dictionary is read for text that wraps, never for a text that fits the width line
// by line, broken by its own line breaks alone: once read, it holds some megabytes of the
// process's memory.
TEST(GfxText, OnlyWrappedTextIsLookedUpInTheWordDictionary) {
  const Font font = Font::Create("微软雅黑", 20);
  Surface s(400, 120);
  DeviceContext dc(s);
  const uint64_t before = text_engine::WordLookups();
  dc.DrawText("字体包更新完成\n请重新进入", font, Rect{0, 0, 400, 120},
              kTextWordBreak | kTextNoPrefix, 0x000000);
  EXPECT_EQ(text_engine::WordLookups(), before) << "two lines of their own, nothing wrapped";
  EXPECT_GT(InkCount(s), 0);
  dc.DrawText("字体包更新完成，请重新进入游戏中心", font, Rect{0, 0, 120, 120},
              kTextWordBreak | kTextNoPrefix, 0x000000);
  EXPECT_EQ(text_engine::WordLookups(), before + 1) << "wrapped at the width";
}

TEST(GfxText, PrefixCharacters) {
  Surface probe(1, 1);
  DeviceContext dc(probe);
  const Font font = Font::Create("宋体", 14);
  auto width = [&](const char* t, uint32_t f) {
    Rect r{0, 0, 500, 0};
    dc.DrawText(t, font, r, f | kTextCalcRect | kTextSingleLine, 0);
    return r.Width();
  };
  EXPECT_EQ(width("&File", 0), width("File", kTextNoPrefix));
  EXPECT_EQ(width("A&&B", 0), width("A&B", kTextNoPrefix));
  EXPECT_GT(width("&File", kTextNoPrefix), width("File", kTextNoPrefix));
}

TEST(GfxText, CurrentFontAndTextColour) {
  Surface a(100, 40), b(100, 40);
  DeviceContext da(a), db(b);
  const Font font = Font::Create("微软雅黑", 20);
  db.SelectFont(font);
  db.SetTextColor(MakeRgb(0, 0, 255));
  da.DrawText("中文", font, Rect{0, 0, 100, 40}, 0, MakeRgb(0, 0, 255));
  Rect r{0, 0, 100, 40};
  db.DrawText("中文", Font(), r, 0);
  EXPECT_EQ(InkBox(a), InkBox(b));
  EXPECT_EQ(InkCount(a), InkCount(b));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Painting threads share the text engine: text drawn on several threads at once comes out as
// it does on one.
TEST(GfxText, ThreadsDrawTextAtOnce) {
  auto paint = [](Surface* s, int round) {
    DeviceContext dc(*s);
    const Font font = Font::Create(round % 2 ? "微软雅黑" : "宋体", 14 + round % 3);
    dc.DrawText(kChinese, font, Rect{0, 0, 240, 30}, kTextSingleLine, MakeRgb(10, 20, 30));
  };
  std::vector<Surface> expected(6, Surface(240, 30));
  for (int r = 0; r < 6; ++r)
    paint(&expected[size_t(r)], r);
  std::vector<std::thread> threads;
  std::vector<std::vector<Surface>> got(4, std::vector<Surface>(6, Surface(240, 30)));
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < 6; ++r)
        paint(&got[size_t(t)][size_t(r)], r);
    });
  for (std::thread& th : threads)
    th.join();
  for (int t = 0; t < 4; ++t)
    for (int r = 0; r < 6; ++r)
      EXPECT_TRUE(std::equal(expected[size_t(r)].Pixels(), expected[size_t(r)].Pixels() + 240 * 30,
                             got[size_t(t)][size_t(r)].Pixels()))
          << t << "/" << r;
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Laid-out texts are cached: a cached layout must never be reused for another font, even one
// created where a freed font used to live, nor for other flags or widths.
TEST(GfxText, LayoutCacheKeepsFontsAndFlagsApart) {
  Surface probe(1, 1);
  DeviceContext dc(probe);
  std::vector<int> widths;
  for (int h : {12, 20, 12, 28, 20}) {
    const Font f = Font::Create("微软雅黑", h);  // freed at the end of each round
    widths.push_back(dc.MeasureText(kChinese, f).width);
  }
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[3]);
  EXPECT_EQ(widths[0], widths[2]);
  EXPECT_EQ(widths[1], widths[4]);
  const Font f = Font::Create("微软雅黑", 16);
  const Size line = dc.MeasureText(kChinese, f);
  EXPECT_GT(dc.MeasureText(kChinese, f, 60).height, line.height);
  EXPECT_EQ(dc.MeasureText(kChinese, f).height, line.height);
  EXPECT_GT(dc.MeasureText(kChinese, f, 30).height, dc.MeasureText(kChinese, f, 60).height);
}

// The largest difference of one channel between two pictures of the same size.
int WorstChannelDifference(const Surface& a, const Surface& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a.PixelAt(x, y) >> shift) & 0xFF) -
                                         int((b.PixelAt(x, y) >> shift) & 0xFF)));
  return worst;
}

TEST(GfxText, AnOutlinedTextIsItsTenPasses) {
  // The outline colour at the nine offsets of the rectangle, then the text at (1, 1), each
  // pass clipped to its own rectangle: composed from one outline mask where no pass is cut
  // (equal up to the rounding of nine blends in one), pass by pass where one is (exactly).
  struct Case {
    const char* what;
    const char* text;
    Rect rect;
    uint32_t format;
    uint32_t background;  // premultiplied; 0 leaves the picture clear
    bool exact;
  } cases[] = {
      {"clear background", kChinese, {10, 10, 290, 40}, kTextLeft, 0, false},
      {"opaque background", "游戏中心", {10, 10, 290, 40}, kTextCenter, 0xFF336699, false},
      {"centred single line",
       "提示",
       {20, 5, 120, 45},
       kTextCenter | kTextVCenter | kTextSingleLine,
       0x80402010,
       false},
      {"no clip",
       "宝箱",
       {40, 20, 40, 20},
       kTextSingleLine | kTextNoPrefix | kTextNoClip,
       0,
       false},
      {"cut by its rectangle", kChinese, {10, 10, 90, 22}, kTextLeft, 0xFF000000, true},
      {"underlined by a prefix", "&A游戏", {10, 10, 200, 40}, 0, 0xFF204060, true},
  };
  const Font font = Font::Create("微软雅黑", 18);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Surface passes(320, 70), composed(320, 70), again(320, 70);
    for (Surface* s : {&passes, &composed, &again})
      s->Fill(c.background);
    DeviceContext pdc(passes), cdc(composed), adc(again);
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j)
        pdc.DrawText(c.text, font, c.rect.Translated(i, j), c.format, MakeRgb(0, 0, 255));
    pdc.DrawText(c.text, font, c.rect.Translated(1, 1), c.format, MakeRgb(255, 255, 0));
    cdc.DrawOutlinedText(c.text, font, c.rect, c.format, MakeRgb(255, 255, 0), MakeRgb(0, 0, 255));
    adc.DrawOutlinedText(c.text, font, c.rect, c.format, MakeRgb(255, 255, 0), MakeRgb(0, 0, 255));
    ASSERT_GT(InkCount(passes), 0);
    EXPECT_LE(WorstChannelDifference(passes, composed), c.exact ? 0 : 2);
    EXPECT_EQ(WorstChannelDifference(composed, again), 0) << "the kept masks draw the same";
  }
}

TEST(GfxText, ATextDrawnAsMeasuredGivesThePixelsOfItsCentredDrawing) {
  // A text measured on one line and drawn in that rectangle: as measured (the measure's own
  // layout) it gives the pixels it gave centred in the rectangle, wrapped at its width or not,
  // in every pass of a shadow (each clipped to its own rectangle) and with an outline. A text
  // with a shortcut marker or a line break keeps the centred format.
  const struct {
    const char* text;
    bool asMeasured;  // drawn with the measure's layout
  } texts[] = {{"ready", true},     {"a very l...", true}, {"会员玩家", true},
               {"自己", true},      {"- 7 -", true},       {"- 12(100-500) -", true},
               {"Wj玩家gy", true},  {"iiiiiii", true},     {"Tom&Jerry", false},
               {"- 3&&4 -", false}, {"two\nlines", false}, {"cr\r", false}};
  const uint32_t centred[] = {kTextCenter, kTextCenter | kTextWordBreak};
  for (const int height : {16, 20, 23}) {
    const Font font = Font::Create("微软雅黑", height);
    for (const auto& [text, expected] : texts) {
      for (const uint32_t old : centred) {
        SCOPED_TRACE(std::string(text) + " at " + std::to_string(height) + ", format " +
                     std::to_string(old));
        Surface blank(200, 60), before(200, 60), after(200, 60);
        for (Surface* s : {&blank, &before, &after})
          s->Fill(0xFF203040);
        DeviceContext bdc(before), adc(after);
        const Size size = adc.MeasureText(text, font);
        ASSERT_GT(size.width, 0);
        const Rect rect = Rect::FromXYWH(7, 9, size.width, size.height);
        const uint32_t asMeasured = AsMeasuredOr(text, old);
        EXPECT_EQ(asMeasured, expected ? kTextAsMeasured : old);
        for (auto [dc, format] : {std::pair{&bdc, old}, std::pair{&adc, asMeasured}}) {
          dc->DrawText(text, font, rect.Translated(1, 1), format, MakeRgb(0, 0, 0));
          dc->DrawText(text, font, rect, format, MakeRgb(250, 250, 250));
          dc->DrawOutlinedText(text, font, rect.Translated(0, 30), format, MakeRgb(255, 255, 0),
                               MakeRgb(0, 0, 255));
        }
        ASSERT_GT(WorstChannelDifference(before, blank), 0) << "something drawn";
        EXPECT_EQ(WorstChannelDifference(before, after), 0);
        if (!expected) {
          // Which the measure's layout would not give.
          Surface measured(200, 60);
          measured.Fill(0xFF203040);
          DeviceContext(measured).DrawText(text, font, rect, kTextAsMeasured,
                                           MakeRgb(250, 250, 250));
          Surface centredOnly(200, 60);
          centredOnly.Fill(0xFF203040);
          DeviceContext(centredOnly).DrawText(text, font, rect, old, MakeRgb(250, 250, 250));
          EXPECT_GT(WorstChannelDifference(measured, centredOnly), 0);
        }
      }
    }
  }
}

// A text whose ink reaches outside its rectangle is cut: the observer hears of it, with where
// its ink lies, whether drawn plain or outlined, on either side; a text that fits, one
// shortened with "...", one broken at words, one drawn unclipped, or one only measured is
// not cut. Without an observer nothing is told.
TEST(GfxText, ATextCutByItsRectangleIsToldToTheObserver) {
  Surface s(400, 60);
  DeviceContext dc(s);
  const Font font = Font::Create("微软雅黑", 18);
  const int width = dc.MeasureText("2026-12-18", font).width;
  std::vector<CutText> told;
  SetCutTextObserver([&](const CutText& t) { told.push_back(t); });
  const Rect narrow{10, 10, 10 + width - 4, 30}, wide{10, 10, 10 + width + 4, 30};
  const struct {
    const char* what;
    Rect rect;
    uint32_t format;
    bool outlined;
    bool cut;
  } cases[] = {
      {"narrower", narrow, kTextLeft, false, true},
      {"narrower, outlined", narrow, kTextRight, true, true},
      {"narrower, one line centred", narrow, kTextCenter | kTextSingleLine, false, true},
      {"wide enough", wide, kTextLeft, false, false},
      {"wide enough, outlined", wide, kTextLeft, true, false},
      {"shortened at its end", narrow, kTextSingleLine | kTextEndEllipsis, false, false},
      {"shortened in its middle", narrow, kTextSingleLine | kTextPathEllipsis, false, false},
      {"broken at words", narrow, kTextWordBreak, false, false},
      {"unclipped", narrow, kTextNoClip, false, false},
      {"measured", narrow, kTextCalcRect, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    if (c.outlined)
      dc.DrawOutlinedText("2026-12-18", font, c.rect, c.format, 0xFFFFFF, 0);
    else
      dc.DrawText("2026-12-18", font, c.rect, c.format, 0);
    ASSERT_EQ(!told.empty(), c.cut);
    if (c.cut) {
      EXPECT_EQ(told.front().gbkText, "2026-12-18");
      EXPECT_EQ(told.front().rect, c.rect);
      const Rect ink = told.front().ink;
      EXPECT_NE(ink.Intersected(c.rect), ink) << "its ink runs out";
      EXPECT_GT(ink.Width(), width - 4);
    }
  }
  SetCutTextObserver({});
  told.clear();
  dc.DrawText("2026-12-18", font, narrow, kTextLeft, 0);
  EXPECT_TRUE(told.empty()) << "no observer";
}

// A path too wide for its rectangle, shortened in its middle, keeps its start and its end:
// its first characters are drawn as a text shortened at its end draws them, and its last
// ones as the end of the path drawn right-aligned, unshortened, draws them.
TEST(GfxText, APathShortenedInItsMiddleKeepsItsStartAndItsEnd) {
  const Font font = Font::Create("微软雅黑", 16);
  const std::string path = "/home/player/games/dromu/build/bin/save/player1";
  const Rect box{0, 0, 150, 24};
  Surface middle(150, 24), end(150, 24), tail(150, 24);
  DeviceContext(middle).DrawText(path, font, box, kTextSingleLine | kTextPathEllipsis, 0);
  DeviceContext(end).DrawText(path, font, box, kTextSingleLine | kTextEndEllipsis, 0);
  DeviceContext(tail).DrawText("player1", font, box, kTextSingleLine | kTextRight, 0);
  ASSERT_GT(InkCount(middle), 0);
  EXPECT_LE(InkBox(middle).right, box.right);
  auto same = [](const Surface& a, const Surface& b, int left, int right) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = left; x < right; ++x)
        if (a.PixelAt(x, y) != b.PixelAt(x, y))
          return false;
    return true;
  };
  EXPECT_TRUE(same(middle, end, 0, 30)) << "the path's start";
  EXPECT_FALSE(same(middle, end, InkBox(tail).left, box.right)) << "not shortened at its end";
  // The path's drawn end against the tail's ink, its right edge put on the path's ink's
  // right edge: the two inks (their solid pixels, not the faint edges of a glyph placed a
  // fraction of a pixel apart) match within a pixel's shift either way.
  const Rect tailInk = InkBox(tail);
  ASSERT_FALSE(tailInk.IsEmpty());
  const int offset = InkBox(middle).right - tailInk.right;
  auto inked = [](const Surface& s, int x, int y) {
    return x >= 0 && x < s.Width() && AlphaOf(s.PixelAt(x, y)) > 96;
  };
  int solid = 0;
  for (int y = tailInk.top; y < tailInk.bottom; ++y)
    for (int x = tailInk.left; x < tailInk.right; ++x)
      solid += inked(tail, x, y);
  ASSERT_GT(solid, 0);
  int fewest = solid;
  for (int shift : {-1, 0, 1}) {
    int differing = 0;
    for (int y = tailInk.top; y < tailInk.bottom; ++y)
      for (int x = tailInk.left; x < tailInk.right; ++x)
        differing += inked(tail, x, y) != inked(middle, x + offset + shift, y);
    fewest = std::min(fewest, differing);
  }
  EXPECT_LE(fewest, solid / 5) << "the path's end is not its tail \"player1\"";
}

}  // namespace
}  // namespace platform
