// The main window's painting: the order of its items (read back from pixels), missing
// pictures and empty texts, the VIP badge's cell and run-out rule, the wages item's flag and
// the nickname's cut.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "controls/btn_group.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/main_window_paint.h"
#include "platform/gfx/device_context.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

using platform::Argb;
using platform::DeviceContext;
using platform::Point;
using platform::Rect;
using platform::Surface;

constexpr uint32_t kBackground = Argb(255, 10, 20, 30);
constexpr uint32_t kLogo = Argb(255, 200, 0, 0);
constexpr uint32_t kGirl = Argb(255, 0, 200, 0);
constexpr uint32_t kFrame = Argb(255, 0, 0, 200);
constexpr uint32_t kAvatar = Argb(255, 200, 200, 0);
constexpr uint32_t kLevel = Argb(255, 0, 200, 200);
constexpr uint32_t kLeftItem = Argb(255, 200, 0, 200);
// The three greys differ so that one pixel tells which cell of the strip was drawn.
constexpr uint32_t kVipCellColors[3] = {Argb(255, 90, 90, 90), Argb(255, 150, 150, 150),
                                        Argb(255, 250, 250, 250)};
// Differs from kBackground, so a canvas that was never painted cannot pass for one with the
// background on it.
constexpr uint32_t kUntouched = Argb(255, 1, 2, 3);

Utility::Picture Solid(int width, int height, uint32_t argb) {
  Utility::Picture p;
  p.surface = Surface(width, height);
  p.surface.Fill(argb);
  return p;
}

// Three 40 x 20 cells side by side.
Utility::Picture VipStrip() {
  // Cell c fills columns c * 40 to c * 40 + 39, so cell 1 is columns 40 to 79.
  Utility::Picture p;
  p.surface = Surface(120, 20);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        p.surface.SetPixel(c * 40 + x, y, kVipCellColors[c]);
  return p;
}

// NicknameCut draws its expected picture with this same font, format 0 and white; a change to
// these defaults must be made there too, or its pixel comparison fails.
TextItem Item(const std::string& text, Rect rect, platform::ColorRef color = 0xFFFFFF) {
  TextItem item;
  item.text = text;
  item.font = Utility::CreateFontFromSpec("宋体,14,0");
  item.color = color;
  item.format = 0;
  item.rect = rect;
  return item;
}

// Pixels of `rect` that differ from `base`.
int ChangedPixels(const Surface& s, const Rect& rect, uint32_t base) {
  // Right and bottom are exclusive, as in Rect itself. The comparison yields 0 or 1, so the sum is
  // a count of pixels and says nothing of how far the colours are apart.
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      n += s.PixelAt(x, y) != base;
  return n;
}

// The same size as the solid background pictures of these tests, which therefore cover the canvas
// completely when drawn.
Surface Canvas(uint32_t fill = kUntouched) {
  Surface s(1227, 909);
  s.Fill(fill);
  return s;
}

TEST(MainWindowPaintTest, LaterItemsCoverEarlierOnes) {
  const Utility::Picture background = Solid(1227, 909, kBackground);
  const Utility::Picture logo = Solid(100, 30, kLogo);
  const Utility::Picture girl = Solid(50, 50, kGirl);
  const Utility::Picture frame = Solid(88, 88, kFrame);
  const Utility::Picture avatar = Solid(80, 80, kAvatar);
  const Utility::Picture level = Solid(24, 24, kLevel);
  const Utility::Picture leftItem = Solid(200, 40, kLeftItem);
  const Utility::Picture vip = VipStrip();

  controls::testing::ScratchDir dir;
  const std::string button = dir.Path("btn.png");
  // Four cells in one row. With 30 x 20 cells the button covers columns 150 to 179 and rows 108 to
  // 127, inside both the first left item and the tickets text.
  controls::testing::WriteGrid(button, 30, 20, 4, 1);
  std::unique_ptr<controls::IBtnGroup> buttons = controls::CreateBtnGroup();
  buttons->Init(nullptr, nullptr, 0xFFFFFF, false);
  buttons->AddBtn(1, button, 150, 108, true, 0, false);
  ASSERT_TRUE(buttons->IsBtnVisible(1));

  MainWindowPaint paint;
  paint.background = &background;
  paint.logo = &logo;
  paint.girl = &girl;
  paint.avatarFrame = PlaceAt(&frame, kAvatarFrameAt);
  // The frame is drawn only with this flag set; without it the two frame cases below would find
  // what lies beneath.
  paint.pointerOverAvatar = true;
  paint.avatar = PlaceAt(&avatar, kAvatarAt);
  paint.level = &level;
  paint.leftItemBackground = &leftItem;
  // One picture drawn at two points: 200 x 40 pixels at y 100 and y 300 cover rows 100 to 139 and
  // 300 to 339.
  paint.leftItemPoints = {{0, 100}, {0, 300}};
  paint.vip = PlaceVipStrip(&vip);
  // Level 2 selects cell 1, the middle grey. The badge also needs vipTimeRuns, set next.
  paint.vipLevel = 2;
  paint.vipTimeRuns = true;
  // Over the first left item, partly under the button.
  paint.tickets = Item("奖券:123456789", {108, 108, 228, 128});
  paint.buttons = buttons.get();

  Surface s = Canvas();
  DeviceContext dc(s);
  DrawMainWindow(dc, paint);

  // Where items overlap, the colour left standing is that of the later one, so moving a draw call
  // in DrawMainWindow shows up here as a wrong colour. The badge occupies columns 98 to 137: x 100
  // shows the chosen cell, while x 140 must still show the left item, which fails if the whole
  // strip is drawn.
  struct Case {
    const char* what;
    Point at;
    uint32_t expected;
  } cases[] = {
      {"background where nothing else is", {600, 600}, kBackground},
      {"logo over the background", {120, 60}, kLogo},
      {"girl over the background", {960, 80}, kGirl},
      {"avatar frame over the background", {3, 40}, kFrame},
      {"avatar frame over the logo", {88, 45}, kFrame},
      {"avatar over its frame", {50, 50}, kAvatar},
      {"level badge over the avatar", {10, 90}, kLevel},
      {"left item over the level badge", {10, 101}, kLeftItem},
      {"left item over the avatar", {60, 110}, kLeftItem},
      {"second left item", {10, 310}, kLeftItem},
      {"VIP cell 1 over the left item", {100, 320}, kVipCellColors[1]},
      {"only one cell of the strip", {140, 320}, kLeftItem},
      {"buttons over the text and the left item", {160, 115}, controls::testing::CellColor(0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.PixelAt(c.at.x, c.at.y), c.expected) << c.what;
  // The tickets text is drawn over the left item, left of the button.
  EXPECT_GT(ChangedPixels(s, {108, 108, 150, 128}, kLeftItem), 10);
}

// Each of the skin's twelve rank badges hangs below the avatar: drawn with it, the avatar
// shows whole, and the badge lies clear of every lobby button of either layout.
TEST(MainWindowPaintTest, TheRankBadgeCoversNoneOfTheAvatarNorAButton) {
  const std::string skin = (lobby_test::BinFolder() / "resource").string() + "/";
  Utility::PicturePtr head =
      Utility::LoadImageFile((lobby_test::BinFolder() / "head/0.png").string());
  ASSERT_TRUE(head);
  std::vector<Rect> buttons;
  // Collects the button rectangles of both layouts, the 1227 x 909 one and the small 1024 x 728
  // one. A strip holds four cells side by side, so a button is a quarter of its picture's width.
  // Hidden buttons and those whose picture does not load are left out.
  for (bool small : {false, true})
    for (const LobbyButtonPlace& b :
         MakeLobbyButtonLayout(small ? 1024 : 1227, small ? 728 : 909, small, LobbyConfig{})
             .buttons)
      if (Utility::PicturePtr strip = Utility::LoadImageFile(skin + b.picture); strip && b.visible)
        buttons.push_back(Rect::FromXYWH(b.at.x, b.at.y, strip->Width() / 4, strip->Height()));
  // With no rectangles collected, the overlap loop further down would pass without checking
  // anything.
  ASSERT_FALSE(buttons.empty());
  for (int rank = 1; rank <= 12; ++rank) {
    SCOPED_TRACE(rank);
    Utility::PicturePtr badge =
        Utility::LoadImageFile(skin + "lobby/lv/" + std::to_string(rank) + ".png");
    ASSERT_TRUE(badge);
    MainWindowPaint paint;
    // The avatar is the only item set here, so the two drawings of this round differ in nothing
    // but the badge.
    paint.avatar = PlaceAt(head.get(), kAvatarAt);
    Surface without = Canvas(kBackground);
    {
      DeviceContext dc(without);
      DrawMainWindow(dc, paint);
    }
    paint.level = badge.get();
    Surface with = Canvas(kBackground);
    {
      DeviceContext dc(with);
      DrawMainWindow(dc, paint);
    }
    // DrawMainWindow chooses the badge's place itself, so the test finds it by comparing the two
    // drawings and growing a box around each changed pixel. The box may take in corners without
    // ink, which makes the overlap checks stricter than a pixel by pixel test. Only the top left
    // 200 x 200 pixels are searched; a badge moved beyond them needs a larger search.
    Rect inked;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (with.PixelAt(x, y) != without.PixelAt(x, y))
          inked = inked.United(Rect{x, y, x + 1, y + 1});
    // Must hold for the next checks to mean anything: a badge that was not drawn covers nothing.
    EXPECT_FALSE(inked.IsEmpty()) << "the badge is drawn";
    EXPECT_FALSE(inked.Intersects(paint.avatar.rect)) << "the badge covers the avatar";
    for (const Rect& b : buttons)
      EXPECT_FALSE(inked.Intersects(b)) << "the badge lies under a lobby button";
  }
}

TEST(MainWindowPaintTest, AvatarFrameOnlyWhileThePointerIsOverTheAvatar) {
  const Utility::Picture background = Solid(1227, 909, kBackground);
  const Utility::Picture frame = Solid(88, 88, kFrame);
  for (bool over : {false, true}) {
    MainWindowPaint paint;
    paint.background = &background;
    paint.avatarFrame = PlaceAt(&frame, kAvatarFrameAt);
    paint.pointerOverAvatar = over;
    Surface s = Canvas();
    DeviceContext dc(s);
    DrawMainWindow(dc, paint);
    // No avatar picture is set, so at this point inside the frame only the frame or the background
    // can show.
    EXPECT_EQ(s.PixelAt(40, 80), over ? kFrame : kBackground) << over;
    EXPECT_EQ(s.PixelAt(90, 127), kBackground) << "the frame ends at its own size";
  }
}

TEST(MainWindowPaintTest, MissingPicturesAndEmptyTextsAreSkipped) {
  controls::testing::ScratchDir dir;
  std::unique_ptr<controls::IBtnGroup> emptyGroup = controls::CreateBtnGroup();
  emptyGroup->Init(nullptr, nullptr, 0xFFFFFF, false);
  // The file is never written, so the group holds a button without a picture.
  emptyGroup->AddBtn(1, dir.Path("missing.png"), 0, 0, true, 0, false);
  const Utility::Picture emptyPicture;  // loaded as nothing
  const Utility::Picture avatar = Solid(80, 80, kAvatar);

  MainWindowPaint paint;
  paint.pointerOverAvatar = true;
  paint.avatarFrame = PlaceAt(nullptr, kAvatarFrameAt);
  // The picture itself is good; the empty rectangle alone must keep it from being drawn.
  paint.avatar = {&avatar, {}};  // a picture whose placement was never set
  paint.logo = &emptyPicture;
  paint.leftItemPoints = {{0, 100}};
  paint.vip = PlaceVipStrip(nullptr);
  // A level and running time that would show a badge, so only the missing strip can be the reason
  // that none appears.
  paint.vipLevel = 1;
  paint.vipTimeRuns = true;
  paint.title = Item("", {918, 120, 1218, 137});
  paint.nickname = Item("", {140, 46, 260, 64});
  paint.wages = Item("", {290, 108, 410, 128});
  // With the flag set, the wages are skipped for their empty text and not for the flag.
  paint.quvo = true;
  paint.buttons = emptyGroup.get();
  Surface s = Canvas();
  DeviceContext dc(s);
  DrawMainWindow(dc, paint);
  EXPECT_EQ(ChangedPixels(s, s.Bounds(), kUntouched), 0);
  EXPECT_TRUE(PlaceAt(&emptyPicture, kLogoAt).rect.IsEmpty());

  // With the background alone, the rest still missing, only the background shows.
  const Utility::Picture background = Solid(1227, 909, kBackground);
  // Drawn onto the same surface again; the background covers all of it, so a pixel of another
  // colour would come from an item that should have been skipped.
  paint.background = &background;
  DrawMainWindow(dc, paint);
  EXPECT_EQ(ChangedPixels(s, s.Bounds(), kBackground), 0);
}

TEST(MainWindowPaintTest, VipBadgeCellAndRunOut) {
  const Utility::Picture leftItem = Solid(200, 40, kLeftItem);
  const Utility::Picture vip = VipStrip();
  const PlacedPicture placed = PlaceVipStrip(&vip);
  // A third of the 120 pixel strip: 98 + 40 = 138 across and 314 + 20 = 334 down, both exclusive.
  EXPECT_EQ(placed.rect, (Rect{98, 314, 138, 334}));
  // Levels 1 to 3 map to cell level - 1 while the time runs. The levels 0, -1 and 4 lie just
  // outside that range and give no badge, nor does a valid level whose time has run out.
  struct Case {
    int level;
    bool runs;
    int cell;  // -1: no badge
  } cases[] = {{1, true, 0},   {2, true, 1},  {3, true, 2},   {0, true, -1},
               {-1, true, -1}, {4, true, -1}, {1, false, -1}, {3, false, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(VipBadgeCell(c.level, c.runs), c.cell) << c.level << " " << c.runs;
    MainWindowPaint paint;
    paint.leftItemBackground = &leftItem;
    // Covers columns 90 to 289 and rows 300 to 339, so the badge lies wholly on the left item and
    // its absence shows as kLeftItem.
    paint.leftItemPoints = {{90, 300}};
    paint.vip = placed;
    paint.vipLevel = c.level;
    paint.vipTimeRuns = c.runs;
    Surface s = Canvas();
    DeviceContext dc(s);
    DrawMainWindow(dc, paint);
    const uint32_t expected = c.cell < 0 ? kLeftItem : kVipCellColors[c.cell];
    // The first and last pixels of the badge's rectangle, so a cell that is shifted or too small
    // is noticed as well as a wrong one.
    EXPECT_EQ(s.PixelAt(98, 314), expected) << c.level << " " << c.runs;
    EXPECT_EQ(s.PixelAt(137, 333), expected) << c.level << " " << c.runs;
    EXPECT_EQ(s.PixelAt(138, 320), kLeftItem) << "one cell wide";
  }
}

TEST(MainWindowPaintTest, WagesOnlyWhileTheQuvoFlagIsSet) {
  const Utility::Picture background = Solid(1227, 909, kBackground);
  const Rect wagesRect{290, 108, 410, 128};
  const Rect goldRect{108, 78, 228, 96};
  for (bool quvo : {false, true}) {
    MainWindowPaint paint;
    paint.background = &background;
    // The gold text is there in both rounds and shows that the flag affects the wages alone. Ten
    // pixels is a low bar that proves text was drawn without depending on glyph shapes.
    paint.gold = Item("金币:1,000", goldRect);
    paint.wages = Item("工资:500", wagesRect);
    paint.quvo = quvo;
    Surface s = Canvas();
    DeviceContext dc(s);
    DrawMainWindow(dc, paint);
    EXPECT_GT(ChangedPixels(s, goldRect, kBackground), 10) << quvo;
    if (quvo)
      EXPECT_GT(ChangedPixels(s, wagesRect, kBackground), 10);
    else
      EXPECT_EQ(ChangedPixels(s, wagesRect, kBackground), 0);
  }
}

TEST(MainWindowPaintTest, NicknameCut) {
  const platform::Font font = Utility::CreateFontFromSpec("宋体,14,0");
  ASSERT_FALSE(font.IsNull());
  // Only serves to give the measuring device context a surface; nothing is drawn on it.
  Surface scratch(10, 10);
  DeviceContext measure(scratch);
  // The cut keeps at most ten bytes and never half a character. Five two-byte characters fill the
  // ten exactly; after a single-byte "a" the fifth would end at byte eleven, so four remain, nine
  // bytes in all.
  struct Case {
    const char* what;
    std::string nickname;
    std::string shown;
  } cases[] = {
      {"twelve Chinese characters", "一二三四五六七八九十百千", "一二三四五..."},
      {"fits", "玩家小明", "玩家小明"},
      {"long ASCII", "abcdefghijklmnopqrstuvwxyz", "abcdefghij..."},
      {"an odd byte in front: nine bytes", "a一二三四五六七八九十百", "a一二三四..."},
      // 丂 is 0x81 0x40: a trail byte below 0x80 must not throw the count off.
      {"a character with an ASCII trail byte", "x丂中中中中中中中中中中", "x丂中中中..."},
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenNickname(measure, font, c.nickname, 120);
    EXPECT_EQ(shown, c.shown) << c.what;
    // The 3 is for the dots, which are added after the cut and do not count towards it.
    EXPECT_LE(shown.size(), kNicknameCutBytes + 3) << c.what;
  }
  // The boundary is the width: a nickname exactly as wide as the rectangle is whole.
  const std::string exact = "一二三四";
  const int width = measure.MeasureText(exact, font).width;
  EXPECT_EQ(ShortenNickname(measure, font, exact, width), exact);
  // Width decides whether to cut, but bytes decide where. These eight bytes are below the limit,
  // so the whole name stays and still gets the dots, although the result is wider than the name
  // was.
  EXPECT_EQ(ShortenNickname(measure, font, exact, width - 1), "一二三四...");

  // What the painting draws is the cut text, in the nickname's rectangle.
  const Rect rect{140, 46, 260, 64};
  for (const Case& c : cases) {
    MainWindowPaint paint;
    paint.nickname = Item(c.nickname, rect);
    Surface painted = Canvas(kBackground);
    DeviceContext dc(painted);
    DrawMainWindow(dc, paint);
    Surface expected = Canvas(kBackground);
    DeviceContext edc(expected);
    Utility::DrawTextInRect(edc, font, rect, 0, c.shown, 0xFFFFFF);
    // Compares the whole canvas, so ink outside the nickname's rectangle counts too. The check
    // after it rules out two equally blank canvases.
    EXPECT_EQ(controls::testing::DifferingPixels(painted, expected, painted.Bounds()), 0) << c.what;
    EXPECT_GT(ChangedPixels(painted, rect, kBackground), 10) << c.what;
  }
}

}  // namespace
}  // namespace lobby
