// The scroll bar: layout, arrow steps and their reports, auto-repeat under the test clock,
// dragging against both ends, wheel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/scroll_wnd.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;

class ScrollWndTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("scrollbar.png"), 16, 16, 7, 3);  // 16 x 16 cells
    owner.Make({100, 100, 500, 500});
    ASSERT_TRUE(bar.Create(&owner, 1));
    bar.Init(0x484A4C, dir.Path("scrollbar.png"), CScrollWnd::kVertical, 20);
    bar.Place(1000, 0, 384, 0, 400, 300);
    Pump();
  }
  std::vector<int> Positions() const {
    std::vector<int> out;
    for (const auto& m : owner.Of(WM_SCROLLWND_POS)) {
      EXPECT_EQ(m.w, 1u);
      out.push_back(int(m.l));
    }
    return out;
  }
  // Screen point of a bar client point.
  Point At(int x, int y) const { return bar.ClientToScreen(Point{x, y}); }

  platform::ScopedManualClock clock;
  RecordingOwner owner;
  CScrollWnd bar;
};

TEST_F(ScrollWndTest, LayoutOfThumbAndHidingWhenContentFits) {
  EXPECT_TRUE(bar.IsShown());
  EXPECT_EQ(bar.RectInParent(), (platform::Rect{384, 0, 400, 300}));
  EXPECT_EQ(bar.ThumbLength(), 80);
  EXPECT_FLOAT_EQ(bar.Ratio(), 0.268f);
  EXPECT_EQ(bar.ThumbPos(), 16);
  // A position past the end pins the thumb to the second arrow.
  bar.Place(1000, 990, 384, 0, 400, 300);
  EXPECT_EQ(bar.ThumbPos(), 300 - 16 - 80);
  for (int content : {300, 200}) {
    bar.Place(content, 0, 384, 0, 400, 300);
    EXPECT_FALSE(bar.IsShown()) << content;
  }
}

TEST_F(ScrollWndTest, ArrowStepReportsAndRepeatsUntilRelease) {
  EXPECT_FALSE(bar.Repeating()) << "a bar nobody holds wakes nobody";
  Input::ButtonDown(platform::MouseButton::kLeft, At(5, 290));  // down arrow
  EXPECT_TRUE(bar.Repeating());
  EXPECT_EQ(bar.ThumbPos(), 21);
  EXPECT_EQ(Positions(), std::vector<int>{18});
  EXPECT_EQ(bar.HotPart(), CScrollWnd::kHotDownPressed);
  EXPECT_TRUE(owner.HasFocus());
  // Held: one more step every 50 ms.
  for (int i = 0; i < 3; ++i) {
    clock->Advance(50);
    Pump();
  }
  EXPECT_EQ(bar.ThumbPos(), 21 + 3 * 5);
  EXPECT_EQ(Positions().size(), 4u);
  // Released outside the bar: the repeat ends anyway.
  Input::MouseMove({10, 10});
  Input::ButtonUp(platform::MouseButton::kLeft, {10, 10});
  clock->Advance(200);
  Pump();
  EXPECT_FALSE(bar.AutoRepeat());
  EXPECT_FALSE(bar.Repeating());
  EXPECT_EQ(bar.ThumbPos(), 36);
  EXPECT_EQ(Positions().size(), 4u);
}

TEST_F(ScrollWndTest, DragPinsAtBothEndsAndPagesByTrack) {
  // Page by clicking the track after the thumb: 2 x 20 x 0.268 = 10 pixels.
  Input::Click(At(5, 200));
  EXPECT_EQ(bar.ThumbPos(), 26);
  // Drag the thumb far down, then far up.
  Input::MouseMove(At(5, 30));
  Input::ButtonDown(platform::MouseButton::kLeft, At(5, 30));
  EXPECT_EQ(bar.HotPart(), CScrollWnd::kHotThumbDrag);
  Input::MouseMove(At(5, 900));
  EXPECT_EQ(bar.ThumbPos(), 300 - 16 - 80);
  Input::MouseMove(At(5, -900));
  EXPECT_EQ(bar.ThumbPos(), 16);
  EXPECT_EQ(Positions().back(), 0);
  Input::ButtonUp(platform::MouseButton::kLeft, At(5, -900));
  EXPECT_EQ(bar.HotPart(), CScrollWnd::kHotNone);
}

TEST_F(ScrollWndTest, WheelMovesByLineStepTimesAmount) {
  bar.OnWheel(1, 4);  // 20 x 0.268 x 4 = 21.44 -> 21
  EXPECT_EQ(bar.ThumbPos(), 37);
  bar.OnWheel(0, 1);
  EXPECT_EQ(bar.ThumbPos(), 32);
  bar.OnWheel(0, 100);
  EXPECT_EQ(bar.ThumbPos(), 16);
  EXPECT_EQ(Positions().back(), 0);
}

TEST_F(ScrollWndTest, SaveManagerBarTilesTheTrackColumnEverywhere) {
  CScrollWnd plain, tiled;
  ASSERT_TRUE(plain.Create(&owner, 2));
  ASSERT_TRUE(tiled.Create(&owner, 3));
  plain.Init(0x484A4C, dir.Path("scrollbar.png"), CScrollWnd::kVertical, 20);
  tiled.InitSaveManager(20, dir.Path("scrollbar.png"));
  EXPECT_EQ(tiled.Orient(), CScrollWnd::kVertical);
  plain.Place(1000, 0, 0, 0, 16, 300);
  tiled.Place(1000, 0, 100, 0, 116, 300);
  owner.UpdateNow();
  const platform::Surface& s = owner.GetSurface();
  // Below the thumb, with the mouse elsewhere: the lobby's bar shows its background, the
  // save manager's the track cell (column 3, row 0).
  EXPECT_EQ(s.PixelAt(8, 200), 0xFF4C4A48u);
  EXPECT_EQ(s.PixelAt(108, 200), CellColor(3));
  EXPECT_EQ(s.PixelAt(108, 5), CellColor(0)) << "arrows on top";
}

}  // namespace
}  // namespace controls::testing
