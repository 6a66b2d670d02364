// A window's own scroll bars: the scroll information rules, the arrow bits, the geometry and
// hit test of a bar, and the mouse on it (stepping, repeating, paging up to the pointer,
// dragging the thumb), heard through the scroll notices the window receives.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bars.h"
#include "platform/ui/window.h"
#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

// What a scroll notice said.
struct Notice {
  // Comes from the message id: true for kMsgVScroll, false for kMsgHScroll.
  bool vertical;
  uint32_t code;
  // Taken from the high word of the message parameter. The end-scroll notices in these tests carry
  // 0 here, wherever the bar stands.
  int pos;
  // Compares all three fields, so a test can check a whole list of notices, codes, positions and
  // order included, with one EXPECT_EQ.
  friend bool operator==(const Notice&, const Notice&) = default;
};
// Used by gtest when a comparison fails: a vertical notice with code 5 at position 45 prints as
// V5@45.
std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << (n.vertical ? "V" : "H") << n.code << "@" << n.pos;
}

// A top-level window at (100, 100), 200 x 300, that records its scroll notices and, when
// `follows` is set, moves its vertical position as a list would.
class ScrollingWindow : public Window {
 public:
  // The class name matters to the bars: the drag test gets another notice code for "richedit20w"
  // than for the default. A failed ASSERT_TRUE leaves only this method, so the caller goes on with
  // an uncreated window.
  void Make(const std::string& className = "TestScroll") {
    CreateParams p;
    p.rect = {100, 100, 300, 400};
    p.visible = true;
    p.className = className;
    ASSERT_TRUE(Create(p));
  }
  std::vector<Notice> notices;
  std::vector<std::string> clicks;
  bool follows = true;

 protected:
  // Records the notice first, so it is kept even when `follows` is off. Then it reads the bar's
  // present position, works out the next one from the code and stores it back through
  // SetScrollInfo. Other messages are left alone.
  LResult OnMessage(uint32_t id, WParam w, LParam) override {
    if (id != kMsgVScroll && id != kMsgHScroll)
      return 0;
    const bool vertical = id == kMsgVScroll;
    const uint32_t code = uint32_t(w & 0xFFFF);
    // The 16-bit signed cast keeps negative positions: a high word of 0xFFFF reads as -1, not
    // 65535. Positions above 32767 do not fit in a notice.
    const int pos = int16_t(uint16_t(w >> 16));
    notices.push_back({vertical, code, pos});
    if (!follows)
      return 0;
    const int bar = vertical ? kSbVert : kSbHorz;
    ScrollInfo info;
    info.mask = kSifAll;
    // The window keeps no position of its own. Each step starts from what the bar holds, so what a
    // test set through SetScrollInfo or Vertical counts here too.
    GetScrollInfo(*this, bar, info);
    int next = info.pos;
    switch (code) {
      case kSbLineUp:
        next -= 1;
        break;
      case kSbLineDown:
        next += 1;
        break;
      case kSbPageUp:
        next -= int(info.page);
        break;
      case kSbPageDown:
        next += int(info.page);
        break;
      // Both codes carry the wanted position, so the window follows a drag the same way whichever
      // of the two its class gets.
      case kSbThumbTrack:
      case kSbThumbPosition:
        next = pos;
        break;
      // kSbEndScroll ends up here. It must not move anything: its position is 0, and taking it
      // would throw the window back to the start.
      default:
        return 0;
    }
    ScrollInfo set;
    // Only the position is named, so range and page stay as they are. The step is not limited here
    // but by SetScrollInfo: a line down from 90 in 0..99 with page 10 asks for 91 and stays at 90.
    set.mask = kSifPos;
    set.pos = next;
    SetScrollInfo(*this, bar, set, true);
    return 0;
  }
  // A press lands in `clicks` only when the bars let it through to the content.
  void OnLButtonDown(const MouseEvent&) override { clicks.push_back("down"); }
  void OnLButtonDblClk(const MouseEvent&) override { clicks.push_back("double"); }
};

class ScrollBarsTest : public UiTest {
 protected:
  // The base set-up comes first, as it resets the input state and the screen that the window is
  // made on. A failed assertion here keeps the test body from running.
  void SetUp() override {
    UiTest::SetUp();
    window.Make();
    bars = ScrollBars::Attach(window, nullptr);
    ASSERT_NE(bars, nullptr);
  }
  // Range, page and position of the vertical bar.
  void Vertical(int min, int max, uint32_t page, int pos) {
    // Sets range, page and position in one call, so the position is limited by the new range and
    // page and not by those of an earlier call.
    ScrollInfo info;
    info.mask = kSifRange | kSifPage | kSifPos;
    info.min = min, info.max = max, info.page = page, info.pos = pos;
    SetScrollInfo(window, kSbVert, info, true);
  }
  // Screen point of a window client point.
  Point At(int x, int y) const { return window.ClientToScreen(Point{x, y}); }
  // Counts notices with this code on either bar, adding each comparison as 0 or 1.
  int Count(uint32_t code) const {
    int n = 0;
    for (const Notice& notice : window.notices)
      n += notice.code == code;
    return n;
  }
  // Moving the clock delivers nothing by itself; the timers fire in the pump. A timer that is late
  // by several periods fires once, so two repeats need two calls of Tick(50), not one of
  // Tick(100).
  void Tick(int ms) {
    clock->Advance(ms);
    MessageQueue::Current().PumpPending();
  }

  // Declared before the window, so it is in place when the window is built and goes away after it.
  ScopedManualClock clock;
  ScrollingWindow window;
  // Not owned by the fixture. Detaching the bars or destroying the window ends their use, so a
  // test that detaches must take the pointer from a new Attach.
  ScrollBars* bars = nullptr;
};

TEST_F(ScrollBarsTest, SetScrollInfoAppliesTheRangePageAndPositionRules) {
  struct Case {
    const char* name;
    uint32_t mask;
    int min, max;
    uint32_t page;
    int pos;
    // Expected record and whether the bar shows.
    int wantMin, wantMax;
    uint32_t wantPage;
    int wantPos;
    bool shown;
  };
  // The last position is max - page + 1: for 0..99 with page 10 that is 90, so 500 becomes 90.
  // Page 0 is kept as 0 but counts as 1, which makes the last position 99. A page is cut to the
  // number of positions, so 80 over 0..49 becomes 50; everything then fits and the bar is hidden.
  // A max below min is raised to min.
  const Case cases[] = {
      {"plain", kSifRange | kSifPage | kSifPos, 0, 99, 10, 45, 0, 99, 10, 45, true},
      {"max below min", kSifRange | kSifPage | kSifPos, 50, 20, 10, 0, 50, 50, 1, 50, false},
      {"page beyond range", kSifRange | kSifPage | kSifPos, 0, 49, 80, 0, 0, 49, 50, 0, false},
      {"position past the end", kSifRange | kSifPage | kSifPos, 0, 99, 10, 500, 0, 99, 10, 90,
       true},
      {"position below min", kSifRange | kSifPage | kSifPos, 10, 99, 10, -5, 10, 99, 10, 10, true},
      {"page 0 counts as 1", kSifRange | kSifPage | kSifPos, 0, 99, 0, 500, 0, 99, 0, 99, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs fresh bars, or range and position would carry over from the row before.
    // Attach refuses a window that already has bars, hence the Detach.
    ScrollBars::Detach(window);
    bars = ScrollBars::Attach(window, nullptr);
    ScrollInfo info;
    info.mask = c.mask;
    info.min = c.min, info.max = c.max, info.page = c.page, info.pos = c.pos;
    SetScrollInfo(window, kSbVert, info, true);
    ScrollInfo got;
    got.mask = kSifAll;
    ASSERT_TRUE(GetScrollInfo(window, kSbVert, got));
    EXPECT_EQ(got.min, c.wantMin);
    EXPECT_EQ(got.max, c.wantMax);
    EXPECT_EQ(got.page, c.wantPage);
    EXPECT_EQ(got.pos, c.wantPos);
    EXPECT_EQ(bars->IsShown(true), c.shown);
    // Setting the vertical bar must not bring up the horizontal one.
    EXPECT_FALSE(bars->IsShown(false));
  }
}

TEST_F(ScrollBarsTest, DisableNoScrollKeepsAShownBarWithBothArrowsDisabled) {
  Vertical(0, 99, 10, 0);
  ASSERT_TRUE(bars->IsShown(true));
  ScrollInfo info;
  // Neither page nor position is named, so the call works on those Vertical stored. The flag stays
  // in the mask for the second call below.
  info.mask = kSifRange | kSifDisableNoScroll;
  info.min = 30, info.max = 10;  // stored as 30..30: nothing to scroll
  SetScrollInfo(window, kSbVert, info, true);
  EXPECT_TRUE(bars->IsShown(true));
  EXPECT_EQ(bars->ArrowBits(true), kEsbDisableBoth);
  // The stored position 0 lies below the new minimum and is moved up to 30, although the mask did
  // not name the position.
  EXPECT_EQ(GetScrollPos(window, kSbVert), 30);
  // A range worth scrolling again enables the arrows.
  info.min = 0, info.max = 99;
  SetScrollInfo(window, kSbVert, info, true);
  EXPECT_EQ(bars->ArrowBits(true), 0u);
  // Without the range flag a hidden bar refuses the call.
  ScrollInfo pos;
  // The horizontal bar has not been shown in this test, so it is the hidden one.
  pos.mask = kSifPos;
  pos.pos = 3;
  EXPECT_EQ(SetScrollInfo(window, kSbHorz, pos, true), 0);
}

TEST_F(ScrollBarsTest, TheOtherFunctionsAndWindowsWithoutBars) {
  Vertical(0, 99, 10, 20);
  // The position is stored as given, and the previous one returned.
  EXPECT_EQ(SetScrollPos(window, kSbVert, 500, true), 20);
  // SetScrollInfo would have cut this to 90, the last position for page 10. SetScrollPos does not
  // apply that limit.
  EXPECT_EQ(GetScrollPos(window, kSbVert), 500);
  EXPECT_EQ(SetScrollPos(window, kSbCtl, 1, true), 0);
  int min = -1, max = -1;
  EXPECT_TRUE(GetScrollRange(window, kSbVert, min, max));
  EXPECT_EQ(std::pair(min, max), std::pair(0, 99));
  // A range of 0..0 hides the bar.
  EXPECT_TRUE(SetScrollRange(window, kSbVert, 0, 0, true));
  EXPECT_FALSE(bars->IsShown(true));
  // Showing by hand does not look at the range: the vertical bar comes back although its range is
  // still 0..0.
  EXPECT_TRUE(ShowScrollBar(window, kSbBoth, true));
  EXPECT_TRUE(bars->IsShown(true) && bars->IsShown(false));
  // GetScrollInfo wants the record's size and a known bar.
  ScrollInfo bad;
  // A ScrollInfo starts with the right size, which is why the other calls leave this field alone.
  bad.size = 12;
  bad.mask = kSifAll;
  EXPECT_FALSE(GetScrollInfo(window, kSbVert, bad));
  ScrollInfo ctl;
  ctl.mask = kSifAll;
  EXPECT_FALSE(GetScrollInfo(window, kSbCtl, ctl));
  ScrollInfo none;
  EXPECT_FALSE(GetScrollInfo(window, kSbVert, none)) << "a mask naming nothing";

  // Arrow bits only add up: enabling one arrow again takes an enable-all first.
  EXPECT_TRUE(EnableScrollBar(window, kSbVert, kEsbDisableLtUp));
  EXPECT_TRUE(EnableScrollBar(window, kSbVert, kEsbDisableRtDn));
  EXPECT_EQ(bars->ArrowBits(true), kEsbDisableBoth);
  // Both bits are already set, so the call changes nothing and says so by returning false.
  EXPECT_FALSE(EnableScrollBar(window, kSbVert, kEsbDisableRtDn)) << "nothing changed";
  EXPECT_TRUE(EnableScrollBar(window, kSbVert, kEsbEnableBoth));
  EXPECT_EQ(bars->DisabledArrows(), 0u);
  EXPECT_FALSE(EnableScrollBar(window, kSbCtl, kEsbDisableBoth));

  // A window without bars answers 0 everywhere.
  ScrollingWindow plain;
  // Created like the fixture's window, but never given bars by Attach.
  plain.Make();
  ScrollInfo info;
  info.mask = kSifAll;
  EXPECT_EQ(SetScrollInfo(plain, kSbVert, info, true), 0);
  EXPECT_FALSE(GetScrollInfo(plain, kSbVert, info));
  EXPECT_EQ(GetScrollPos(plain, kSbVert), 0);
  EXPECT_FALSE(EnableScrollBar(plain, kSbVert, kEsbDisableBoth));
  // Skinning twice is refused and leaves the first bars in force.
  EXPECT_EQ(ScrollBars::Attach(window, nullptr), nullptr);
  EXPECT_EQ(ScrollBars::Of(window), bars);
}

TEST_F(ScrollBarsTest, GeometryAndHitTestAlongTheVerticalBar) {
  // 300 pixels of bar: arrows 14 each, track 272. Range 0..99, page 10 at 45: thumb
  // 10 x 272 / 100 = 27 long, at 14 + 45 x 245 / 90 = 14 + 123 = 137.
  Vertical(0, 99, 10, 45);
  const ScrollBars::Layout l = bars->BarLayout(true);
  EXPECT_EQ(l.bar, (Rect{186, 0, 200, 300}));
  EXPECT_EQ(bars->ClientArea(), (Rect{0, 0, 186, 300}));
  EXPECT_EQ(l.thumbStart, 137);
  EXPECT_EQ(l.thumbEnd, 164);
  const int v = kPartVertical;
  struct Case {
    int x, y, part;
  };
  // The rows sit on the edges. Pixel 14, between the arrow and the track, belongs to no part. The
  // thumb takes in its end, 164. The second arrow starts at 300 - 14 = 286 and still answers at
  // (200, 300), one past the bar's rectangle.
  const Case cases[] = {
      {190, 5, v | kPartFirstArrow},
      {190, 14, kPartNone},
      {190, 20, v | kPartPageBack},
      {190, 136, v | kPartPageBack},
      {190, 137, v | kPartThumb},
      {190, 164, v | kPartThumb},
      {190, 165, v | kPartPageForward},
      {190, 285, v | kPartPageForward},
      {190, 286, v | kPartSecondArrow},
      {200, 300, v | kPartSecondArrow},
      {185, 150, kPartNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bars->HitTest({c.x, c.y}), c.part) << c.x << "," << c.y;
  // With the arrows disabled only the thumb answers.
  EnableScrollBar(window, kSbVert, kEsbDisableBoth);
  for (int y : {5, 20, 200, 290})
    EXPECT_EQ(bars->HitTest({190, y}), kPartNone) << y;
  // 150 lies inside the thumb, 137..164.
  EXPECT_EQ(bars->HitTest({190, 150}), v | kPartThumb);
  EnableScrollBar(window, kSbVert, kEsbEnableBoth);
  // A tiny page still gets a 10-pixel thumb; page 0 gives none and the track pages forward.
  Vertical(0, 9999, 1, 0);
  // By proportion the thumb would be 1 x 272 / 10000, less than a pixel, so the minimum decides.
  EXPECT_EQ(bars->BarLayout(true).thumbEnd - bars->BarLayout(true).thumbStart, 10);
  Vertical(0, 99, 0, 0);
  EXPECT_FALSE(bars->BarLayout(true).hasThumb);
  for (int y : {20, 150})
    EXPECT_EQ(bars->HitTest({190, y}), v | kPartPageForward);
}

TEST_F(ScrollBarsTest, BothBarsShareTheCornerAndSmallWindowsGiveNoRoom) {
  ShowScrollBar(window, kSbBoth, true);
  // Each bar takes 14 pixels: 200 - 14 = 186 across and 300 - 14 = 286 down. Both bars stop short
  // of the 14 x 14 corner, which is the size box.
  EXPECT_EQ(bars->ClientArea(), (Rect{0, 0, 186, 286}));
  EXPECT_EQ(bars->BarLayout(false).bar, (Rect{0, 286, 186, 300}));
  EXPECT_EQ(bars->SizeBox(), (Rect{186, 286, 200, 300}));
  // Moves the vertical bar to the left edge, so the client area now starts at x = 14 and reaches
  // the right edge.
  bars->SetLeftScrollBar(true);
  EXPECT_EQ(bars->ClientArea(), (Rect{14, 0, 200, 286}));
  EXPECT_EQ(bars->BarLayout(true).bar, (Rect{0, 0, 14, 286}));
  // A 14-pixel bar would leave nothing of such a window, so the content gets all of it and the
  // bar's rectangle is empty.
  window.SetSize({14, 14});
  EXPECT_EQ(bars->ClientArea(), (Rect{0, 0, 14, 14}));
  EXPECT_TRUE(bars->BarLayout(false).bar.IsEmpty());
}

TEST_F(ScrollBarsTest, HeldArrowRepeatsAfterADelayAndPausesOffThePart) {
  Vertical(0, 99, 10, 0);
  Input::MouseMove(At(190, 290));
  Input::ButtonDown(MouseButton::kLeft, At(190, 290));
  // The first step comes from the press itself, before the clock has moved.
  EXPECT_EQ(window.notices, (std::vector<Notice>{{true, kSbLineDown, 0}}));
  EXPECT_EQ(bars->PartLook(kPartVertical | kPartSecondArrow), kPartPressed);
  Tick(399);
  EXPECT_EQ(Count(kSbLineDown), 1);
  Tick(1);  // the delay is over: repeats every 50 ms from now
  Tick(50);
  Tick(50);
  // One from the press and two from the 50 ms periods. The end of the 400 ms delay only starts the
  // repeating and sends no step.
  EXPECT_EQ(Count(kSbLineDown), 3);
  // Off the arrow the repeat waits; back on it, it goes on.
  Input::MouseMove(At(190, 200));
  Tick(50);
  Tick(50);
  EXPECT_EQ(Count(kSbLineDown), 3);
  Input::MouseMove(At(190, 290));
  Tick(50);
  EXPECT_EQ(Count(kSbLineDown), 4);
  Input::ButtonUp(MouseButton::kLeft, At(190, 290));
  // The release sends just the closing notice, with no further step.
  EXPECT_EQ(window.notices.back(), (Notice{true, kSbEndScroll, 0}));
  EXPECT_FALSE(window.HasTimer(ScrollBars::kRepeatTimer));
  EXPECT_FALSE(bars->IsPressed());
  Tick(200);
  EXPECT_EQ(Count(kSbLineDown), 4);
  // The window followed each of the four line-down notices by one.
  EXPECT_EQ(GetScrollPos(window, kSbVert), 4);
}

TEST_F(ScrollBarsTest, LosingTheMouseEndsTheRepeat) {
  Vertical(0, 99, 10, 0);
  Input::MouseMove(At(190, 290));
  Input::ButtonDown(MouseButton::kLeft, At(190, 290));
  window.ReleaseCapture();  // another window takes the mouse
  Tick(400);
  Tick(50);
  // No button-up has come. The bars find out while the timer runs that the mouse is no longer
  // theirs, and close the press with an end-scroll notice as a release would.
  EXPECT_FALSE(bars->IsPressed());
  EXPECT_EQ(window.notices.back().code, kSbEndScroll);
  Tick(50);
  Tick(50);
  EXPECT_EQ(Count(kSbLineDown), 1);
  EXPECT_FALSE(window.HasTimer(ScrollBars::kRepeatTimer));
}

TEST_F(ScrollBarsTest, HeldTrackPagesUntilTheThumbReachesThePointer) {
  Vertical(0, 99, 10, 0);  // thumb 14..41
  Input::MouseMove(At(190, 100));
  Input::ButtonDown(MouseButton::kLeft, At(190, 100));
  Tick(400);
  // Six periods go by, but only two of them page: the press went to 10 and they go on to 20 and
  // 30. At 20 the thumb ends at 95, still short of the pointer at 100.
  for (int i = 0; i < 6; ++i)
    Tick(50);
  // Pages to 10 (thumb 41..68), 20 (68..95), 30 (96..123): the thumb has passed the pointer.
  EXPECT_EQ(Count(kSbPageDown), 3);
  EXPECT_EQ(GetScrollPos(window, kSbVert), 30);
  Input::ButtonUp(MouseButton::kLeft, At(190, 100));
  EXPECT_EQ(window.notices.back().code, kSbEndScroll);
}

TEST_F(ScrollBarsTest, DraggingTheThumbIsPinnedAtBothEnds) {
  struct Case {
    const char* className;
    uint32_t dragCode;
  };
  // The class name alone decides which code the moves send. The release reports kSbThumbPosition
  // for both.
  for (const Case& c : {Case{"TestScroll", kSbThumbTrack}, Case{"richedit20w", kSbThumbPosition}}) {
    SCOPED_TRACE(c.className);
    ScrollingWindow w;
    w.Make(c.className);
    ScrollBars* b = ScrollBars::Attach(w, nullptr);
    ASSERT_NE(b, nullptr);
    ScrollInfo info;
    info.mask = kSifRange | kSifPage | kSifPos;
    // Min and position are in the mask but keep their initial values. The expected thumb at 14..41
    // rests on both being 0.
    info.max = 99, info.page = 10;
    SetScrollInfo(w, kSbVert, info, true);
    // The thumb runs 14..41; grabbed 6 pixels in. The free track is 286 - 14 - 27 = 245.
    Input::MouseMove(w.ClientToScreen(Point{190, 20}));
    Input::ButtonDown(MouseButton::kLeft, w.ClientToScreen(Point{190, 20}));
    EXPECT_TRUE(w.notices.empty()) << "a press on the thumb says nothing yet";
    Input::MouseMove(w.ClientToScreen(Point{190, 1000}));
    Input::MouseMove(w.ClientToScreen(Point{190, -500}));
    // The 6 pixels between thumb start and pointer are kept through the drag, so y = 142 puts the
    // start 122 pixels down the free track, which rounds to 45.
    Input::MouseMove(w.ClientToScreen(Point{190, 6 + 14 + 122}));  // 122 x 90 / 245 = 44.8
    Input::ButtonUp(MouseButton::kLeft, w.ClientToScreen(Point{190, 142}));
    EXPECT_EQ(w.notices, (std::vector<Notice>{{true, c.dragCode, 90},
                                              {true, c.dragCode, 0},
                                              {true, c.dragCode, 45},
                                              {true, kSbThumbPosition, 45},
                                              {true, kSbEndScroll, 0}}));
    // The release is at 142, and at position 45 the thumb covers 137..164, so the pointer still
    // rests on it.
    EXPECT_EQ(b->HotPart(), kPartVertical | kPartThumb);
  }
}

TEST_F(ScrollBarsTest, ThumbPressedAndReleasedInPlaceReportsItsPosition) {
  Vertical(0, 99, 10, 45);
  Input::MouseMove(At(190, 150));
  // 150 is on the thumb and the mouse does not move in between, so no drag notice comes before the
  // release.
  Input::Click(At(190, 150));
  EXPECT_EQ(window.notices,
            (std::vector<Notice>{{true, kSbThumbPosition, 45}, {true, kSbEndScroll, 0}}));
}

TEST_F(ScrollBarsTest, BarsSwallowDoubleClicksAndLeaveTheContentAlone) {
  Vertical(0, 99, 10, 0);
  Input::Click(At(190, 150));
  // The first click paged the track; its notices are dropped so that only the double click counts
  // below.
  window.notices.clear();
  Input::DoubleClick(MouseButton::kLeft, At(190, 150));
  Input::ButtonUp(MouseButton::kLeft, At(190, 150));
  EXPECT_TRUE(window.clicks.empty());
  EXPECT_TRUE(window.notices.empty()) << "the second press is swallowed";
  Input::Click(At(50, 150));
  EXPECT_EQ(window.clicks, std::vector<std::string>{"down"});
  // Nothing to drag without a thumb: presses on the bar do nothing.
  Vertical(0, 99, 0, 0);
  // The hit test still answers page forward here, as the geometry test shows, but the press sends
  // no notice.
  Input::Click(At(190, 150));
  EXPECT_TRUE(window.notices.empty());
}

TEST_F(ScrollBarsTest, HoverMarksOnePartAndLeavingClearsIt) {
  Vertical(0, 99, 10, 45);
  Input::MouseMove(At(190, 5));
  EXPECT_EQ(bars->HotPart(), kPartVertical | kPartFirstArrow);
  EXPECT_EQ(bars->PartLook(kPartVertical | kPartFirstArrow), kPartHot);
  Input::MouseMove(At(190, 150));
  EXPECT_EQ(bars->HotPart(), kPartVertical | kPartThumb);
  EXPECT_EQ(bars->PartLook(kPartVertical | kPartFirstArrow), kPartNormal);
  // The pointer is still in the window but over its content, which is enough to clear the mark.
  Input::MouseMove(At(50, 150));
  EXPECT_EQ(bars->HotPart(), kPartNone);
}

TEST_F(ScrollBarsTest, DestroyingTheWindowRemovesTheBars) {
  window.Destroy();
  EXPECT_EQ(ScrollBars::Of(window), nullptr);
  EXPECT_EQ(window.GetFrameHook(), nullptr);
}

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, want;
  };
  // 45 x 245 / 90 is 122.5 and goes to 123, its negative to -123; 27.2 goes down to 27. A divisor
  // of 0 gives -1 instead of a division fault.
  for (const Case& c : {Case{45, 245, 90, 123}, Case{10, 272, 100, 27}, Case{-45, 245, 90, -123},
                        Case{1, 1, 2, 1}, Case{-1, 1, 2, -1}, Case{7, 3, 0, -1}})
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
}  // namespace platform::testing
