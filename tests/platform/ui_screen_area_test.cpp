// The picture of a window as the screen shows it: its own surface with the visible
// top-level windows above it laid on in their stacking order, shapes and alpha honoured.
#include <gtest/gtest.h>

#include "platform/color_channels.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/screen_area.h"
#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

constexpr ColorRef kRed = MakeRgb(255, 0, 0);
constexpr ColorRef kBlue = MakeRgb(0, 0, 255);
constexpr ColorRef kGreen = MakeRgb(0, 255, 0);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr uint32_t Opaque(ColorRef c) {
  return Argb(255, RedOf(c), GreenOf(c), BlueOf(c));
}

// A top-level window painted in one colour.
class Plate : public Window {
 public:
  void Make(const Rect& rect, ColorRef fill, Window* owner = nullptr, bool visible = true) {
    color_ = fill;
    CreateParams p;
    p.rect = rect;
    p.owner = owner;
    p.visible = visible;
    ASSERT_TRUE(Create(p));
  }

 protected:
  bool OnEraseBackground(DeviceContext&) override { return true; }
  void OnPaint(DeviceContext& dc) override { dc.FillRect(ClientRect(), color_); }

 private:
  ColorRef color_ = 0;
};

class ScreenAreaTest : public UiTest {};

TEST_F(ScreenAreaTest, TheWindowsAboveAreLaidOnInTheirOrderAndTheOthersLeftOut) {
  Plate below, game, bar, hidden, faded, shaped, elsewhere, top;
  below.Make({90, 90, 300, 300}, kGreen);  // under the game window: not seen
  game.Make({100, 100, 200, 180}, kRed);
  bar.Make({110, 160, 150, 200}, kBlue, &game);  // reaches below the window's edge
  hidden.Make({100, 100, 200, 180}, kGreen, &game, false);
  faded.Make({160, 100, 180, 120}, kWhite, &game);
  faded.SetLayered(LayeredMode::kConstantAlpha, 128);
  shaped.Make({180, 140, 200, 160}, kGreen, &game);
  shaped.SetRegion(Region::FromRect({0, 0, 10, 20}));
  elsewhere.Make({400, 400, 450, 450}, kBlue);
  top.Make({120, 165, 130, 175}, kWhite);  // above the bar, not owned: the screen shows it
  Pump();

  const Surface shot = ComposeScreenArea(game);
  ASSERT_EQ(shot.GetSize(), (Size{100, 80}));
  struct Case {
    Point at;  // in the game window
    uint32_t pixel;
  } cases[] = {
      {{5, 5}, Opaque(kRed)},      // the window's own
      {{15, 65}, Opaque(kBlue)},   // the bar over it
      {{49, 79}, Opaque(kBlue)},   // the bar's last pixel inside the window
      {{50, 65}, Opaque(kRed)},    // right of the bar
      {{25, 70}, Opaque(kWhite)},  // the window above the bar
      {{85, 45}, Opaque(kGreen)},  // the shape's inside
      {{95, 45}, Opaque(kRed)},    // outside the shape: the window below shows
      {{0, 0}, Opaque(kRed)},      // the hidden pop-up and the window below left out
  };
  for (const Case& c : cases)
    EXPECT_EQ(shot.PixelAt(c.at.x, c.at.y), c.pixel) << PointText(c.at);
  // Half white over red.
  const uint32_t blend = shot.PixelAt(70, 10);
  EXPECT_EQ(RedOfArgb(blend), 255);
  EXPECT_NEAR(GreenOfArgb(blend), 128, 2);
  EXPECT_NEAR(BlueOfArgb(blend), 128, 2);

  // A minimised pop-up is off the screen; the window's own surface is not touched.
  bar.Show(ShowMode::kMinimize);
  EXPECT_EQ(ComposeScreenArea(game).PixelAt(15, 65), Opaque(kRed));
  EXPECT_EQ(game.GetSurface().PixelAt(25, 70), Opaque(kRed));
}

// A window hidden and shown again gets a blank picture, painted at the next paint pass: one
// shown in the same turn as the shot is painted for it, the window's own as one above it.
TEST_F(ScreenAreaTest, AWindowShownAgainInTheSameTurnIsTakenAsPainted) {
  struct Case {
    const char* what;
    bool game, popup;  // shown again
  };
  for (const Case& c : {Case{"the window itself", true, false}, Case{"the pop-up", false, true}}) {
    SCOPED_TRACE(c.what);
    Plate game, popup;
    game.Make({100, 100, 200, 180}, kRed);
    popup.Make({110, 110, 130, 130}, kBlue, &game);
    Pump();
    for (Plate* shownAgain : {c.game ? &game : nullptr, c.popup ? &popup : nullptr}) {
      if (!shownAgain)
        continue;
      shownAgain->Show(ShowMode::kHide);
      shownAgain->Show(ShowMode::kShowNoActivate);
    }
    const Surface shot = ComposeScreenArea(game);
    ASSERT_EQ(shot.GetSize(), (Size{100, 80}));
    EXPECT_EQ(shot.PixelAt(50, 50), Opaque(kRed));
    EXPECT_EQ(shot.PixelAt(15, 15), Opaque(kBlue));
  }
}

TEST_F(ScreenAreaTest, AChildWindowOrOneNotCreatedHasNoPicture) {
  Plate game;
  game.Make({0, 0, 40, 40}, kRed);
  Window child;
  ASSERT_TRUE(child.CreateChild(&game, {0, 0, 10, 10}, 1, "child", Window::kChildVisible));
  Window none;
  EXPECT_TRUE(ComposeScreenArea(child).IsEmpty());
  EXPECT_TRUE(ComposeScreenArea(none).IsEmpty());
}

}  // namespace
}  // namespace platform::testing
