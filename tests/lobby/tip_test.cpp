// The text tip (placement, fading) and the tip card (numbering, hover fonts, links, hiding).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lobby/core/open_link.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/popups/tip_card_dlg.h"
#include "platform/gfx/device_context.h"
#include "tests/controls/controls_test_support.h"
#include "utility/text/fields.h"

namespace lobby {
namespace {

namespace Input = platform::Input;
using controls::EditPrompt;
using controls::testing::RecordingOwner;
using platform::Point;
using platform::Rect;

// The 60 by 18 text gets 5 pixels of margin on each side, so the tip is 70 by 28. The point is
// relative to the anchor: for {100, 10} the tip is centred, 100 - 35 = 65, and starts 20 below, at
// 30. At {790, 590} neither fits the anchor, so the right edge is pulled back to 800 and the
// bottom goes 10 above the point, to 580. The screen wins over the anchor: 1800 + 110 - 35 = 1875
// would end at 1945, so left becomes 1920 - 70 = 1850.
TEST(TextTipPlacementTest, BelowThePointElseLeftOrAboveAndAlwaysOnScreen) {
  const Rect screen{0, 0, 1920, 1080};
  struct Case {
    const char* name;
    platform::Size text;
    Rect anchor;
    Point at;
    Rect expected;
  } cases[] = {
      {"below and centred", {60, 18}, {0, 0, 800, 600}, {100, 10}, {65, 30, 135, 58}},
      {"left of and above near the far corner",
       {60, 18},
       {0, 0, 800, 600},
       {790, 590},
       {730, 552, 800, 580}},
      {"anchor at the screen's left edge",
       {60, 18},
       {0, 100, 300, 400},
       {2, 10},
       {0, 130, 70, 158}},
      {"anchor at the screen's top edge",
       {60, 18},
       {500, 0, 900, 30},
       {100, 2},
       {0 + 565, 0, 635, 28}},
      {"anchor past the right edge",
       {60, 18},
       {1800, 500, 2100, 700},
       {110, 10},
       {1850, 530, 1920, 558}},
      {"anchor below the bottom edge",
       {60, 18},
       {100, 1000, 500, 1200},
       {50, 150},
       {115, 1052, 185, 1080}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTextTipDlg::Placement(c.text, c.anchor, c.at.x, c.at.y, screen), c.expected)
        << c.name;
}

class TipTest : public controls::testing::UiFixture {
 protected:
  platform::ScopedManualClock clock;
  // Moves the manual clock in steps of 10 ms and pumps after each, so that timers falling due
  // along the way are handled at their own time and not all at the end. A value that is no
  // multiple of 10 is rounded up: 15 moves the clock by 20.
  void Advance(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) {
      clock->Advance(10);
      Pump();
    }
  }
};

TEST_F(TipTest, TextTipShowsMeasuredAndFadesInAndOut) {
  RecordingOwner main;
  main.Make({200, 100, 1000, 700});
  CTextTipDlg tip;
  ASSERT_TRUE(tip.Init(0x0F0F0F, 0xCCFFFF, 0x0F0F0F));
  EXPECT_TRUE(tip.IsTopMost());
  EXPECT_FALSE(tip.IsShown());
  tip.ShowTip("刷新", &main, 100, 10);
  // Measuring needs a device context, and a surface of one pixel is enough to get one.
  platform::Surface scratch(1, 1);
  platform::DeviceContext dc(scratch);
  platform::Font font = tip.Prompt().font;
  const platform::Size size = Utility::MeasureTextLines(dc, &font, "刷新");
  ASSERT_GT(size.width, 0);
  EXPECT_EQ(tip.WindowRect(),
            CTextTipDlg::Placement(size, main.WindowRect(), 100, 10, {0, 0, 1920, 1080}));
  EXPECT_EQ(tip.Prompt().rect, (Rect{5, 5, size.width + 5, size.height + 5}));
  EXPECT_TRUE(tip.IsShown());
  EXPECT_FALSE(tip.IsActive());
  EXPECT_EQ(tip.Opacity(), 0);
  // Part-way through the fade only a range is checked, so the test does not depend on the exact
  // size of a step. After 220 ms in all the full opacity must be reached.
  Advance(100);
  EXPECT_GT(tip.Opacity(), 80);
  EXPECT_LT(tip.Opacity(), 150);
  Advance(120);
  EXPECT_EQ(tip.Opacity(), CTextTipDlg::kOpacity);
  EXPECT_FALSE(tip.Fading());
  // The rounded box and the text are painted.
  tip.UpdateNow();
  const platform::Surface& s = tip.GetSurface();
  // The two notations order the colours differently: 0xCCFFFF has blue in its high byte, as a
  // COLORREF does, while the pixel is alpha, red, green, blue. The same pale yellow therefore
  // reads back as FF, FF, FF, CC.
  EXPECT_EQ(s.PixelAt(s.Width() / 2, 2), 0xFFFFFFCCu) << "fill 0xCCFFFF";
  tip.HideTip();
  // Hiding is a fade too: the window is still shown after 100 ms and must be gone by 220 ms.
  Advance(100);
  EXPECT_TRUE(tip.IsShown());
  Advance(120);
  EXPECT_FALSE(tip.IsShown());
}

class TipCardTest : public TipTest {
 protected:
  void SetUp() override {
    TipTest::SetUp();
    owner.Make({0, 0, 800, 600});
    ASSERT_TRUE(card.CreateCard(&owner));
    card.Init(0x9D9C1A, normal, 0x604114, hover, false);
    // The card is 200 by 120 with its corner at (300, 200). The tests name points inside the card,
    // and At turns them into screen points: (20, 20) becomes (320, 220) if the client area starts
    // at the window's corner.
    card.Move({300, 200, 500, 320});
    // Links are recorded instead of opened. The function captures this fixture, so TearDown has to
    // put the previous opener back before the fixture is destroyed.
    previous = SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    SetUrlOpener(previous);
    TipTest::TearDown();
  }
  // Rebuilds the card with a linked text, a text without a link and a picture that shares the
  // first one's link, then shows it. The three rectangles do not overlap, so a point belongs to
  // one item at most; (150, 100) is over none of them.
  void Fill(int kind, const std::string& link) {
    card.ClearItems();
    card.kind = kind;
    EditPrompt linked{"详情", normal, 0xFFFFFF, 0, {10, 10, 90, 30}, link};
    EditPrompt plain{"数量: 3", platform::Font::Create("宋体", 12), 0xFFFFFF, 0, {10, 40, 90, 60},
                     ""};
    card.SetTextItems({linked, plain});
    card.SetImageItems({{&picture, {100, 10, 140, 50}, link}});
    card.Show(platform::ShowMode::kShowNoActivate);
    Pump();
  }
  Point At(int x, int y) { return card.ClientToScreen(Point{x, y}); }

  RecordingOwner owner;
  CTipDlg card;
  platform::Font normal = platform::Font::Create("微软雅黑", 18);
  platform::Font hover = platform::Font::Create("微软雅黑", 18, 400, false, true);
  Utility::Picture picture{platform::Surface(20, 20), 32};
  UrlOpener previous;
  std::vector<std::string> opened;
};

TEST_F(TipCardTest, NumberingHoverFontsAndRepaints) {
  Fill(1, "http://example.com/a");
  ASSERT_EQ(card.TextItems().size(), 2u);
  // Texts and pictures share one sequence of numbers, used as the keys of both maps: the texts
  // take 0 and 1 and the picture goes on with 2.
  EXPECT_EQ(card.TextItems().count(0) + card.TextItems().count(1), 2u);
  EXPECT_EQ(card.ImageItems().count(2), 1u);
  Input::MouseMove(At(20, 20));
  EXPECT_EQ(card.HoveredItem(), 0);
  EXPECT_EQ(card.TextItems().at(0).font, hover);
  // Empties the invalid region, so that the check below sees just what the next move adds.
  card.Validate();
  Input::MouseMove(At(20, 50));
  EXPECT_EQ(card.HoveredItem(), 1);
  EXPECT_EQ(card.TextItems().at(0).font, normal);
  EXPECT_NE(card.TextItems().at(1).font, hover) << "a plain text keeps its font";
  // Going from one item to the next repaints both, the one left and the one entered, and nothing
  // between them.
  EXPECT_EQ(card.InvalidRegion(),
            platform::Region::FromRect({10, 10, 90, 30}).Union(Rect{10, 40, 90, 60}));
  card.Validate();
  Input::MouseMove(At(20, 55));  // within the same item: nothing repaints
  EXPECT_TRUE(card.InvalidRegion().IsEmpty());
  // Clearing restarts the numbering.
  Fill(1, "");
  // Had the count gone on, the second filling would have been numbered 3 to 5 and the picture
  // would not be found under 2.
  EXPECT_EQ(card.ImageItems().count(2), 1u);
}

// With kind 1 a click opens http and https addresses, whatever the case of the scheme. Other
// schemes and an address with a space in it hide the card but open nothing. With kind 3 the link
// is read as a number and sent to the owner, and text that is no number arrives as 0. An empty
// link makes the click do nothing, so the card stays.
TEST_F(TipCardTest, LinksByKindAndScheme) {
  struct Case {
    int kind;
    std::string link;
    bool hides;
    std::vector<std::string> opened;
    std::vector<int64_t> numbers;
  } cases[] = {
      {1, "http://example.com/a?b=1", true, {"http://example.com/a?b=1"}, {}},
      {1, "HTTPS://example.com/", true, {"HTTPS://example.com/"}, {}},
      {1, "file:///etc/passwd", true, {}, {}},
      {1, "javascript:alert(1)", true, {}, {}},
      {1, "http://a b", true, {}, {}},
      {1, "", false, {}, {}},
      {3, "42", true, {}, {42}},
      {3, "abc", true, {}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    opened.clear();
    owner.messages.clear();
    Fill(c.kind, c.link);
    // The move comes first so that the card has a hovered item, as it would with a real mouse,
    // before the button goes down.
    Input::MouseMove(At(20, 20));
    Input::ButtonDown(platform::MouseButton::kLeft, At(20, 20));
    Input::ButtonUp(platform::MouseButton::kLeft, At(20, 20));
    EXPECT_EQ(!card.IsShown(), c.hides);
    EXPECT_EQ(opened, c.opened);
    std::vector<int64_t> numbers;
    for (const auto& m : owner.Of(WM_TIPDLG_LINK)) {
      EXPECT_EQ(m.w, 8u);
      numbers.push_back(m.l);
    }
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST_F(TipCardTest, HidesHalfASecondAfterTheMouseLeaves) {
  Fill(1, "");
  Input::MouseMove(At(150, 100));
  Input::MouseMove({10, 10});  // left the card
  Advance(300);
  // Coming back after 300 ms has to cancel the countdown: 600 ms more would otherwise run well
  // past its end.
  Input::MouseMove(At(150, 100));  // back over an empty part within 500 ms
  Advance(600);
  EXPECT_TRUE(card.IsShown());
  Input::MouseMove(At(20, 20));  // leaving straight from an item hides it too
  Input::MouseMove({10, 10});
  // 400 ms is short of the half second and 400 + 150 = 550 ms is past it, so the two checks
  // enclose the limit.
  Advance(400);
  EXPECT_TRUE(card.IsShown());
  Advance(150);
  EXPECT_FALSE(card.IsShown());
}

}  // namespace
}  // namespace lobby
