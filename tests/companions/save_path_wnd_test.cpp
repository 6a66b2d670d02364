// The save manager's folder tree: month titles with their day items, driven with the mouse
// as the player does, against the default skin.
#include <gtest/gtest.h>

#include "companions/save_path_wnd.h"
#include "companions/stowkeep_messages.h"
#include "controls/control_messages.h"
#include "platform/ui/input.h"
#include "tests/companions/stowkeep_test_support.h"

namespace stowkeep_test {
namespace {

using namespace companions;
namespace Input = platform::Input;

class SavePathWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, {0, 0, 1280, 984});
    Input::Reset();
    owner_.Make({100, 100, 700, 800});
    owner_.Activate();
    ASSERT_TRUE(tree_.Create(&owner_, 1000));
    tree_.Init({std::string(TEST_BINARY_DIR) + "/bin/otherres/", platform::MakeRgb(51, 63, 69),
                platform::MakeRgb(70, 85, 90), platform::MakeRgb(33, 40, 42), "宋体,14,1",
                platform::MakeRgb(233, 233, 233), "宋体,13,0", platform::MakeRgb(233, 233, 233),
                25});
    tree_.Move({2, 124, 265, 574});
    tree_.Show(platform::ShowMode::kShowNoActivate);
    Pump();
  }
  void TearDown() override { Pump(); }
  void Pump() { platform::MessageQueue::Current().PumpPending(); }
  // Clicks row `row` (0 the top one) of what the tree shows now.
  void ClickRow(int row) {
    Input::Click(tree_.ClientToScreen(platform::Point{60, row * 25 + 12}));
    Pump();
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const PathItem* row : tree_.ShownRows())
      texts.push_back(row->text);
    return texts;
  }

  FakePrompts prompts_;
  RecordingOwner<PathItem> owner_{WM_SAVEPATH_CLICK};
  CSavePathWnd tree_{prompts_};
};

TEST_F(SavePathWndTest, AClickOpensATitleSelectsRowsAndAlwaysTellsTheOwner) {
  const int november = tree_.AddTitle("2026年11月", false, false);
  tree_.AddTitleItem(november, "3号", "/base/游戏/2026年11月", false);
  const int december = tree_.AddTitle("2026年12月", true, false);
  tree_.AddTitleItem(december, "15号", "/base/游戏/2026年12月", false);
  tree_.AddTitleItem(december, "16号", "/base/游戏/2026年12月", false);
  const int october = tree_.AddTitle("2026年10月", true, false);  // a month without days
  EXPECT_EQ(tree_.AddTitle("2026年12月", true, false), -1) << "one title per month folder";
  tree_.Rebuild();
  Pump();
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"2026年11月", "2026年12月", "15号", "16号", "2026年10月"}));
  EXPECT_NE(october, -1);

  // A click on the closed title opens and selects it, and the owner hears of it.
  ClickRow(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"2026年11月", "3号", "2026年12月", "15号", "16号",
                                               "2026年10月"}));
  EXPECT_EQ(tree_.SelectedId(), november);
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].w, 1u);
  EXPECT_EQ(owner_.messages[0].item.kind, PathItem::kTitle);
  EXPECT_EQ(owner_.messages[0].item.text, "2026年11月");
  EXPECT_TRUE(owner_.messages[0].item.expanded);

  // A day: selected, with its month folder's path; a second click tells the owner again.
  ClickRow(3);
  ClickRow(3);
  ASSERT_EQ(owner_.messages.size(), 3u);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(owner_.messages[i].item.kind, PathItem::kItem);
    EXPECT_EQ(owner_.messages[i].item.text, "15号");
    EXPECT_EQ(owner_.messages[i].item.parentPath, "/base/游戏/2026年12月");
  }
  EXPECT_EQ(tree_.SelectedId(), owner_.messages[1].item.id);
  // Closing a title hides its days.
  ClickRow(2);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"2026年11月", "3号", "2026年12月", "2026年10月"}));
  EXPECT_TRUE(tree_.HasFocus());

  // Rows that do not exist are reported and change nothing.
  tree_.AddTitleItem(99, "1号", "/x", true);
  tree_.UpdateItem(98, true);
  EXPECT_EQ(prompts_.messages,
            (std::vector<std::string>{"CSavePathWnd::AddTitleItem 没找到标题节点,index = 99",
                                      "CSavePathWnd::UpdateItem 节点不存在1,index = 98"}));
  EXPECT_EQ(Shown().size(), 4u);

  // After a clear and the same fill, no row is selected or hovered: ids are never reused.
  Input::MouseMove(tree_.ClientToScreen(platform::Point{60, 12}));
  Pump();
  EXPECT_NE(tree_.HoverId(), -1);
  tree_.Clear();
  const int again = tree_.AddTitle("2026年11月", true, true);
  tree_.AddTitleItem(again, "3号", "/base/游戏/2026年11月", true);
  Pump();
  for (const PathItem* row : tree_.ShownRows()) {
    EXPECT_NE(row->id, tree_.SelectedId());
    EXPECT_NE(row->id, tree_.HoverId());
  }
}

TEST_F(SavePathWndTest, TheBarShowsOnlyForTallContentAndTheOffsetStaysInside) {
  // 18 rows fill the 450-pixel tree exactly: no bar, rows as wide as the tree.
  const int month = tree_.AddTitle("2026年12月", true, false);
  for (int day = 1; day <= 17; ++day)
    tree_.AddTitleItem(month, std::to_string(day) + "号", "/m", false);
  tree_.Rebuild();
  Pump();
  EXPECT_FALSE(tree_.ScrollBar().IsShown());
  EXPECT_EQ(tree_.ShownRows().back()->rect.right, 263);
  EXPECT_EQ(tree_.ContentHeight(), 450);

  // Twelve more: the bar shows, and a position past the end stops at the last row.
  for (int day = 18; day <= 29; ++day)
    tree_.AddTitleItem(month, std::to_string(day) + "号", "/m", true);
  Pump();
  EXPECT_TRUE(tree_.ScrollBar().IsShown());
  EXPECT_EQ(tree_.ContentHeight(), 30 * 25);
  platform::SendMessage(tree_.Handle(), controls::WM_SCROLLWND_POS, 1, 100000);
  EXPECT_EQ(tree_.ScrollOffset(), 30 * 25 - 450);
  Pump();  // the bar is placed for the new offset when the tree paints
  // The wheel steps four rows at a time, back towards the top (the bar's thumb arithmetic
  // may round by a pixel).
  Input::Wheel(tree_.ClientToScreen(platform::Point{60, 100}), 120);
  Pump();
  EXPECT_NEAR(tree_.ScrollOffset(), 30 * 25 - 450 - 4 * 25, 1);
  // The row under the mouse is the one at the scrolled position.
  ClickRow(0);
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].item.text, "8号");
}

}  // namespace
}  // namespace stowkeep_test
