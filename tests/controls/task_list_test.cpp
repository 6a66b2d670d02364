// The task list: tasks set from their definitions, the time-left text, the minute count-down
// and its notice, the button's looks and the notices of its release, scrolling, and a
// picture against a reference.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/task_list_wnd.h"
#include "platform/ui/input.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;
using ::testing::ElementsAre;

// Runs a live task list window inside a recording owner window and checks it through synthetic
// mouse input, a hand-driven clock and the notices the owner receives. The helper here builds task
// definitions, which the fixture hands to the view before a test sets tasks, because a task
// without a definition is dropped. Tests that use the mouse lay out and paint first, so that the
// button rectangles match the positions they point at. The timer and button tests pump messages
// before they read the notices.
TaskConfig Config(int id, const char* name, int type, bool timed, int total,
                  std::map<int32_t, int32_t> rewards = {}) {
  TaskConfig c;
  c.id = id;
  c.name = name;
  c.type = type;
  c.showLeftTime = timed;
  c.total = total;
  c.dsp = std::string(name) + "的说明";
  c.rewards = std::move(rewards);
  return c;
}

class TaskListTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::filesystem::create_directories(dir.Path("task"));
    std::filesystem::create_directories(dir.Path("common"));
    // The cell size becomes the row size, so row n starts at n * 100 and each button sits 100
    // pixels below the one before.
    WriteGrid(dir.Path("task/type.png"), 480, 100, 1, 3, 3);  // rows of 480 x 100
    WriteGrid(dir.Path("task/btn.png"), 40, 20, 4, 5);        // buttons of 40 x 20
    WriteGrid(dir.Path("common/scrollbar.png"), 14, 14, 7, 3);
    coin.surface = platform::Surface(30, 30);
    coin.surface.Fill(0xFFE0B000);
    // The owner is off the screen's origin, so client and screen positions differ and mouse input
    // has to go through At().
    owner.Make({100, 100, 700, 500});
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a window that
    // was not created.
    ASSERT_TRUE(view.Create(&owner));
    EXPECT_EQ(view.Id(), 1160);
    TaskListSkin skin;
    skin.folder = dir.Path("task/");
    skin.background = platform::MakeRgb(250, 248, 240);
    skin.nameColor = platform::MakeRgb(40, 40, 40);
    skin.descriptionColor = platform::MakeRgb(90, 90, 90);
    skin.progressColor = platform::MakeRgb(0, 120, 0);
    skin.rewardColor = platform::MakeRgb(180, 90, 0);
    skin.timeColor = platform::MakeRgb(200, 0, 0);
    view.InitSkin(skin);
    // Only item 1001 has a picture. Task 2 also rewards item 1002, which covers the null answer.
    // The view gets a pointer to the fixture's own coin.
    view.SetItemPictureSource([this](int item) { return item == 1001 ? &coin : nullptr; });
    view.SetTaskConfigs({{1, Config(1, "每日登录", 0, false, 1, {{1001, 2}})},
                         {2, Config(2, "限时挑战", 1, true, 10, {{1002, 1}, {1001, 5}})},
                         {3, Config(3, "胜利十局", 2, false, 10)},
                         {4, Config(4, "领取奖励", 0, false, 1)},
                         {5, Config(5, "到期任务", 1, true, 3)}});
    // The height holds exactly three rows of 100; five tasks make 500 and leave 200 to scroll.
    view.Move({0, 0, 500, 300});
    view.Show(platform::ShowMode::kShowNoActivate);
  }
  Point At(int x, int y) const { return view.ClientToScreen(Point{x, y}); }
  // Gives each notice as (wParam, lParam), in the order recorded; the first number is the task id.
  std::vector<std::pair<int, int>> Notices() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& m : owner.Of(WM_TASKLIST_NOTIFY))
      out.emplace_back(int(m.w), int(m.l));
    return out;
  }

  platform::ScopedManualClock clock;
  Utility::Picture coin;
  RecordingOwner owner;
  // Declared last and so destroyed first, while the owner, the coin and the clock it depends on
  // still exist.
  CTaskListWnd view;
};

TEST_F(TaskListTest, TasksComeFromTheirDefinitions) {
  EXPECT_EQ(view.RowSize(), (platform::Size{480, 100}));
  // The arguments are id, state, progress and minutes left.
  view.SetTask(99, 0, 0, 0);  // no definition
  view.SetTask(3, 2, 4, 0);   // finished: the total on both sides
  view.SetTask(1, 0, 0, 0);
  EXPECT_EQ(view.Tasks().size(), 2u);
  EXPECT_EQ(view.Tasks().at(3).progress, 10);
  EXPECT_EQ(view.Tasks().at(1).name, "每日登录");
  EXPECT_THAT(view.Tasks().at(1).rewards, ElementsAre(std::pair(1001, 2)));
  // A changed definition does not reach a task already shown.
  view.SetTaskConfigs({{1, Config(1, "新名字", 2, true, 5)}});
  // Setting a shown task again updates its progress but keeps the name and type copied earlier.
  // Progress 3 is kept although the task's total is 1.
  view.SetTask(1, 1, 3, 30);
  EXPECT_EQ(view.Tasks().at(1).name, "每日登录");
  EXPECT_EQ(view.Tasks().at(1).type, 0);
  EXPECT_EQ(view.Tasks().at(1).progress, 3);
  EXPECT_EQ(view.GetTaskConfig(1).name, "新名字");
  // An unknown id yields a definition with id -1, not an error.
  EXPECT_EQ(view.GetTaskConfig(42).id, -1);
  view.RemoveTask(1);
  // Removing an absent task does nothing, so task 3 is still there.
  view.RemoveTask(1);
  EXPECT_EQ(view.Tasks().size(), 1u);
}

// 125 minutes split into 2 * 60 + 5. A zero part is left out, and zero or negative time leaves
// only the label.
TEST_F(TaskListTest, TimeLeftText) {
  struct Case {
    int minutes;
    const char* text;
  };
  for (const Case& c :
       {Case{125, "剩余时间：2小时5分钟"}, Case{120, "剩余时间：2小时"},
        Case{59, "剩余时间：59分钟"}, Case{0, "剩余时间："}, Case{-5, "剩余时间："}})
    EXPECT_EQ(CTaskListWnd::LeftTimeText(c.minutes), c.text) << c.minutes;
}

TEST_F(TaskListTest, MinuteTimerCountsDownAndReportsTheEnd) {
  view.SetTask(2, 1, 3, 1);  // timed, one minute left
  view.SetTask(5, 1, 0, 0);  // timed but already out: never reported
  view.SetTask(3, 1, 0, 7);  // not timed: not counted
  view.Relayout();
  // One millisecond short of a minute must report nothing; the next millisecond completes it.
  clock->Advance(59999);
  Pump();
  EXPECT_TRUE(Notices().empty());
  clock->Advance(1);
  Pump();
  EXPECT_THAT(Notices(), ElementsAre(std::pair(2, 1)));
  // The notice belongs to the step from 1 to 0. In this second minute task 2 goes from 0 to -1 and
  // task 5 from -1 to -2, and neither is reported.
  clock->Advance(60000);
  Pump();
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(view.Tasks().at(2).minutesLeft, -1);
  EXPECT_EQ(view.Tasks().at(5).minutesLeft, -2);
  EXPECT_EQ(view.Tasks().at(3).minutesLeft, 7);
}

TEST_F(TaskListTest, ButtonLooksAndReleases) {
  view.SetTask(1, 0, 0, 0);   // row 0: button 425..465 x 65..85
  view.SetTask(2, 1, 0, 90);  // row 1: 165..185
  view.SetTask(4, 4, 1, 0);   // row 2: 265..285
  view.Relayout();
  owner.UpdateNow();
  EXPECT_EQ(view.Tasks().at(1).buttonRect, (platform::Rect{425, 65, 465, 85}));
  Input::MouseMove(At(440, 70));
  EXPECT_EQ(view.Tasks().at(1).buttonState, 1);
  Input::MouseMove(At(441, 71));  // the cursor is chosen before the move is handled
  EXPECT_EQ(platform::CurrentCursor().Shape(), platform::StandardCursor::kHand);
  Input::ButtonDown(platform::MouseButton::kLeft, At(440, 70));
  EXPECT_EQ(view.Tasks().at(1).buttonState, 2);
  // A release over the button returns it to the hover look (1), not to idle (0), and sends the
  // first notice, (1, 0).
  Input::ButtonUp(platform::MouseButton::kLeft, At(440, 70));
  EXPECT_EQ(view.Tasks().at(1).buttonState, 1);
  Input::Click(At(440, 170));  // state 1: the hover look, no notice
  Input::Click(At(440, 270));  // state 4
  Pump();
  EXPECT_THAT(Notices(), ElementsAre(std::pair(1, 0), std::pair(4, 2)));
  // The pointer has moved on to task 4, so task 2 has lost its hover look.
  EXPECT_EQ(view.Tasks().at(2).buttonState, 0);
  // This point is in row 1 but left of its button: being on the row is not enough for the hover
  // look.
  Input::MouseMove(At(100, 150));
  for (const auto& [id, task] : view.Tasks())
    EXPECT_EQ(task.buttonState, 0) << id;
  Input::MouseMove(At(101, 151));
  EXPECT_EQ(platform::CurrentCursor().Shape(), platform::StandardCursor::kArrow);
}

TEST_F(TaskListTest, ScrollsOverManyTasksAndHidesTheBarForFew) {
  view.Relayout();
  owner.UpdateNow();
  // With no tasks the content height is the view's own 300, not 0.
  EXPECT_EQ(view.ContentHeight(), 300);
  EXPECT_FALSE(view.ScrollBar().IsShown());
  for (int id = 1; id <= 5; ++id)
    view.SetTask(id, 0, 0, 0);
  view.Relayout();
  owner.InvalidateAll(false);
  owner.UpdateNow();
  EXPECT_EQ(view.ContentHeight(), 500);
  EXPECT_TRUE(view.ScrollBar().IsShown());
  // The largest offset is 500 - 300 = 200. The last pair leaves the list at 150 for the steps
  // below.
  for (auto [sent, want] : {std::pair(900, 200), std::pair(-1, 0), std::pair(150, 150)}) {
    platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, sent);
    EXPECT_EQ(view.ScrollOffset(), want) << sent;
  }
  // At offset 150 the button of task 3 (265..285 in content) is at 115..135 on screen.
  Input::MouseMove(At(440, 120));
  EXPECT_EQ(view.Tasks().at(3).buttonState, 1);
  // A positive wheel delta scrolls towards the top; only the direction is checked, not the step.
  Input::Wheel(At(100, 100), 120);
  EXPECT_LT(view.ScrollOffset(), 150);
  view.ClearTasks();
  // There is no Relayout() here: clearing and painting alone must reset the offset and hide the
  // bar.
  owner.UpdateNow();
  EXPECT_EQ(view.ScrollOffset(), 0);
  EXPECT_FALSE(view.ScrollBar().IsShown());
}

TEST_F(TaskListTest, LooksLikeTheReference) {
  view.SetTask(1, 0, 0, 0);
  // Covers a timed task with both hours and minutes, part progress, and a reward without a
  // picture.
  view.SetTask(2, 1, 4, 125);
  view.SetTask(3, 2, 0, 0);
  view.Relayout();
  owner.UpdateNow();
  // The first paint settles the button positions; the second draws the hover look this move
  // causes.
  Input::MouseMove(At(440, 70));
  owner.UpdateNow();
  ExpectMatchesReference(owner.GetSurface(), {0, 0, 500, 300}, "task_list_reference");
}

}  // namespace
}  // namespace controls::testing
