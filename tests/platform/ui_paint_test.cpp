// Invalidation, the paint pass into the top-level surface, clipping of children,
// erasing, per-pixel layered windows and the damage the display is told about.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/color_channels.h"
#include "platform/gfx/device_context.h"
#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr ColorRef kRed = MakeRgb(255, 0, 0);
constexpr ColorRef kBlue = MakeRgb(0, 0, 255);
constexpr ColorRef kGrey = MakeRgb(128, 128, 128);
constexpr uint32_t Opaque(ColorRef c) {
  return Argb(255, RedOf(c), GreenOf(c), BlueOf(c));
}

class PaintTest : public UiTest {};

// Fills a rectangle that may reach beyond the window, to see the clip at work.
class Filler : public Window {
 public:
  Rect area;
  ColorRef color = 0;
  int alpha = 255;
  int paints = 0;

 protected:
  bool OnEraseBackground(DeviceContext&) override { return true; }
  void OnPaint(DeviceContext& dc) override {
    ++paints;
    dc.FillRect(area, color, alpha);
  }
};

TEST_F(PaintTest, InvalidRectanglesAddUpAndArePaintedOnceWhenTheQueueIsIdle) {
  LogWindow w("w", &log);
  w.Make({0, 0, 200, 100});
  Pump();
  log.clear();
  w.TakeDamage();
  w.Invalidate({10, 10, 30, 30}, false);
  w.Invalidate({20, 20, 50, 40}, false);
  w.Invalidate({190, 90, 260, 160}, false);  // cut to the client area
  Region expected = Region::FromRects({{10, 10, 30, 30}, {20, 20, 50, 40}, {190, 90, 200, 100}});
  EXPECT_EQ(w.InvalidRegion(), expected);
  EXPECT_THAT(log, IsEmpty());  // nothing painted before the queue runs
  Pump();
  EXPECT_THAT(log, ElementsAre("w paint"));  // no erase was asked for
  EXPECT_TRUE(w.InvalidRegion().IsEmpty());
  EXPECT_EQ(w.TakeDamage(), expected);
  EXPECT_TRUE(w.TakeDamage().IsEmpty());
  log.clear();
  w.Invalidate({0, 0, 5, 5}, true);
  Pump();
  EXPECT_THAT(log, ElementsAre("w erase", "w paint"));
}

TEST_F(PaintTest, PaintingChangesOnlyTheInvalidArea) {
  Filler w;
  Window::CreateParams p;
  p.rect = {300, 300, 400, 350};  // screen position does not matter to the surface
  p.visible = true;
  ASSERT_TRUE(w.Create(p));
  w.area = w.ClientRect();
  w.color = kRed;
  Pump();
  ASSERT_EQ(w.GetSurface().GetSize(), (Size{100, 50}));
  w.color = kBlue;
  w.Invalidate({10, 10, 20, 20}, false);
  Pump();
  const Surface& s = w.GetSurface();
  struct Case {
    Point at;
    ColorRef color;
  } cases[] = {{{10, 10}, kBlue}, {{19, 19}, kBlue}, {{20, 19}, kRed},
               {{9, 10}, kRed},   {{0, 0}, kRed},    {{99, 49}, kRed}};
  for (const Case& c : cases)
    EXPECT_EQ(s.PixelAt(c.at.x, c.at.y), Opaque(c.color)) << PointText(c.at);
}

TEST_F(PaintTest, ChildrenPaintAfterTheirParentAtTheirOffsetAndInsideThemselves) {
  Filler parent, child;
  Window::CreateParams p;
  p.rect = {0, 0, 100, 100};
  p.visible = true;
  ASSERT_TRUE(parent.Create(p));
  parent.area = parent.ClientRect();
  parent.color = kGrey;
  p.parent = &parent;
  p.rect = {40, 40, 60, 60};
  ASSERT_TRUE(child.Create(p));
  child.area = {-100, -100, 200, 200};  // far beyond the child
  child.color = kBlue;
  Pump();
  const Surface& s = parent.GetSurface();
  EXPECT_EQ(s.PixelAt(40, 40), Opaque(kBlue));
  EXPECT_EQ(s.PixelAt(59, 59), Opaque(kBlue));
  EXPECT_EQ(s.PixelAt(39, 40), Opaque(kGrey));
  EXPECT_EQ(s.PixelAt(60, 59), Opaque(kGrey));
  // The parent repainting under the child makes the child paint again on top.
  int childPaints = child.paints;
  parent.Invalidate({0, 0, 50, 50}, false);
  EXPECT_EQ(child.InvalidRegion(), Region::FromRect({0, 0, 10, 10}));
  Pump();
  EXPECT_EQ(child.paints, childPaints + 1);
  EXPECT_EQ(s.PixelAt(45, 45), Opaque(kBlue));
  // Painting only the child leaves the parent alone.
  int parentPaints = parent.paints;
  child.InvalidateAll(false);
  Pump();
  EXPECT_EQ(parent.paints, parentPaints);
}

TEST_F(PaintTest, AChildRepaintingItselfStaysUnderTheSiblingsAboveIt) {
  // A ticker scrolling under a page that stands over part of it, inside a panel: each of
  // its repaints is painted over again by the page (and only where the two overlap), and a
  // page inside another parent stacked above the ticker's parent counts too.
  Filler top, panel, ticker, page, cover;
  Window::CreateParams p;
  p.rect = {0, 0, 200, 100};
  p.visible = true;
  ASSERT_TRUE(top.Create(p));
  top.area = top.ClientRect();
  top.color = kGrey;
  p.parent = &top;
  p.rect = {0, 0, 100, 100};
  ASSERT_TRUE(panel.Create(p));
  p.rect = {85, 0, 200, 15};
  ASSERT_TRUE(cover.Create(p));  // above the panel, over the ticker's corner (85-90, 10-15)
  p.parent = &panel;
  p.rect = {10, 10, 90, 30};
  ASSERT_TRUE(ticker.Create(p));
  p.rect = {50, 20, 100, 60};
  ASSERT_TRUE(page.Create(p));
  for (Filler* f : {&panel, &ticker, &page, &cover}) {
    f->area = {-100, -100, 300, 300};
    f->color = f == &ticker ? kRed : f == &cover ? kGrey : kBlue;
  }
  Pump();
  const Surface& s = top.GetSurface();
  ASSERT_EQ(s.PixelAt(60, 25), Opaque(kBlue));
  ASSERT_EQ(s.PixelAt(20, 25), Opaque(kRed));
  const int pagePaints = page.paints;
  for (int round = 0; round < 3; ++round) {
    ticker.InvalidateAll(false);
    EXPECT_EQ(page.InvalidRegion(), Region::FromRect({0, 0, 40, 10})) << round;
    EXPECT_EQ(cover.InvalidRegion(), Region::FromRect({0, 10, 5, 15})) << round;
    Pump();
    EXPECT_EQ(s.PixelAt(60, 25), Opaque(kBlue)) << round;  // the page, over the ticker
    EXPECT_EQ(s.PixelAt(89, 20), Opaque(kBlue)) << round;
    EXPECT_EQ(s.PixelAt(49, 25), Opaque(kRed)) << round;   // the ticker beside the page
    EXPECT_EQ(s.PixelAt(87, 12), Opaque(kGrey)) << round;  // the cover, over the ticker
    EXPECT_EQ(s.PixelAt(84, 12), Opaque(kRed)) << round;
  }
  EXPECT_EQ(page.paints, pagePaints + 3);
  // A hidden page is not painted again, and the ticker shows where it stood.
  page.Show(ShowMode::kHide);
  Pump();
  const int hiddenPaints = page.paints;
  ticker.InvalidateAll(false);
  Pump();
  EXPECT_EQ(page.paints, hiddenPaints);
  EXPECT_EQ(s.PixelAt(60, 25), Opaque(kRed));
}

TEST_F(PaintTest, MovingAChildRepaintsWhereItWasAndWhereItGoes) {
  LogWindow parent("p", &log), child("c", &log);
  parent.Make({0, 0, 300, 100});
  child.Make({10, 10, 40, 30}, &parent);
  Pump();
  child.Move({100, 10, 130, 30});
  EXPECT_EQ(parent.InvalidRegion(), Region::FromRects({{10, 10, 40, 30}, {100, 10, 130, 30}}));
  EXPECT_EQ(child.InvalidRegion(), Region::FromRect(child.ClientRect()));
}

TEST_F(PaintTest, AChildThatGoesAwayLeavesItsAreaToBeRepainted) {
  LogWindow parent("p", &log);
  parent.Make({0, 0, 300, 100});
  {
    LogWindow child("c", &log);
    child.Make({10, 10, 40, 30}, &parent);
    Pump();
    EXPECT_TRUE(parent.InvalidRegion().IsEmpty());
  }  // the child's object ends: its window with it
  EXPECT_TRUE(parent.Children().empty());
  EXPECT_EQ(parent.InvalidRegion(), Region::FromRect({10, 10, 40, 30}));
}

TEST_F(PaintTest, HiddenWindowsPaintNothingAndShowingPaintsTheWholeWindow) {
  LogWindow w("w", &log);
  w.Make({0, 0, 50, 50}, nullptr, false);
  w.Invalidate({0, 0, 10, 10});
  EXPECT_TRUE(w.InvalidRegion().IsEmpty());
  Pump();
  EXPECT_THAT(Only(log, {"w paint"}), IsEmpty());
  w.Show(ShowMode::kShow);
  EXPECT_EQ(w.InvalidRegion(), Region::FromRect(w.ClientRect()));
  Pump();
  EXPECT_THAT(Only(log, {"w erase", "w paint"}), ElementsAre("w erase", "w paint"));
}

class RoundedOnSize : public Window {
 protected:
  void OnSize(Size size) override {
    SetRegion(Region::FromRoundRect({0, 0, size.width, size.height}, 5, 5));
  }
};

TEST_F(PaintTest, AWindowHearsItsSizeAtCreationAndOnEachChange) {
  RoundedOnSize w;
  Window::CreateParams p;
  p.rect = {0, 0, 40, 30};
  ASSERT_TRUE(w.Create(p));
  EXPECT_EQ(w.GetRegion(), Region::FromRoundRect({0, 0, 40, 30}, 5, 5));
  w.SetSize({60, 50});
  EXPECT_EQ(w.GetRegion(), Region::FromRoundRect({0, 0, 60, 50}, 5, 5));
}

TEST_F(PaintTest, TheDefaultEraseFillsWithTheBackgroundColour) {
  class Plain : public Window {};
  Plain w;
  Window::CreateParams p;
  p.rect = {0, 0, 20, 20};
  p.visible = true;
  ASSERT_TRUE(w.Create(p));
  w.SetBackgroundColor(MakeRgb(1, 2, 3));
  w.InvalidateAll();
  Pump();
  EXPECT_EQ(w.GetSurface().PixelAt(10, 10), Argb(255, 1, 2, 3));
}

TEST_F(PaintTest, APerPixelLayeredWindowStartsEachPaintFromTransparent) {
  Filler w;
  Window::CreateParams p;
  p.rect = {0, 0, 20, 20};
  p.visible = true;
  ASSERT_TRUE(w.Create(p));
  w.SetLayered(LayeredMode::kPerPixelAlpha);
  w.area = {0, 0, 10, 20};
  w.color = MakeRgb(255, 255, 255);
  w.alpha = 128;
  Pump();
  uint32_t once = w.GetSurface().PixelAt(5, 5);
  EXPECT_NEAR(AlphaOf(once), 128, 1);
  EXPECT_EQ(w.GetSurface().PixelAt(15, 5), 0u);  // never painted: transparent
  // Painting again must not pile the half-transparent white on itself.
  w.InvalidateAll(false);
  Pump();
  EXPECT_EQ(w.GetSurface().PixelAt(5, 5), once);
  EXPECT_EQ(w.GetLayeredMode(), LayeredMode::kPerPixelAlpha);
  w.SetLayered(LayeredMode::kConstantAlpha, 150);
  EXPECT_EQ(w.LayeredAlpha(), 150);
}

TEST_F(PaintTest, AWindowRegionClipsWhatTheWindowPaints) {
  Filler w;
  Window::CreateParams p;
  p.rect = {0, 0, 40, 40};
  p.visible = true;
  ASSERT_TRUE(w.Create(p));
  w.area = w.ClientRect();
  w.color = kRed;
  w.SetRegion(Region::FromRect({0, 0, 20, 40}));
  Pump();
  EXPECT_EQ(w.GetSurface().PixelAt(10, 10), Opaque(kRed));
  EXPECT_EQ(w.GetSurface().PixelAt(30, 10), 0u);
}

TEST_F(PaintTest, TheDisplayHearsOfEachPaintPassThatChangedPixels) {
  LogWindow w("w", &log), child("c", &log);
  w.Make({0, 0, 50, 50});
  child.Make({0, 0, 10, 10}, &w);
  std::vector<std::pair<WindowHandle, Rect>> presented;
  MessageQueue::SetPresentHook([&](Window& top) {
    presented.push_back({top.Handle(), top.TakeDamage().Bounds()});
  });
  Pump();
  child.Invalidate({2, 2, 4, 4}, false);
  Pump();
  Pump();  // nothing new: no call
  MessageQueue::SetPresentHook(nullptr);
  EXPECT_THAT(presented, ElementsAre(std::make_pair(w.Handle(), Rect{0, 0, 50, 50}),
                                     std::make_pair(w.Handle(), Rect{2, 2, 4, 4})));
}

// A hidden top-level window holds no picture of itself: the memory of the windows built
// hidden or closed since is not kept. Shown again, it is painted whole (its children too, and
// at the size it took while hidden) and looks as before.
TEST_F(PaintTest, AHiddenWindowHoldsNoPictureAndIsPaintedWholeWhenShownAgain) {
  Filler top, child;
  Window::CreateParams p;
  p.rect = {0, 0, 40, 30};
  ASSERT_TRUE(top.Create(p));
  top.area = {0, 0, 40, 30};
  top.color = kRed;
  EXPECT_TRUE(top.GetSurface().IsEmpty());  // built hidden: nothing held
  p.rect = {10, 5, 30, 25};
  p.parent = &top;
  p.visible = true;
  ASSERT_TRUE(child.Create(p));
  child.area = {0, 0, 20, 20};
  child.color = kBlue;
  child.alpha = 128;  // blended over the parent: a parent left unpainted would show
  top.SetLayered(LayeredMode::kPerPixelAlpha);
  Pump();
  EXPECT_TRUE(top.GetSurface().IsEmpty());

  top.Show(ShowMode::kShow);
  Pump();
  const Surface first = top.GetSurface();
  ASSERT_EQ(first.GetSize(), (Size{40, 30}));
  EXPECT_EQ(first.PixelAt(0, 0), Opaque(kRed));
  EXPECT_NE(first.PixelAt(15, 10), Opaque(kRed));

  top.Show(ShowMode::kHide);
  EXPECT_TRUE(top.GetSurface().IsEmpty());
  top.Show(ShowMode::kShow);
  Pump();
  ASSERT_EQ(top.GetSurface().GetSize(), first.GetSize());
  EXPECT_TRUE(std::equal(first.Pixels(), first.Pixels() + 40 * 30, top.GetSurface().Pixels()));

  // Sized while hidden: shown at its new size, every pixel painted.
  top.Show(ShowMode::kHide);
  top.SetSize({50, 35});
  top.area = {0, 0, 50, 35};
  EXPECT_TRUE(top.GetSurface().IsEmpty());
  top.Show(ShowMode::kShowNoActivate);
  Pump();
  ASSERT_EQ(top.GetSurface().GetSize(), (Size{50, 35}));
  EXPECT_EQ(top.GetSurface().PixelAt(49, 34), Opaque(kRed));
  EXPECT_EQ(top.GetSurface().PixelAt(15, 10), first.PixelAt(15, 10));

  // Minimised, it keeps its picture (the display shows it again when it is restored).
  top.Show(ShowMode::kMinimize);
  EXPECT_EQ(top.GetSurface().PixelAt(49, 34), Opaque(kRed));

  // Minimised from hidden, it has no picture to keep: restored, it is painted whole.
  top.Show(ShowMode::kRestore);
  top.Show(ShowMode::kHide);
  top.Show(ShowMode::kMinimize);
  top.Show(ShowMode::kRestore);
  Pump();
  ASSERT_EQ(top.GetSurface().GetSize(), (Size{50, 35}));
  EXPECT_EQ(top.GetSurface().PixelAt(49, 34), Opaque(kRed));
  EXPECT_EQ(top.GetSurface().PixelAt(15, 10), first.PixelAt(15, 10));

  // Destroyed, it holds none either, though its object lives on.
  top.Destroy();
  EXPECT_TRUE(top.GetSurface().IsEmpty());
}

TEST_F(PaintTest, UpdateNowPaintsAtOnceAndResizingRepaintsEverything) {
  LogWindow w("w", &log);
  w.Make({0, 0, 50, 50});
  w.UpdateNow();
  EXPECT_THAT(Only(log, {"w paint"}), ElementsAre("w paint"));
  EXPECT_EQ(Pump(), 0u);  // nothing left for the queue
  w.SetSize({80, 60});
  EXPECT_EQ(w.GetSurface().GetSize(), (Size{80, 60}));
  EXPECT_EQ(w.InvalidRegion(), Region::FromRect({0, 0, 80, 60}));
}

}  // namespace
}  // namespace platform::testing
