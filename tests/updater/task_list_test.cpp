// The panel's task list: what a row shows after each status a task reports, its texts, and
// how rows are selected, scrolled and closed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bars.h"
#include "updater/scroll_bar.h"
#include "updater/task_list.h"
#include "updater/task_tracker.h"

namespace {

// The parameter order differs from PostStatus: value and text come last here. The task id is a
// fixed 7, so tests that send a status to a real row must overwrite it.
TaskStatus Status(int state, int64_t bytes = 0, int64_t size = 0, int64_t done = 0,
                  int64_t total = 0, int value = 0, const std::string& text = "") {
  TaskStatus s;
  s.taskId = 7;
  s.state = state;
  s.name = "游戏更新";
  s.bytes = bytes;
  s.size = size;
  s.done = done;
  s.total = total;
  s.value = value;
  s.text = text;
  return s;
}

TEST(TaskRowTest, StatusesBecomeRowTexts) {
  struct Expect {
    int percent;
    const char* text;
    int kind;
    bool finished;
  };
  // The percentage is rounded to the nearest: 2 of 3 gives 67, and a total of 0 gives 0. While
  // downloading, finished files count too: after 100 of 100, a status of 100 of 300 makes (100 +
  // 100) / 400 = 50.
  struct Case {
    const char* what;
    std::vector<TaskStatus> statuses;
    // State expected after the last status. Failing or stopping finishes a row but keeps the
    // percentage, text and colour it had, and a speed status changes none of them.
    Expect after;
    int64_t total = 0;
    int64_t speed = 0;
  } cases[] = {
      {"nothing yet", {}, {0, "正在连接", 0, false}},
      {"checking 1 of 3", {Status(kTaskTesting, 0, 0, 1, 3)}, {33, "正在检测", 1, false}},
      {"checking 2 of 3 rounds up", {Status(kTaskTesting, 0, 0, 2, 3)}, {67, "正在检测", 1, false}},
      {"checking with no total", {Status(kTaskTesting, 0, 0, 1, 0)}, {0, "正在检测", 1, false}},
      // Two files of 100 and 300 bytes, 400 in all.
      {"first file done",
       {Status(kTaskFileStep, 0, 0, 0, 400), Status(kTaskProgress, 100, 100)},
       {25, "正在下载", 2, false},
       400},
      {"second file under way",
       {Status(kTaskFileStep, 0, 0, 0, 400), Status(kTaskProgress, 100, 100),
        Status(kTaskProgress, 100, 300)},
       {50, "正在下载", 2, false},
       400},
      {"speed", {Status(kTaskSpeed, 0, 0, 0, 0, 2048)}, {0, "正在连接", 0, false}, 0, 2048},
      {"installing 3 of 4", {Status(kTaskInstalled, 0, 0, 3, 4)}, {75, "正在安装", 3, false}},
      {"installed",
       {Status(kTaskInstalled, 0, 0, 3, 4), Status(kTaskFinished)},
       {100, "安装成功", 3, true}},
      {"already current", {Status(kTaskCurrent)}, {100, "最新版本", 0, true}},
      {"failed",
       {Status(kTaskTesting, 0, 0, 1, 2), Status(kTaskFailed, 0, 0, 0, 0, 0, "坏")},
       {50, "正在检测", 1, true}},
      {"stopped", {Status(kTaskStopped)}, {0, "正在连接", 0, true}},
  };
  for (const Case& c : cases) {
    TaskRow row;
    // Starts as false so that the case without statuses agrees with an unfinished row.
    bool final = false;
    for (const TaskStatus& s : c.statuses)
      final = row.ApplyStatus(s);
    EXPECT_EQ(row.percent, c.after.percent) << c.what;
    EXPECT_EQ(row.stateText, c.after.text) << c.what;
    EXPECT_EQ(row.colourKind, c.after.kind) << c.what;
    EXPECT_EQ(row.finished, c.after.finished) << c.what;
    EXPECT_EQ(final, c.after.finished) << c.what;
    EXPECT_EQ(row.totalSize, c.total) << c.what;
    EXPECT_EQ(row.speed, c.speed) << c.what;
    if (!c.statuses.empty()) {
      EXPECT_EQ(row.name, "游戏更新") << c.what;
    }
  }
}

TEST(TaskRowTest, SizesSpeedsAndColours) {
  // Zero and negative sizes both show as "-". The unit changes at exactly 1048576 bytes, so one
  // byte less still reads 1024.0KB.
  struct Case {
    int64_t bytes;
    bool perSecond;
    const char* text;
  } cases[] = {
      {0, false, "-"},
      {-5, true, "-"},
      {1, false, "0.0KB"},
      {1048575, false, "1024.0KB"},
      {1048576, false, "1.0MB"},
      {1536, true, "1.5KB/秒"},
      {3145728, true, "3.0MB/秒"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatByteSize(c.bytes, c.perSecond), c.text) << c.bytes;
  // The results fit a weight out of 255, not a percentage, with fractions cut off: for red 32 +
  // (255 - 32) * 75 / 255 = 97.6, which becomes 97 or 0x61. A weight of 0 returns the first colour
  // unchanged.
  EXPECT_EQ(BlendColour(0x20B020, 0xFFFFFF, 75), 0x61C761u);
  EXPECT_EQ(BlendColour(0x20B020, 0x000000, 75), 0x167C16u);
  EXPECT_EQ(BlendColour(0x123456, 0xABCDEF, 0), 0x123456u);
}

class Parent : public platform::Window {
 public:
  ~Parent() override { Destroy(); }
};

class TaskListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Input::Reset();
    CreateParams p;
    p.rect = platform::Rect::FromXYWH(100, 100, 460, 187);
    p.visible = true;
    ASSERT_TRUE(parent.Create(p));
    ASSERT_TRUE(list.Create(&parent));
    // Of the 112 pixels the header takes 26, which leaves 86 for rows of 25, so three rows fit
    // whole.
    list.Move(platform::Rect::FromXYWH(5, 30, 450, 112));
    list.SetTracker(&tracker);
    for (int w : {105, 60, 210, 70})
      list.AddColumn(w, "列");
  }
  using CreateParams = platform::Window::CreateParams;
  // A row for a task that exists but whose worker never starts.
  int AddRow(int* taskId = nullptr) {
    const int id = tracker.Manager().AddTask("Game", "游戏更新", 0, "none", "Update/Game/",
                                             "games/Game/", "Update/Game/", kModeAll);
    const int row = list.AddRow();
    list.UpdateRow(row, *tracker.Manager().GetTask(id));
    if (taskId)
      *taskId = id;
    return row;
  }
  static void Pump() { platform::MessageQueue::Current().PumpPending(); }

  // Members are destroyed in reverse order, so the list goes first, before the tracker it was
  // given and the parent window it lives in.
  Parent parent;
  TaskTracker tracker;
  TBListCtrl list;
};

TEST_F(TaskListTest, RowsTakeTheNextIdsAndTheFirstIsSelected) {
  const int first = AddRow();
  const int second = AddRow();
  EXPECT_EQ(second, first + 1);
  EXPECT_GE(first, TBListCtrl::kFirstRowId);
  // Adding the second row does not move the selection.
  EXPECT_EQ(list.SelectedRow(), list.FindRow(first));
  EXPECT_EQ(list.FindRow(first)->name, "游戏更新");
  EXPECT_EQ(list.FindRow(12345), nullptr);
}

TEST_F(TaskListTest, PointsMapToRowsBelowTheHeader) {
  AddRow();
  AddRow();
  struct Case {
    int y, row;
  } cases[] = {{0, -1}, {1, -1}, {2, 0}, {25, 0}, {26, 0}, {50, 0}, {51, 1}, {75, 1}, {76, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(list.RowFromPoint({10, c.y}), c.row) << c.y;
}

TEST_F(TaskListTest, WheelScrollsTwelvePixelsANotchAndNeverAboveTheTop) {
  const platform::Point at = list.ClientToScreen(platform::Point{50, 60});
  platform::Input::Wheel(at, 120);
  EXPECT_EQ(list.ScrollOffset(), 0);
  platform::Input::Wheel(at, -120);
  EXPECT_EQ(list.ScrollOffset(), 12);
  platform::Input::Wheel(at, -240);
  // One event of two notches moves 25 pixels, not 2 * 12. The figures fit 12.5 a notch with the
  // fraction dropped per event. The list has no rows here, so the offset is not limited by its
  // content.
  EXPECT_EQ(list.ScrollOffset(), 37);
  platform::Input::Wheel(at, 120);
  EXPECT_EQ(list.ScrollOffset(), 25);
}

TEST_F(TaskListTest, ScrollBarFollowsTheRowsAndItsNoticesMoveTheList) {
  platform::ScrollBars* bars = platform::ScrollBars::Of(list);
  ASSERT_NE(bars, nullptr);
  // The list's bar behaves as the updater's bar, not with the lobby's figures.
  EXPECT_EQ(bars->GetBehaviour().minThumb, TBScrollBar::kBehaviour.minThumb);
  EXPECT_EQ(bars->GetBehaviour().repeatDelayMs, TBScrollBar::kBehaviour.repeatDelayMs);
  EXPECT_EQ(bars->GetBehaviour().snapBackAcross, TBScrollBar::kBehaviour.snapBackAcross);
  for (int i = 0; i < 3; ++i)
    AddRow();
  EXPECT_FALSE(bars->IsShown(true));  // three rows fit
  for (int i = 0; i < 7; ++i)
    AddRow();
  EXPECT_TRUE(bars->IsShown(true));
  EXPECT_EQ(bars->Info(true).max, 10 * 25 - 1);
  EXPECT_EQ(bars->Info(true).page, uint32_t(112 - 26));
  // Each case starts from the offset the previous one left, so their order matters. A line is 32
  // pixels and a page 112, the list's height: 32 + 112 = 144, and paging up from 32 stops at 0.
  struct Case {
    uint32_t code;
    int position;
    int offset;
  } cases[] = {
      {platform::kSbLineDown, 0, 32},    {platform::kSbLineDown, 0, 64},
      {platform::kSbLineUp, 0, 32},      {platform::kSbPageDown, 0, 144},
      {platform::kSbPageUp, 0, 32},      {platform::kSbPageUp, 0, 0},
      {platform::kSbThumbTrack, 77, 77}, {platform::kSbThumbPosition, 5, 5},
      {platform::kSbTop, 0, 0},          {platform::kSbEndScroll, 0, 0},
  };
  for (const Case& c : cases) {
    // The low word carries the scroll code and the high word the thumb position, which only the
    // two thumb codes use.
    platform::SendMessage(list.Handle(), platform::kMsgVScroll,
                          platform::WParam(c.code | (uint32_t(c.position) << 16)), 0);
    EXPECT_EQ(list.ScrollOffset(), c.offset) << c.code;
    EXPECT_EQ(platform::GetScrollPos(list, platform::kSbVert), std::min(c.offset, 250 - 86));
  }
}

TEST_F(TaskListTest, AFullBarEndsTwoPixelsShortOfItsFrame) {
  int taskId = 0;
  AddRow(&taskId);
  TaskStatus installed = Status(kTaskInstalled, 0, 0, 4, 4);
  // The helper's fixed id would not match this row, and the list finds the row by its task id.
  installed.taskId = taskId;
  list.OnTaskStatus(installed);
  parent.UpdateNow();
  const platform::Surface& s = parent.GetSurface();
  // The progress cell starts after the first two columns, inside the 1-pixel margin.
  const int x = 5 + 1 + 105 + 60, y = 30 + 26;
  EXPECT_EQ(s.PixelAt(x + 60, y + 12), 0xFFF2A286u);   // the installing colour
  EXPECT_NE(s.PixelAt(x + 109, y + 12), 0xFF404040u);  // the bar's own lower-right edge
  EXPECT_EQ(s.PixelAt(x + 111, y + 12), 0xFF404040u);  // the frame
}

TEST_F(TaskListTest, FinalStatusClosesTheRowAndTheFirstRowBecomesSelected) {
  int firstTask = 0, lastTask = 0;
  const int first = AddRow(&firstTask);
  AddRow();
  const int last = AddRow(&lastTask);
  // Select the last row with the mouse.
  const platform::Point at = list.ClientToScreen(platform::Point{50, 26 + 2 * 25 + 5});
  platform::Input::MouseMove(at);
  platform::Input::Click(at);
  ASSERT_EQ(list.SelectedRow(), list.FindRow(last));
  TaskStatus done = Status(kTaskFinished);
  done.taskId = lastTask;
  // The task is gone before the list hears of it, so closing the row must not depend on finding
  // the task in the manager.
  tracker.Manager().RemoveTask(lastTask);  // as the tracker does after a final status
  list.OnTaskStatus(done);
  Pump();
  EXPECT_EQ(list.FindRow(last), nullptr);
  EXPECT_EQ(list.Rows().size(), 2u);
  EXPECT_EQ(list.SelectedRow(), list.FindRow(first));
  EXPECT_EQ(list.HoverRow(), list.FindRow(first));
  // A late status of the closed row changes nothing.
  list.OnTaskStatus(done);
  Pump();
  EXPECT_EQ(list.Rows().size(), 2u);
}

TEST_F(TaskListTest, CancellingAsksAndNoKeepsRowTaskAndSelection) {
  int taskId = 0;
  const int row = AddRow(&taskId);
  // No comes first because it must leave the row in place for the Yes round to close.
  for (bool yes : {false, true}) {
    // The key press is queued before the call because CancelSelected returns only once its
    // question is answered. The queued task runs while that question is waiting for messages.
    platform::MessageQueue::Current().PostTask(
        [yes] { platform::Input::KeyDown(yes ? 'Y' : 'N'); });
    list.CancelSelected();
    if (!yes) {
      EXPECT_NE(list.FindRow(row), nullptr);
      EXPECT_NE(tracker.Manager().GetTask(taskId), nullptr);
      EXPECT_EQ(list.SelectedRow(), list.FindRow(row));
    } else {
      EXPECT_EQ(list.FindRow(row), nullptr);
      EXPECT_EQ(tracker.Manager().GetTask(taskId), nullptr);
      // That was the only row, so nothing is left to select.
      EXPECT_EQ(list.SelectedRow(), nullptr);
    }
  }
}

}  // namespace
