// The ticker, the picture number, the picture view, the slider and the combo box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/combo_box.h"
#include "controls/control_messages.h"
#include "controls/pic_wnd.h"
#include "controls/picture_number.h"
#include "controls/slider.h"
#include "controls/ticker.h"
#include "tests/controls/controls_test_support.h"
#include "utility/text/fields.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;
using platform::Rect;

// Gives every test an owner window, 800 by 600, that records the messages its children send, and a
// clock that stands still until Tick advances it. The owner is made after UiFixture::SetUp has
// run, and the tests create their controls inside it.
class ViewsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    owner.Make({100, 100, 900, 700});
  }
  // Pumps after each 25 ms step, so that a timer gets its turn in every round; 40 rounds make one
  // second.
  void Tick(int times) {
    for (int i = 0; i < times; ++i) {
      clock->Advance(25);
      Pump();
    }
  }
  platform::ScopedManualClock clock;
  RecordingOwner owner;
};

TEST_F(ViewsTest, TickerKeepsFiveDistinctTextsNewestFirst) {
  CDisplayedWnd band;
  ASSERT_TRUE(band.Create(&owner));
  band.Init(0, 0xFFFFFF, platform::Font::Create("微软雅黑", 14));
  for (const char* t : {"一", "二", "三", "一"})
    band.AddText(t);
  // The second 一 moves the one already held to the front: 三, 二, 一 becomes 一, 三, 二.
  EXPECT_THAT(band.Texts(), ::testing::ElementsAre("一", "三", "二"));
  for (const char* t : {"四", "五", "六"})
    band.AddText(t);
  // 四 and 五 fill the list to five, then 六 pushes out 二, the oldest.
  EXPECT_THAT(band.Texts(), ::testing::ElementsAre("六", "五", "四", "一", "三"));
  // The separator stands before every text, the first included, so the joined text begins with it.
  std::string expected;
  for (const char* t : {"六", "五", "四", "一", "三"})
    expected += std::string("     ·  ") + t;
  EXPECT_EQ(band.JoinedText(), expected);
}

TEST_F(ViewsTest, TickerRunsNarrowAndWideTexts) {
  CDisplayedWnd band;
  ASSERT_TRUE(band.Create(&owner));
  band.Move({0, 0, 600, 30});
  band.Show(platform::ShowMode::kShowNoActivate);
  const platform::Font font = platform::Font::Create("微软雅黑", 14);
  band.Init(0, 0xFFFFFF, font);
  band.AddText("系统公告");
  ASSERT_FALSE(band.Wide());
  const int w = band.CopyA().Width();
  ASSERT_GT(w, 0);
  EXPECT_EQ(band.CopyA().left, 0);
  // A narrow text runs as two copies a band width apart, so the second waits just past the right
  // edge.
  EXPECT_EQ(band.CopyB().left, 600);
  Tick(40);  // one second: 40 pixels
  EXPECT_EQ(band.CopyA().left, -40);
  EXPECT_EQ(band.CopyB().left, 560);
  // Once A has left, it comes back one band width behind B.
  Tick(w);
  // A needs w steps to leave and had made 40 before these, so it is already on its way back: B
  // stands at 560 - w and A at 1160 - w.
  EXPECT_EQ(band.CopyA().left, band.CopyB().left + 600);
  // A wide text follows itself without a gap.
  std::string longText;
  for (int i = 0; i < 12; ++i)
    longText += "很长的系统公告";
  band.AddText(longText);
  ASSERT_TRUE(band.Wide());
  const int wide = band.CopyA().Width();
  // For a wide text the spacing is the text's own width. The new text also starts again from 0,
  // which puts B at wide.
  EXPECT_EQ(band.CopyB().left, wide);
  Tick(wide + 1);
  // After wide + 1 steps B has its left at -1 and its right at wide - 1, and that is where A must
  // follow.
  EXPECT_EQ(band.CopyA().left, band.CopyB().right);
  // The band paints the text in its colour.
  band.InvalidateAll(false);
  owner.UpdateNow();
  band.UpdateNow();
  // Counts bright pixels and asks only for more than ten, since the exact number depends on the
  // font's glyphs and their smoothing.
  int white = 0;
  const platform::Surface& s = owner.GetSurface();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 600; ++x)
      white += platform::RedOfArgb(s.PixelAt(x, y)) > 128;
  EXPECT_GT(white, 10);
}

TEST_F(ViewsTest, TickerMovesOnlyWhileItHasATextAndShows) {
  CDisplayedWnd band;
  ASSERT_TRUE(band.Create(&owner));
  band.Move({0, 0, 600, 30});
  band.Show(platform::ShowMode::kShowNoActivate);
  band.Init(0, 0xFFFFFF, platform::Font::Create("微软雅黑", 14));
  Pump();
  EXPECT_FALSE(band.Running()) << "nothing to run";
  band.AddText("系统公告");
  // Adding the text is enough to start the run; nothing is pumped in between.
  EXPECT_TRUE(band.Running());
  Tick(10);
  EXPECT_EQ(band.CopyA().left, -10);
  // Hidden, by itself or with its owner, or off the screen with its minimised owner: the
  // next tick stops the timer and the text stays.
  struct Case {
    const char* what;
    // The window shown with away and later with back. In the last two cases only the owner's state
    // changes, never the band's own.
    platform::Window* hidden;
    platform::ShowMode away, back;
  } cases[] = {
      {"the band", &band, platform::ShowMode::kHide, platform::ShowMode::kShowNoActivate},
      {"its owner", &owner, platform::ShowMode::kHide, platform::ShowMode::kShowNoActivate},
      {"its owner minimised", &owner, platform::ShowMode::kMinimize, platform::ShowMode::kRestore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.hidden->Show(c.away);
    Tick(1);
    EXPECT_FALSE(band.Running());
    // Read after the tick that stopped the timer, so whatever that tick did to the position stays
    // out of the comparison.
    const int left = band.CopyA().left;
    Tick(40);
    EXPECT_EQ(band.CopyA().left, left);
    // Shown again, it goes on from there once painted.
    c.hidden->Show(c.back);
    // Delivers the paint that restarts the timer. The clock stands still here, so the ten ticks
    // below account for the whole move.
    Pump();
    EXPECT_TRUE(band.Running());
    Tick(10);
    EXPECT_EQ(band.CopyA().left, left - 10);
  }
}

// A step of the run repaints the strip the text runs in, not the whole band.
TEST_F(ViewsTest, TickerStepRepaintsOnlyItsStrip) {
  // The using-declaration makes OnTimer callable from the test, so a single step can be run by
  // hand without the clock.
  struct Band : CDisplayedWnd {
    using CDisplayedWnd::OnTimer;
  } band;
  ASSERT_TRUE(band.Create(&owner));
  band.Move({0, 0, 600, 40});
  band.Show(platform::ShowMode::kShowNoActivate);
  band.Init(0, 0xFFFFFF, platform::Font::Create("微软雅黑", 14));
  band.AddText("系统公告");
  Pump();
  const platform::Rect text = band.CopyA();
  // Without free rows above and below the text, a repaint of the whole band could not be told from
  // one of the strip.
  ASSERT_GT(text.top, 0) << "a band taller than its text";
  ASSERT_LT(text.bottom, 40);
  // Drops what the setup left to paint, so the region read below comes from the one step alone.
  band.Validate();
  band.OnTimer(CDisplayedWnd::kMoveTimer);  // one step
  EXPECT_EQ(band.CopyA().left, -1);
  EXPECT_EQ(band.InvalidRegion().Bounds(), (platform::Rect{0, text.top, 600, text.bottom}));
}

TEST_F(ViewsTest, PictureNumberPlacesItsDigits) {
  // One row of ten cells, each 12 by 16, for the digits 0 to 9.
  WriteGrid(dir.Path("digits.png"), 12, 16, 10, 1);
  struct Case {
    int value;
    // 0 starts at the left edge, 1 centres and 2 ends at the right edge.
    int align;
    // With 12 pixels a digit in a width of 100, 1024 takes 48 and starts at (100 - 48) / 2 = 26;
    // 75 takes 24 and starts at 76.
    int firstX;
    // A negative value shows its digits without a sign: -5 gives "5".
    std::string digits;
  } cases[] = {{1024, 1, 26, "1024"}, {0, 0, 0, "0"}, {75, 2, 100 - 24, "75"}, {-5, 0, 0, "5"}};
  for (const Case& c : cases) {
    PictureNumber n;
    n.Init(&owner, dir.Path("digits.png"), c.align, {0, 10, 100, 30}, true);
    n.SetValue(c.value, true);
    EXPECT_EQ(n.FirstDigitX(), c.firstX) << c.value;
    EXPECT_EQ(n.Digits(), c.digits);
  }
  PictureNumber n;
  n.Init(&owner, dir.Path("digits.png"), 1, {0, 10, 100, 30}, true);
  n.SetValue(1024, true);
  platform::Surface s(100, 40);
  platform::DeviceContext dc(s);
  n.Draw(dc);
  const int digits[] = {1, 0, 2, 4};
  // Samples the middle of each digit, x = 32, 44, 56 and 68, two rows below the top of the
  // rectangle.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(s.PixelAt(26 + 12 * i + 6, 12), CellColor(digits[i])) << i;
  // The digits cover x 26 to 73, so 25 and 74 are the first columns outside them.
  EXPECT_EQ(s.PixelAt(25, 12), 0u);
  EXPECT_EQ(s.PixelAt(74, 12), 0u);
  n.SetValue(7, false);
  // Clears the digits drawn before; a visible 7 would cover x 44 to 55, so the pixel at 50 would
  // show it.
  s.Fill(0);
  n.Draw(dc);
  EXPECT_EQ(s.PixelAt(50, 12), 0u) << "invisible";
}

TEST_F(ViewsTest, PictureViewScrollsItsPicture) {
  std::filesystem::create_directories(dir.Folder() + "rules");
  std::filesystem::create_directories(dir.Folder() + "common");
  // Each band has its own colour, so one pixel tells which part of the picture is in view.
  WriteGrid(dir.Folder() + "rules/1.png", 286, 300, 1, 3);  // 900 rows, three bands
  WriteGrid(dir.Folder() + "common/scrollbar.png", 14, 14, 7, 3);
  CPicWnd view;
  ASSERT_TRUE(view.Create(&owner, 7));
  view.Move({0, 0, 300, 300});
  view.Show(platform::ShowMode::kShowNoActivate);
  view.Init(dir.Folder() + "rules/", 0);
  view.ShowPicture(1);
  EXPECT_EQ(view.PictureSize(), (platform::Size{286, 900}));
  EXPECT_TRUE(view.Bar().IsShown());
  EXPECT_EQ(view.Bar().RectInParent(), (Rect{286, 0, 300, 300}));
  // A notch back at the top stays at the top; forward moves by one 50-row line.
  Input::Wheel(view.ClientToScreen(Point{100, 100}), 120);
  EXPECT_EQ(view.Offset(), 0);
  Input::Wheel(view.ClientToScreen(Point{100, 100}), -120);
  EXPECT_GT(view.Offset(), 0);
  EXPECT_LE(view.Offset(), 50);
  // A position report past the end is clamped, and the band at the offset is drawn.
  platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, 5000);
  // The largest offset is the picture's 900 rows less the view's 300.
  EXPECT_EQ(view.Offset(), 600);
  owner.UpdateNow();
  // Row 10 of the view shows picture row 610, in the third band.
  EXPECT_EQ(owner.GetSurface().PixelAt(10, 10), CellColor(2));
  platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, 300);
  // Now row 10 shows picture row 310, in the second band. The test asks for no repaint between the
  // report and this read.
  EXPECT_EQ(owner.GetSurface().PixelAt(10, 10), CellColor(1));
}

TEST_F(ViewsTest, SliderMovesByMouseAndKeysAndReports) {
  WriteGrid(dir.Path("thumb.png"), 10, 20, 4, 1);
  // The last argument starts the colours at 5, which keeps the channel apart from the thumb's
  // cells 0 to 3.
  WriteGrid(dir.Path("channel.png"), 200, 33, 1, 1, 5);
  Utility::PicturePtr thumb = Utility::LoadImageFile(dir.Path("thumb.png"));
  Utility::PicturePtr channel = Utility::LoadImageFile(dir.Path("channel.png"));
  // Declared after the two pictures, so it is destroyed before them; it is handed only their bare
  // pointers.
  CMySlider slider;
  ASSERT_TRUE(slider.Create(&owner));
  slider.SetPicturesAndFocus(channel.get(), thumb.get());
  EXPECT_TRUE(slider.HasFocus());
  slider.SetRange(0, 100);
  slider.SetPos(50);
  EXPECT_TRUE(owner.messages.empty()) << "the program's own change is not reported";
  // Position 50 of 0 to 100 lies at x = 100 on the 200-pixel channel. The thumb reaches 5 pixels
  // to either side and takes the channel's height, not its picture's 20.
  EXPECT_EQ(slider.ThumbRect(), (Rect{95, 0, 105, 33}));
  // Drag the thumb to the far right: position 100, reported.
  const Point grip = slider.ClientToScreen(Point{100, 15});
  Input::MouseMove(grip);
  Input::ButtonDown(platform::MouseButton::kLeft, grip);
  EXPECT_TRUE(slider.ThumbHeld());
  // x = 400 is far outside the slider: a held thumb must keep following the mouse, and the
  // position must stop at 100.
  Input::MouseMove(slider.ClientToScreen(Point{400, 15}));
  Input::ButtonUp(platform::MouseButton::kLeft, slider.ClientToScreen(Point{400, 15}));
  EXPECT_EQ(slider.GetPos(), 100);
  ASSERT_FALSE(owner.Of(WM_HSCROLL).empty());
  EXPECT_EQ(owner.Of(WM_HSCROLL).back().w, 100u);
  Input::KeyDown(platform::kKeyLeft);
  EXPECT_EQ(slider.GetPos(), 99);
  Input::KeyDown(platform::kKeyPageUp);
  // A page is 20 positions and an arrow key 1, hence 100, 99, 79.
  EXPECT_EQ(slider.GetPos(), 79);
  Input::KeyDown(platform::kKeyHome);
  EXPECT_EQ(slider.GetPos(), 0);
  // The thumb is drawn from cell 0 centred on the position; the channel fills the rest.
  slider.InvalidateAll(false);
  owner.UpdateNow();
  const Point origin = slider.RectInParent().TopLeft();
  EXPECT_EQ(owner.GetSurface().PixelAt(origin.x + 5, origin.y + 15), CellColor(0));
  EXPECT_EQ(owner.GetSurface().PixelAt(origin.x + 150, origin.y + 15), CellColor(5));
  slider.SetPicturesAndFocus(channel.get(), thumb.get());
  EXPECT_TRUE(owner.HasFocus()) << "a second call hands the focus to the owner";
}

TEST_F(ViewsTest, ComboBoxChoosesFiltersKeysAndHopsOnTab) {
  WriteGrid(dir.Path("btn_cmbx.png"), 18, 20, 4, 1);
  CMyComboBox combo, locked;
  platform::Window next;
  {
    platform::Window::CreateParams p;
    p.parent = &owner;
    p.rect = {0, 100, 50, 120};
    p.visible = true;
    ASSERT_TRUE(next.Create(p));
  }
  ASSERT_TRUE(combo.Create(&owner, 1201));
  combo.Move({10, 10, 160, 30});
  combo.Init(dir.Folder(), "btn_cmbx.png", 0xFFFFFF, 0, true, true);
  ASSERT_TRUE(locked.Create(&owner, 1202));
  locked.Move({10, 50, 160, 70});
  // Same pictures and strings as combo, but both flags are off, which makes this the box that
  // ignores typing and arrow keys.
  locked.Init(dir.Folder(), "btn_cmbx.png", 0xFFFFFF, 0, false, false);
  locked.SetTabNext(&next);
  for (const char* t : {"一元", "十元", "百元"}) {
    combo.AddString(t);
    locked.AddString(t);
  }
  EXPECT_EQ(combo.GetCount(), 3);
  // Arrow states under the mouse.
  const Point arrow = combo.ClientToScreen(Point{140, 10});
  Input::MouseMove(arrow);
  EXPECT_EQ(combo.ArrowState(), 1);
  Input::ButtonDown(platform::MouseButton::kLeft, arrow);
  EXPECT_EQ(combo.ArrowState(), 2);
  Input::ButtonUp(platform::MouseButton::kLeft, arrow);
  EXPECT_EQ(combo.ArrowState(), 1);
  ASSERT_TRUE(combo.IsDroppedDown());
  // Choose the second row of the list.
  platform::ListBox& list = combo.List();
  // Skips one pixel at the top and one whole row, then goes two pixels into the second row, index
  // 1.
  const Point row = list.ClientToScreen(Point{20, 1 + list.ItemHeight() + 2});
  Input::MouseMove(row);
  Input::Click(row);
  EXPECT_FALSE(combo.IsDroppedDown());
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetWindowText(), "十元");
  // One choice must send exactly one message, with the box's id in w and the chosen index in l.
  ASSERT_EQ(owner.Of(WM_COMBO_SELCHANGE).size(), 1u);
  EXPECT_EQ(owner.Of(WM_COMBO_SELCHANGE)[0].w, 1201u);
  EXPECT_EQ(owner.Of(WM_COMBO_SELCHANGE)[0].l, 1);
  // Keys move the choice in an enabled box.
  combo.Edit().SetFocus();
  Input::KeyDown(platform::kKeyDown);
  // Down goes from index 1 to 2, the last string.
  EXPECT_EQ(combo.GetWindowText(), "百元");
  // With the keyboard disabled, characters and arrows are ignored; Tab still hops.
  locked.Edit().SetFocus();
  Input::Char("x");
  Input::KeyDown(platform::kKeyDown);
  EXPECT_EQ(locked.GetWindowText(), "");
  // Nothing was ever chosen in this box, so an arrow key that got through would show as an index
  // other than -1.
  EXPECT_EQ(locked.GetCurSel(), -1);
  Input::KeyDown(platform::kKeyTab);
  EXPECT_TRUE(next.HasFocus());
  // The arrow shows the cell of its state (normal, hover or pressed), a disabled box too.
  combo.Enable(false);
  combo.InvalidateAll(false);
  owner.UpdateNow();
  const Point corner = combo.RectInParent().TopLeft();
  // The state doubles as the cell number, so the expected colour follows whatever state the mouse
  // left behind.
  EXPECT_EQ(owner.GetSurface().PixelAt(corner.x + 145, corner.y + 10),
            CellColor(combo.ArrowState()));
}

}  // namespace
}  // namespace controls::testing
