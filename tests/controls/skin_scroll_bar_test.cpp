// The skinned look of a window's own scroll bars: which cell of the 210 x 42 picture lands
// where, for each part and look, over the window's own painting.
#include <gtest/gtest.h>

#include "controls/skin_scroll_bar.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/scroll_bars.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;

// Opaque and different for every 14 x 14 cell of the picture.
uint32_t Cell(int x, int y) {
  const int column = x / 14, row = y / 14;
  // The last column gives 14 * 15 + 10 = 220 and the last row 2 * 90 + 20 = 200, so neither value
  // spills out of its byte. Cell(196, 0) is column 14, row 0: 0xFFDC1455.
  return 0xFF000000u | uint32_t(column * 15 + 10) << 16 | uint32_t(row * 90 + 20) << 8 | 0x55;
}

// Paints one flat colour whose low byte, 0x50, differs from the 0x55 of every cell, so a pixel of
// the window's own painting cannot pass for one of the picture.
class Content : public platform::Window {
 public:
  static constexpr uint32_t kColor = 0xFF304050;

 protected:
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override { dc.FillArgb(ClientRect(), kColor); }
};

class SkinScrollBarTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    picture.surface = platform::Surface(210, 42);
    for (int y = 0; y < 42; ++y)
      for (int x = 0; x < 210; ++x)
        picture.surface.SetPixel(x, y, Cell(x, y));
    platform::Window::CreateParams p;
    p.rect = {100, 100, 300, 400};
    p.visible = true;
    // The window has to exist before its bars are skinned: SkinSB_Init returns 0 for one not yet
    // created.
    ASSERT_TRUE(window.Create(p));
    ASSERT_EQ(SkinSB_Init(&window, &picture), 1);
    platform::ScrollInfo info;
    info.mask = platform::kSifRange | platform::kSifPage | platform::kSifPos;
    // Between two 14-pixel arrows the 300-pixel bar leaves 272. A page of 10 in 100 positions
    // makes the thumb 27 long, and 45 is half of the 0 to 90 travel, so it starts about halfway
    // down the 245 free pixels.
    info.max = 99, info.page = 10, info.pos = 45;  // thumb 137..164
    platform::SetScrollInfo(window, platform::kSbVert, info, true);
  }
  uint32_t At(int x, int y) {
    // Repaints at once, so the pixel read shows the current look and not an earlier drawing.
    window.InvalidateAll(false);
    window.UpdateNow();
    return window.GetSurface().PixelAt(x, y);
  }

  // Declared before the window and so destroyed after it, which keeps the address given to
  // SkinSB_Init valid for the window's whole life.
  Utility::Picture picture;
  Content window;
};

TEST_F(SkinScrollBarTest, PartsComeFromTheirCells) {
  struct Case {
    const char* part;
    int x, y;
    uint32_t want;
  };
  // The bar covers x 186 to 199, and (193, 150) is the middle of both bar and thumb, where the
  // gripper lies.
  const Case cases[] = {
      {"content", 50, 150, Content::kColor},
      {"up arrow, normal", 190, 5, Cell(0, 0)},
      {"track before the thumb", 190, 100, Cell(196, 0)},
      {"thumb's top cap", 190, 138, Cell(112, 0)},
      {"gripper of a 27-pixel thumb", 193, 150, Cell(154, 0)},
      {"track after the thumb", 190, 200, Cell(196, 0)},
      {"down arrow, normal", 190, 290, Cell(56, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(At(c.x, c.y), c.want) << c.part;
}

TEST_F(SkinScrollBarTest, LooksFollowHoverPressAndDisabledArrows) {
  Input::MouseMove(window.ClientToScreen(Point{190, 5}));
  EXPECT_EQ(At(190, 5), Cell(14, 0)) << "hot";
  Input::ButtonDown(platform::MouseButton::kLeft, window.ClientToScreen(Point{190, 5}));
  EXPECT_EQ(At(190, 5), Cell(28, 0)) << "pressed";
  Input::ButtonUp(platform::MouseButton::kLeft, window.ClientToScreen(Point{190, 5}));
  // The pointer still rests on the arrow, so this also shows that disabled wins over hot.
  platform::EnableScrollBar(window, platform::kSbVert, platform::kEsbDisableBoth);
  EXPECT_EQ(At(190, 5), Cell(42, 0)) << "disabled";
  EXPECT_EQ(At(190, 150), Cell(196, 0)) << "a disabled thumb leaves the track";
}

TEST_F(SkinScrollBarTest, HorizontalBarAndSizeBoxUseTheirRows) {
  platform::ScrollInfo info;
  info.mask = platform::kSifRange | platform::kSifPage;
  info.max = 999, info.page = 100;
  platform::SetScrollInfo(window, platform::kSbHorz, info, true);
  EXPECT_EQ(At(5, 290), Cell(0, 14)) << "left arrow";
  EXPECT_EQ(At(180, 290), Cell(56, 14)) << "right arrow";
  EXPECT_EQ(At(190, 290), Cell(0, 28)) << "size box";
  // The horizontal bar takes the bottom 14 rows, which moves the down arrow from 286..299 up to
  // 272..285.
  EXPECT_EQ(At(190, 280), Cell(56, 0)) << "the vertical bar ends above the box";
}

TEST_F(SkinScrollBarTest, InitRefusesTwiceAndUninitTakesTheBarsAway) {
  EXPECT_EQ(SkinSB_Init(&window, &picture), 0);
  EXPECT_EQ(SkinSB_Init(nullptr, &picture), 0);
  Content other;
  EXPECT_EQ(SkinSB_Init(&other, &picture), 0) << "not created";
  EXPECT_TRUE(SkinSB_IsSkinned(&window));
  EXPECT_EQ(SkinSB_Uninit(&window), 1);
  EXPECT_EQ(SkinSB_Uninit(&window), 0);
  EXPECT_EQ(At(190, 5), Content::kColor);
  platform::Window::CreateParams p;
  p.rect = {0, 0, 50, 50};
  ASSERT_TRUE(other.Create(p));
  // The window exists by now, so only the null picture can cause the refusal.
  EXPECT_EQ(SkinSB_Init(&other, nullptr), 0) << "no picture";
}

}  // namespace
}  // namespace controls::testing
