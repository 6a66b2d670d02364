// A small window built from the controls, painted headless and compared with the stored
// reference picture tests/fixtures/controls/panel_reference.png.
#include <cstdlib>

#include <gtest/gtest.h>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/my_edit.h"
#include "controls/picture_number.h"
#include "controls/scroll_wnd.h"
#include "tests/controls/controls_test_support.h"
#include "utility/draw/draw.h"

namespace controls::testing {
namespace {

// The panel: a background, three buttons in three states, two check boxes, an edit with
// text, a scroll bar and a picture number.
class Panel : public platform::Window, public IBtnGroupCallback {
 public:
  // Nothing here clicks a button, so the notice has no work to do.
  void OnBtnClick(int) override {}
  // Called once, on a fresh panel, after the pictures are on disk. The ASSERT lines return only
  // from Build, so whatever follows a failed one is not built.
  void Build(const ScratchDir& dir) {
    CreateParams p;
    p.rect = {0, 0, 320, 200};
    p.visible = true;
    ASSERT_TRUE(Create(p));
    buttons.Init(this, this, 0xFFFFFF, false);
    // The left edges come out at 10, 80 and 150: pictures 60 wide with 10 free between them. Apart
    // from the id and the place only `i` varies, so it alone makes the three looks differ.
    for (int i = 0; i < 3; ++i)
      buttons.AddBtn(i + 1, dir.Path("btn.png"), 10 + 70 * i, 10, true, i, false);
    checks.Init(this, nullptr, dir.Path("check.png"), platform::MakeRgb(30, 30, 30),
                platform::Font::Create("微软雅黑", 14), false, 0);
    checks.AddItem(1, "记住密码", {10, 50, 120, 70}, true, true);
    checks.AddItem(2, "自动登录", {130, 50, 240, 70}, false, true);
    // Disabled only after it was added, so the two boxes differ in more than their check mark.
    checks.EnableItem(2, false);
    number.Init(this, dir.Path("digits.png"), 2, {200, 160, 300, 180}, true);
    number.SetValue(2048, true);
    ASSERT_TRUE(edit.CreateWnd(this));
    MyEditStyle s;
    s.picture = dir.Path("edit.png");
    // Measured inside the 160 x 28 frame picture: the text field is 148 x 20, which leaves 6 at
    // each side and 4 above and below.
    s.rect = {6, 4, 154, 24};
    s.textColor = platform::MakeRgb(20, 20, 20);
    s.editBackColor = platform::MakeRgb(250, 250, 250);
    s.prompt = "帐号";
    ASSERT_TRUE(edit.Create(s));
    edit.SetPosition({10, 90});
    edit.Show(platform::ShowMode::kShowNoActivate);
    edit.SetText("玩家ABC123");
    ASSERT_TRUE(bar.Create(this, 1));
    bar.Init(platform::MakeRgb(72, 74, 76), dir.Path("scrollbar.png"), CScrollWnd::kVertical, 20);
    bar.Place(1000, 250, 300, 0, 316, 150);
  }
  CBtnGoup buttons;
  CCheckGroup checks;
  PictureNumber number;
  CMyEdit edit;
  CScrollWnd bar;

 protected:
  // Reporting the background as erased is enough because OnPaint fills the whole client area
  // before it draws anything else.
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  // The fill must come first, since it would cover everything drawn before it. The buttons, check
  // boxes and number have no paint of their own and are drawn here through the same context, while
  // the edit and the scroll bar are created as windows on the panel.
  void OnPaint(platform::DeviceContext& dc) override {
    dc.FillRect(ClientRect(), platform::MakeRgb(236, 242, 250));
    Utility::DrawFilledRoundRect(platform::MakeRgb(150, 175, 210), dc,
                                 platform::MakeRgb(220, 230, 245), 4, 130, 190, 190);
    Utility::DrawOutlinedText(dc, platform::Font::Create("微软雅黑", 16), 0x25, "提示：测试面板",
                              platform::MakeRgb(255, 255, 255), 0, {10, 140, 190, 180});
    buttons.Draw(dc);
    checks.Draw(dc);
    number.Draw(dc);
  }
};

TEST_F(UiFixture, PanelMatchesTheReferencePicture) {
  // Build hands these paths to the controls, so the pictures have to be written before it runs.
  WriteGrid(dir.Path("btn.png"), 60, 28, 4, 1);
  WriteGrid(dir.Path("check.png"), 16, 16, 4, 2);
  WriteGrid(dir.Path("digits.png"), 12, 16, 10, 1);
  WriteGrid(dir.Path("edit.png"), 160, 28, 1, 3, 5);
  WriteGrid(dir.Path("scrollbar.png"), 16, 16, 7, 3);
  Panel panel;
  panel.Build(dir);
  Pump();
  panel.InvalidateAll(true);
  panel.UpdateNow();
  const platform::Surface& surface = panel.GetSurface();
  // A wrong size stops here, before a picture comparison that could not tell much.
  ASSERT_EQ(surface.GetSize(), (platform::Size{320, 200}));

  ExpectMatchesReference(surface, surface.Bounds(), "panel_reference");
}

}  // namespace
}  // namespace controls::testing
