// The updater's widget tree on a headless host window: hit testing, press and hover
// tracking, double clicks, the collected invalid area, and the widget kinds' own rules.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/updater/skin_test_support.h"
#include "updater/host_wnd.h"
#include "updater/skin_image.h"
#include "updater/skin_widgets.h"

namespace {

using platform::Point;
using platform::Rect;

// A widget that records what reaches it.
class Probe : public SkinWidget {
 public:
  // takesPress becomes the return value of OnButtonDown. With false the probe still records the
  // press but leaves it to climb to its parent.
  explicit Probe(bool takesPress = true) : takesPress_(takesPress) {}
  // The overrides append here in order of arrival, so tests can check the sequence of events and
  // not only their number.
  std::vector<SkinEvent> events;
  bool OnButtonDown(const SkinEvent& e) override {
    events.push_back(e);
    return takesPress_;
  }
  void OnButtonUp(const SkinEvent& e, bool) override { events.push_back(e); }
  bool OnDrag(const SkinEvent& e) override {
    events.push_back(e);
    return true;
  }
  void OnMouseMove(const SkinEvent& e) override { events.push_back(e); }
  void OnMouseEnter(const SkinEvent& e) override { events.push_back(e); }
  void OnMouseLeave(const SkinEvent& e) override { events.push_back(e); }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const SkinEvent& e : events)
      kinds.push_back(e.kind);
    return kinds;
  }

 private:
  bool takesPress_;
};

// A host with a few widgets, counting its flush messages and paints.
class TestHost : public CHostWnd {
 public:
  Probe a, b, inner{false}, disabled;
  SkinWidget group;
  SkinButton button;
  int flushes = 0;
  std::vector<Rect> paints;
  int clicks = 0;

  // The widgets are members and so die before the CHostWnd base. Detaching them and destroying the
  // window here happens while they still exist and this class's overrides still apply.
  ~TestHost() override {
    Root().ClearChildren();
    Destroy();
  }
  void OnClick() { ++clicks; }

 protected:
  bool OnCreateWidgets() override {
    a.SetRect(10, 10, 60, 40);
    b.SetRect(40, 20, 60, 40);  // overlaps a, lies above it
    // Child rectangles are relative to the parent: inner at (10, 10) in a group at (120, 10) lies
    // at (130, 20)-(150, 40) in the host.
    group.SetRect(120, 10, 60, 60);
    inner.SetRect(10, 10, 20, 20);
    disabled.SetRect(0, 0, 20, 20);
    disabled.SetEnabledFlag(false);
    button.SetRect(10, 100, 50, 20);
    button.AddClickListener(this, &TestHost::OnClick);
    Root().AddChild(&a);
    Root().AddChild(&b);
    Root().AddChild(&group);
    group.AddChild(&inner);
    group.AddChild(&disabled);  // above inner at (120, 10)-(140, 30)
    Root().AddChild(&button);
    return true;
  }
  void OnPaintContent(platform::DeviceContext& dc) override {
    // The clip is noted before the base class paints, and its bounds are the area this one repaint
    // covers.
    paints.push_back(dc.ClipBounds());
    CHostWnd::OnPaintContent(dc);
  }
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == kMsgFlushPaint)
      ++flushes;
    // The flush message is counted but still passed on, since the base class has to handle it for
    // the repaint to follow.
    return CHostWnd::OnMessage(id, w, l);
  }
};

class SkinWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input state and queued messages outlive a single test, so both are cleared before the host
    // exists. The pump at the end delivers what creating and showing it has queued.
    platform::Input::Reset();
    platform::MessageQueue::Current().PumpPending();
    ASSERT_TRUE(host.Create(Rect::FromXYWH(100, 100, 200, 150), nullptr));
    host.Show(platform::ShowMode::kShow);
    Pump();
  }
  void TearDown() override { CImageManager::GetInstance().Clear(); }
  static void Pump() { platform::MessageQueue::Current().PumpPending(); }
  // Input takes screen positions while the widget rectangles are in client coordinates, so test
  // points pass through here.
  Point Screen(int x, int y) const { return host.ClientToScreen(Point{x, y}); }
  void Click(int x, int y) {
    platform::Input::MouseMove(Screen(x, y));
    platform::Input::Click(Screen(x, y));
    Pump();
  }
  TestHost host;
};

TEST_F(SkinWidgetTest, HitTestingFindsTheTopmostVisibleWidget) {
  RootWidget& root = host.Root();
  // Right and bottom edges are exclusive: b covers (40, 20)-(100, 60), so (99, 59) is its last
  // pixel and (100, 60) falls to the root. (135, 25) lies in both inner and disabled. The later
  // child wins although it is disabled, so hit testing itself does not skip disabled widgets.
  struct Case {
    Point at;
    SkinWidget* expected;
  } cases[] = {
      {{15, 15}, &host.a},      {{50, 30}, &host.b},  // the later child wins the overlap
      {{99, 59}, &host.b},      {{100, 60}, &root},  {{135, 25}, &host.disabled},
      {{155, 45}, &host.group}, {{5, 5}, &root},
  };
  for (const Case& c : cases)
    EXPECT_EQ(root.HitTest(c.at), c.expected) << c.at.x << "," << c.at.y;
  host.b.SetVisible(false);
  EXPECT_EQ(root.HitTest({50, 30}), &host.a);
  EXPECT_EQ(host.inner.AbsoluteOrigin(), (Point{130, 20}));
  // (1, 2) in inner is (131, 22) in the root. Less a's origin (10, 10) that gives (121, 12).
  EXPECT_EQ(host.inner.ConvertPoint({1, 2}, &host.a), (Point{121, 12}));
}

TEST_F(SkinWidgetTest, PressGoesToTheHitWidgetWhichKeepsDragsAndTheRelease) {
  const Point down = Screen(50, 30);
  platform::Input::MouseMove(down);
  platform::Input::ButtonDown(platform::MouseButton::kLeft, down);
  EXPECT_EQ(host.Root().PressTarget(), &host.b);
  EXPECT_TRUE(host.HoldsCapture());
  platform::Input::MouseMove(Screen(190, 140));  // far outside b: still b's drag
  platform::Input::ButtonUp(platform::MouseButton::kLeft, Screen(190, 140));
  Pump();
  EXPECT_EQ(host.Root().PressTarget(), nullptr);
  EXPECT_FALSE(host.HoldsCapture());
  // Hover events come before the press and their number is not the point here, so only the last
  // three events are compared. The size check keeps the iterator arithmetic below in range.
  ASSERT_GE(host.b.events.size(), 4u);
  const std::vector<int> kinds = host.b.Kinds();
  const std::vector<int> tail(kinds.end() - 3, kinds.end());
  EXPECT_EQ(tail,
            (std::vector<int>{SkinEvent::kButtonDown, SkinEvent::kDrag, SkinEvent::kButtonUp}));
  const SkinEvent& down0 = host.b.events[host.b.events.size() - 3];
  EXPECT_EQ((Point{down0.x, down0.y}), (Point{10, 10}));  // in b's own coordinates
  EXPECT_TRUE(down0.flags & SkinEvent::kLeft);
  const SkinEvent& up = host.b.events.back();
  // Positions outside the widget are passed on unclamped: 190 - 40 = 150 and 140 - 20 = 120,
  // though b is only 60 x 40.
  EXPECT_EQ((Point{up.x, up.y}), (Point{150, 120}));
  EXPECT_TRUE(host.a.events.empty() || host.a.Kinds().back() != SkinEvent::kButtonDown);
}

TEST_F(SkinWidgetTest, PressThatNoWidgetTakesClimbsAndADisabledWidgetSwallowsIt) {
  Click(135, 25);  // the disabled widget: nothing reaches it or its parent
  EXPECT_TRUE(host.disabled.events.empty());
  EXPECT_EQ(host.Root().PressTarget(), nullptr);
  // (145, 35) is inside inner but past disabled, which ends at (140, 30). The press therefore
  // reaches inner first, is recorded there, and then climbs to group.
  Click(145, 35);  // inner does not take it: its parent, a plain widget, does
  const std::vector<int> kinds = host.inner.Kinds();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), SkinEvent::kButtonDown), kinds.end());
  EXPECT_EQ(host.Root().LastClicked(), &host.group);
}

TEST_F(SkinWidgetTest, DoubleClickReachesAWidgetAsOneOnlyAfterItsOwnFirstClick) {
  Click(15, 15);
  platform::Input::DoubleClick(platform::MouseButton::kLeft, Screen(15, 15));
  platform::Input::ButtonUp(platform::MouseButton::kLeft, Screen(15, 15));
  Pump();
  // The last two events are the second press and its release, so size() - 2 picks the press.
  const SkinEvent& second = host.a.events[host.a.events.size() - 2];
  EXPECT_EQ(second.kind, SkinEvent::kButtonDown);
  // Comparing the masked value with the mask itself demands that every one of these bits is set,
  // not just one of them.
  EXPECT_EQ(second.flags & 0x30008u, 0x30008u);

  // First click on a, double click on b: b sees a plain press (0x10000 cleared).
  Click(15, 15);
  // (95, 55) is in b alone, as a ends at (70, 50).
  platform::Input::MouseMove(Screen(95, 55));
  platform::Input::DoubleClick(platform::MouseButton::kLeft, Screen(95, 55));
  platform::Input::ButtonUp(platform::MouseButton::kLeft, Screen(95, 55));
  Pump();
  const SkinEvent& onB = host.b.events[host.b.events.size() - 2];
  EXPECT_EQ(onB.kind, SkinEvent::kButtonDown);
  EXPECT_EQ(onB.flags & 0x30000u, 0x20000u);
}

TEST_F(SkinWidgetTest, HoverEntersAndLeavesOnlyWhenTheWidgetChanges) {
  platform::Input::MouseMove(Screen(15, 15));
  platform::Input::MouseMove(Screen(20, 18));
  platform::Input::MouseMove(Screen(25, 20));
  // The first move into a gives both an enter and a move. The next two stay inside and add one
  // move each, with no further enter.
  EXPECT_EQ(host.a.Kinds(), (std::vector<int>{SkinEvent::kMouseEnter, SkinEvent::kMouseMove,
                                              SkinEvent::kMouseMove, SkinEvent::kMouseMove}));
  platform::Input::MouseMove(Screen(5, 140));  // the bare root
  EXPECT_EQ(host.a.Kinds().back(), SkinEvent::kMouseLeave);
  EXPECT_EQ(host.Root().HoverWidget(), nullptr);
  platform::Input::MouseMove(Screen(135, 25));  // disabled: the hover goes to its parent
  EXPECT_EQ(host.Root().HoverWidget(), &host.group);
  // The pointer goes back onto a first, so that leaving the window has a hovered widget to notify.
  platform::Input::MouseMove(Screen(15, 15));
  platform::Input::MouseMove({2000, 2000});  // off the window
  Pump();
  EXPECT_EQ(host.a.Kinds().back(), SkinEvent::kMouseLeave);
}

TEST_F(SkinWidgetTest, InvalidationsOfOneTurnBecomeOneFlushAndOneRepaintOfTheirUnion) {
  // Drains repaints still pending from the setup, so that the counters reset below see only this
  // test's invalidations.
  Pump();
  host.flushes = 0;
  host.paints.clear();
  host.a.InvalidateArea(0, 0, 5, 5);        // (10, 10)-(15, 15)
  host.inner.InvalidateArea(5, 5, 10, 10);  // (135, 25)-(145, 35)
  host.b.InvalidateArea(0, 30, 10, 10);     // (40, 50)-(50, 60)
  // The union takes the smallest left and top (10, 10) and the largest right and bottom: 145 from
  // inner's area and 60 from b's. It also covers ground between the three areas that nobody
  // invalidated.
  EXPECT_EQ(host.Root().DirtyRect(), (Rect{10, 10, 145, 60}));
  EXPECT_TRUE(host.Root().FlushPosted());
  Pump();
  EXPECT_EQ(host.flushes, 1);
  ASSERT_EQ(host.paints.size(), 1u);
  EXPECT_EQ(host.paints[0], (Rect{10, 10, 145, 60}));
  EXPECT_TRUE(host.Root().DirtyRect().IsEmpty());
  // A hidden widget's area is not asked for.
  host.b.SetVisible(false);
  // Any repaint caused by hiding b is delivered and forgotten here, so that what is left to
  // observe comes from InvalidateArea alone.
  Pump();
  host.paints.clear();
  host.b.InvalidateArea(0, 0, 10, 10);
  Pump();
  EXPECT_TRUE(host.paints.empty());
}

TEST_F(SkinWidgetTest, DebugFrameIsRed) {
  host.a.SetDebugFrame(true);
  host.a.InvalidateAll();
  Pump();
  const platform::Surface& s = host.GetSurface();
  // a covers x from 10 to 69, so the first two points lie on its corner and its right edge. The
  // third is inside and must not be red, because only a frame is drawn.
  EXPECT_EQ(s.PixelAt(10, 10), 0xFFFF0000u);
  EXPECT_EQ(s.PixelAt(69, 30), 0xFFFF0000u);
  EXPECT_NE(s.PixelAt(30, 30), 0xFFFF0000u);
}

TEST_F(SkinWidgetTest, ButtonCallsItsListenersOnlyForAReleaseInside) {
  // No sprite: 16 x 14 whatever its rectangle said.
  EXPECT_EQ(host.button.GetRect(), Rect::FromXYWH(10, 100, 16, 14));
  // The button really covers (10, 100)-(26, 114), so `in` is inside even the reduced size.
  const Point in = Screen(15, 105), out = Screen(100, 140);
  struct Case {
    const char* what;
    std::vector<Point> path;  // down at the first point, moves, up at the last
    int clicks;
  } cases[] = {
      {"in and out", {in, in}, 1},
      {"dragged out", {in, out, out}, 0},
      {"dragged out and back", {in, out, in}, 1},
  };
  for (const Case& c : cases) {
    host.clicks = 0;
    platform::Input::MouseMove(c.path.front());
    platform::Input::ButtonDown(platform::MouseButton::kLeft, c.path.front());
    // Checked before any Pump, so the press has to change the state during ButtonDown itself.
    EXPECT_EQ(host.button.GetState(), SkinButton::kPushed) << c.what;
    for (size_t i = 1; i < c.path.size(); ++i)
      platform::Input::MouseMove(c.path[i]);
    platform::Input::ButtonUp(platform::MouseButton::kLeft, c.path.back());
    Pump();
    EXPECT_EQ(host.clicks, c.clicks) << c.what;
    // A release ends the pushed state even when it came outside and called no listener.
    EXPECT_NE(host.button.GetState(), SkinButton::kPushed) << c.what;
  }
  // The right button presses nothing.
  host.clicks = 0;
  platform::Input::MouseMove(in);
  platform::Input::Click(in, platform::MouseButton::kRight);
  Pump();
  EXPECT_EQ(host.clicks, 0);
  host.button.Enable(false);
  Click(15, 105);
  EXPECT_EQ(host.clicks, 0);
  EXPECT_EQ(host.button.GetState(), SkinButton::kDisabled);
}

TEST_F(SkinWidgetTest, ListenersGoWithTheirTarget) {
  SkinButton button;
  {
    Probe target;
    // The cast makes the target and the method name the same class. The button outlives the
    // target, which dies at the end of the block and must take its listener with it, or a later
    // click would call into a dead object.
    button.AddClickListener(static_cast<SkinWidget*>(&target), &SkinWidget::InvalidateAll);
    EXPECT_EQ(button.ClickListenerCount(), 1u);
  }
  EXPECT_EQ(button.ClickListenerCount(), 0u);
}

class SpriteWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file's group name becomes the first part of each sprite's name, so "btn.normal" is
    // looked up as "w.btn.normal". The image manager is shared by the whole process, hence the
    // Clear in TearDown.
    ASSERT_TRUE(CImageManager::GetInstance().LoadSkinXml(updatertest::WriteSpriteFile(
        dir_, "w", 40, 20, {"btn.normal 0 0 20 10", "btn.pushed 20 0 20 10", "pic 0 10 12 8"})));
  }
  void TearDown() override { CImageManager::GetInstance().Clear(); }
  updatertest::ScratchFolder dir_;
};

TEST_F(SpriteWidgetTest, ButtonTakesItsNormalSpritesSizeAndFallsBackToIt) {
  SkinButton button;
  button.SetImage("w.btn");
  button.SetRect(5, 6, 100, 100);
  // SetRect supplies only the position. The 100 x 100 it asks for gives way to the sprite's 20 x
  // 10.
  EXPECT_EQ(button.GetRect(), Rect::FromXYWH(5, 6, 20, 10));
  const SkinSprite* normal = CImageManager::GetInstance().GetSprite("w.btn.normal");
  button.SetHot(true);  // no ".hot": the normal sprite shows
  EXPECT_EQ(button.GetStateSprite(), normal);
  button.Enable(false);  // no ".disable" either
  EXPECT_EQ(button.GetStateSprite(), normal);
  button.SetHot(true);  // a disabled button stays disabled
  EXPECT_EQ(button.GetState(), SkinButton::kDisabled);
  button.Enable(true);
  // The SetHot(true) made while disabled is not remembered: enabling leads to normal, not hot.
  EXPECT_EQ(button.GetState(), SkinButton::kNormal);
}

TEST_F(SpriteWidgetTest, PictureKeepsItsPositionAndTakesItsSpritesSize) {
  SkinImage image;
  image.AddAttribute("Picture", "w.pic");
  // The sheet has no "w.other". The call returns false and the size below still comes from
  // "w.pic".
  EXPECT_FALSE(image.AddAttribute("Picture", "w.other"));
  image.SetRect(-1, 0, 265, 60);
  EXPECT_EQ(image.GetRect(), Rect::FromXYWH(-1, 0, 12, 8));
  SkinImage none;
  none.SetRect(3, 4, 50, 50);
  // Without a sprite a picture shrinks to nothing, unlike a button, which falls back to 16 x 14.
  EXPECT_EQ(none.GetRect(), Rect::FromXYWH(3, 4, 0, 0));
}

TEST_F(SpriteWidgetTest, ProgressBarFillsItsShareAndIgnoresPositionsOutsideItsRange) {
  SkinProgress bar;
  bar.SetRect(0, 0, 200, 10);
  bar.SetRange(0, 100);
  bar.SetPos(50);
  // The right edge is the share of the full width less a 2-pixel margin: 200 * 50 / 100 - 2 = 98,
  // and 198 at position 100.
  EXPECT_EQ(bar.BarRect(), (Rect{2, 2, 98, 8}));
  // A position outside the range is dropped, not clamped: 101 leaves 50 in place and does not
  // become 100.
  bar.SetPos(101);
  EXPECT_EQ(bar.Pos(), 50);
  bar.SetPos(-1);
  EXPECT_EQ(bar.Pos(), 50);
  bar.SetPos(100);
  EXPECT_EQ(bar.BarRect(), (Rect{2, 2, 198, 8}));
  bar.SetRange(0, 0);
  EXPECT_TRUE(bar.BarRect().IsEmpty());  // an empty range fills nothing (and divides by nothing)
}

}  // namespace
