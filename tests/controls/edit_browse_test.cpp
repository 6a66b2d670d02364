// The edit with a browse button: the chooser of each mode asked with the current text, its
// answer taken with the caret at the end and reported to the owner, a cancel changing
// nothing, the button drawn from the cell of its state, and a press that leaves the button
// before the release choosing nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "controls/my_edit.h"
#include "controls/my_edit_browse.h"
#include "controls_test_support.h"
#include "platform/ui/file_chooser.h"

namespace controls {
namespace {

using platform::Point;
using platform::Rect;
using testing::CellColor;
using testing::RecordingOwner;
using testing::UiFixture;
using testing::WriteGrid;

// Clicks and keys enter through the simulated platform input and take effect when the queue is
// pumped, so tests pump before they check. A hook stands in for the file chooser: it records the
// request and returns whatever `answer` holds at that moment, which lets a test choose the reply
// after set-up. Results are read from the edit's text, its button cell, the owner's recorded
// messages and the pixels on the owner's surface.
class EditBrowseTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("browse.png"), 20, 16, 4, 1);  // 80 x 16: four cells
    owner.Make({100, 100, 600, 400});
    owner.Activate();
    // The hook captures this fixture, so the one it replaces is kept and put back in TearDown.
    previous_ = platform::SetChooserHookForTest([this](const platform::ChooserRequest& r) {
      requests.push_back(r);
      return answer;
    });
  }
  void TearDown() override {
    // Restored before the base class pumps the remaining messages, so nothing handled there can
    // reach this fixture's hook.
    platform::SetChooserHookForTest(std::move(previous_));
    UiFixture::TearDown();
  }
  void Make(CMyEditBrowse& edit, int mode, uint32_t style = WS_VISIBLE | ES_READONLY) {
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(edit.Create(&owner, 77, style));
    EXPECT_TRUE(edit.Init(dir.Path("browse.png"), mode));
    edit.Move(Rect{10, 10, 230, 30});
    Pump();
  }
  void ClickButton(CMyEditBrowse& edit) {
    const Rect b = edit.ButtonRect();
    platform::Input::Click(edit.ClientToScreen(Point{(b.left + b.right) / 2, b.top + 5}));
    Pump();
  }

  RecordingOwner owner;
  // Empty by default, which the control takes as a cancelled chooser.
  std::optional<std::string> answer;
  std::vector<platform::ChooserRequest> requests;
  platform::ChooserHook previous_;
};

TEST_F(EditBrowseTest, EachModeAsksItsChooserAndTakesTheAnswer) {
  struct Case {
    int mode;
    std::optional<std::string> answer;
    bool asked;
    std::optional<platform::ChooserKind> kind;
    std::string textAfter;
  };
  const std::string start = "/home/玩家/录像";
  // An empty answer stands for a cancel and must leave the start text alone. The custom mode has
  // an answer ready too, but never asks for it.
  const std::vector<Case> cases = {
      {CMyEditBrowse::kModeFolder, "/data/截图", true, platform::ChooserKind::kFolder,
       "/data/截图"},
      {CMyEditBrowse::kModeFile, "/data/a.txt", true, platform::ChooserKind::kFile, "/data/a.txt"},
      {CMyEditBrowse::kModeFolder, std::nullopt, true, platform::ChooserKind::kFolder, start},
      {CMyEditBrowse::kModeCustom, "/never", false, std::nullopt, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CMyEditBrowse edit;
    Make(edit, c.mode);
    edit.SetText(start);
    // Cleared after SetText, so that only what the click causes is counted below.
    requests.clear();
    owner.messages.clear();
    answer = c.answer;
    ClickButton(edit);
    ASSERT_EQ(requests.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(requests[0].kind, *c.kind);
      EXPECT_EQ(requests[0].initial, start);
    }
    EXPECT_EQ(edit.GetText(), c.textAfter);
    // The caret position is compared with a byte count, not a character count: "/data/截图" is 6 + 2
    // * 3 = 12 in UTF-8.
    EXPECT_EQ(edit.InnerEdit()->CaretPos(), c.textAfter.size());
    const bool changed = c.textAfter != start;
    ASSERT_EQ(owner.Of(WM_EDIT_CHANGE).size(), changed ? 1u : 0u);
    if (changed) {
      // The message carries the address of the browse control itself, not that of its inner edit.
      EXPECT_EQ(owner.Of(WM_EDIT_CHANGE)[0].w, reinterpret_cast<platform::WParam>(&edit));
    }
  }
}

TEST_F(EditBrowseTest, ButtonSitsAtTheRightAndShowsItsState) {
  CMyEditBrowse edit;
  Make(edit, CMyEditBrowse::kModeFolder);
  // The control is 220 wide and the picture cell 20, so the button starts at 220 - 20 = 200 and
  // the inner edit gets the rest. The button takes the full height of 20, not the cell's 16.
  EXPECT_EQ(edit.ButtonRect(), (Rect{200, 0, 220, 20})) << "one cell wide";
  EXPECT_EQ(edit.InnerEdit()->RectInParent(), (Rect{0, 0, 200, 20}));
  EXPECT_TRUE(edit.InnerEdit()->IsReadOnly());
  auto paintedCell = [&] {
    edit.InvalidateAll(false);
    Pump();
    // The control paints into its owner's surface, so the point is converted through screen
    // coordinates: (210, 10) in the edit, which sits at (10, 10), becomes (220, 20) in the owner.
    const Point at = edit.ClientToScreen(Point{210, 10}) - owner.ClientToScreen(Point{0, 0});
    return owner.GetSurface().PixelAt(at.x, at.y);
  };
  EXPECT_EQ(edit.ButtonCell(), Utility::kCellNormal);
  EXPECT_EQ(paintedCell(), CellColor(0));
  platform::Input::MouseMove(edit.ClientToScreen(Point{210, 10}));
  Pump();
  EXPECT_EQ(edit.ButtonCell(), Utility::kCellHover);
  EXPECT_EQ(paintedCell(), CellColor(1));
  platform::Input::ButtonDown(platform::MouseButton::kLeft, edit.ClientToScreen(Point{210, 10}));
  Pump();
  EXPECT_EQ(edit.ButtonCell(), Utility::kCellPressed);
  EXPECT_EQ(paintedCell(), CellColor(2));
  // Released away from the button: nothing is chosen.
  answer = "/chosen";
  platform::Input::MouseMove(edit.ClientToScreen(Point{50, 10}));
  platform::Input::ButtonUp(platform::MouseButton::kLeft, edit.ClientToScreen(Point{50, 10}));
  Pump();
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(edit.GetText(), "");
  EXPECT_EQ(edit.ButtonCell(), Utility::kCellNormal);
}

TEST_F(EditBrowseTest, TypedTextIsReportedAndTabMovesOn) {
  CMyEditBrowse edit, other;
  // Created without ES_READONLY, since this test types into the field.
  Make(edit, CMyEditBrowse::kModeFile, WS_VISIBLE);
  Make(other, CMyEditBrowse::kModeFile, WS_VISIBLE);
  edit.SetTabNext(&other);
  edit.InnerEdit()->SetFocus();
  owner.messages.clear();
  platform::Input::Char("a");
  platform::Input::Char("b");
  Pump();
  EXPECT_EQ(edit.GetText(), "ab");
  // One message per typed character.
  EXPECT_EQ(owner.Of(WM_EDIT_CHANGE).size(), 2u);
  platform::Input::KeyDown(platform::kKeyTab);
  Pump();
  // Focus may rest on the next control or on the edit inside it; either counts as having moved on.
  EXPECT_TRUE(other.HasFocus() || other.InnerEdit()->HasFocus());
}

TEST_F(EditBrowseTest, ControlGoneWhileTheChooserIsOpenTakesNoAnswer) {
  // Held by pointer so that the hook can destroy it in the middle of its own click handling.
  auto edit = std::make_unique<CMyEditBrowse>();
  Make(*edit, CMyEditBrowse::kModeFolder);
  const Rect b = edit->ButtonRect();
  const Point at = edit->ClientToScreen(Point{(b.left + b.right) / 2, b.top + 5});
  // This hook returns a real path after destroying the control, so a control that went on to use
  // the answer would touch freed memory or report a change.
  platform::ChooserHook test = platform::SetChooserHookForTest(
      [&](const platform::ChooserRequest&) -> std::optional<std::string> {
        edit.reset();  // the owner closed meanwhile
        return "/chosen";
      });
  owner.messages.clear();
  platform::Input::Click(at);
  Pump();
  // Puts the fixture's hook back before the local `edit`, which the lambda captured by reference,
  // goes out of scope.
  platform::SetChooserHookForTest(std::move(test));
  // A null pointer proves that the hook ran; without this the empty message list could just mean
  // the click missed.
  EXPECT_EQ(edit, nullptr);
  EXPECT_TRUE(owner.Of(WM_EDIT_CHANGE).empty());
}

}  // namespace
}  // namespace controls
