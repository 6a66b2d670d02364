// The task window over a task book, against a fake main window: the tabs' badges and the
// task button's, a finished task whose reward waits listed on the finish tab with the claim
// button, whose release asks for the reward (action 2), the book's minutes shown on the
// rows, and a timed-out task told to the player once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_messages.h"
#include "lobby/tasks/task_wnd.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby {
namespace {

class FakeTaskHost : public ITaskHost, public ITaskClock {
 public:
  std::vector<std::pair<int32_t, int32_t>> acts;
  std::vector<std::pair<int32_t, std::string>> notices;
  int badge = -1;
  int roomShown = 0;
  bool clockRuns = false;
  void RunTaskClock(bool run) override { clockRuns = run; }
  void RequestTaskAct(int32_t taskId, int32_t action) override {
    acts.emplace_back(taskId, action);
  }
  void ShowTaskNotice(int32_t face, const std::string& text) override {
    notices.emplace_back(face, text);
  }
  void SetTaskBadge(int waiting) override { badge = waiting; }
  void ShowRoomPanel() override { ++roomShown; }
};

class TaskWndTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(lobby_test::CreateStandInMain(main_));
    std::vector<controls::TaskConfig> catalogue;
    for (int32_t id : {7, 8, 9}) {
      controls::TaskConfig t;
      t.id = id;
      t.name = "任务" + std::to_string(id);
      t.total = 3;
      t.showLeftTime = true;
      catalogue.push_back(t);
    }
    book_.SetHost(&host_, &host_);
    book_.Open(catalogue);
    EXPECT_EQ(views_.task, &book_);
    wnd_ = std::make_unique<CTaskWnd>(&host_, book_, false);
    ASSERT_TRUE(wnd_->Create(&main_, (lobby_test::BinFolder() / "resource/task/").string()));
  }
  void TearDown() override {
    wnd_.reset();
    book_.Close();
    EXPECT_EQ(views_.task, nullptr);
    EXPECT_FALSE(host_.clockRuns);
    main_.Destroy();
    WindowTest::TearDown();
  }
  void Update(int32_t id, int32_t state) {
    views_.task->Update(id, state, 1, 60);
    views_.task->Relayout();
  }

  platform::Window main_;
  LobbyViews views_;
  FakeTaskHost host_;
  TaskBook book_{views_};
  std::unique_ptr<CTaskWnd> wnd_;
};

TEST_F(TaskWndTest, AFinishedTasksRewardIsClaimedFromTheFinishTab) {
  Update(7, kTaskToClaim);
  Update(8, 0);
  Update(9, 1);
  Update(42, 0);  // not in the catalogue: dropped
  controls::IBtnGroup& b = *wnd_->Buttons();
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnAll), 3);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnWait), 1);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnGot), 1);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnFinish), 1);
  EXPECT_EQ(host_.badge, 1);

  wnd_->OnBtnClick(CTaskWnd::kBtnFinish);
  EXPECT_EQ(b.GetBtnState(CTaskWnd::kBtnFinish), controls::kBtnDisabled);
  const auto& rows = wnd_->List()->Tasks();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows.begin()->first, 7);
  EXPECT_EQ(rows.begin()->second.state, kTaskToClaim) << "the claim button's look";

  // A press and release on the claim button asks for the reward.
  wnd_->Show(platform::ShowMode::kShow);
  const platform::Rect button = rows.begin()->second.buttonRect;
  ASSERT_FALSE(button.IsEmpty());
  lobby_test::ClickIn(*wnd_->List(), button);
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return !host_.acts.empty(); }));
  EXPECT_EQ(host_.acts[0], std::make_pair(int32_t{7}, int32_t{2}));

  // The taken task counts down on the book's clock, its row following; when its time
  // runs out it is reported and told, once.
  EXPECT_TRUE(host_.clockRuns);
  views_.task->Update(9, 1, 1, 2);
  views_.task->Relayout();
  wnd_->OnBtnClick(CTaskWnd::kBtnGot);
  ASSERT_EQ(rows.count(9), 1u);
  book_.OnMinute();
  EXPECT_EQ(rows.at(9).minutesLeft, 1);
  EXPECT_EQ(host_.acts.size(), 1u);
  book_.OnMinute();
  EXPECT_EQ(rows.at(9).minutesLeft, 0);
  ASSERT_EQ(host_.acts.size(), 2u);
  EXPECT_EQ(host_.acts[1], std::make_pair(int32_t{9}, int32_t{1}));
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0],
            std::make_pair(int32_t{1}, std::string("很抱歉，任务：任务9 已超时")));
  EXPECT_FALSE(host_.clockRuns) << "nothing counts down any more";
  // The list's own report of a time-out is not acted on: the book made it already.
  platform::PostMessage(wnd_->Handle(), controls::WM_TASKLIST_NOTIFY, 9, controls::kTaskTimedOut);
  platform::PostMessage(wnd_->Handle(), controls::WM_TASKLIST_NOTIFY, 8,
                        controls::kTaskButtonInState0);
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return host_.acts.size() == 3; }));
  EXPECT_EQ(host_.acts[2], std::make_pair(int32_t{8}, int32_t{0}));
  EXPECT_EQ(host_.notices.size(), 1u);
}

// A window made after the book has states shows them: tabs, counts and rows.
TEST_F(TaskWndTest, AWindowMadeLaterShowsTheBooksStates) {
  wnd_.reset();
  Update(7, 0);
  Update(8, 1);
  Update(9, kTaskFinished);
  EXPECT_EQ(host_.badge, 1);
  CTaskWnd late(&host_, book_, false);
  ASSERT_TRUE(late.Create(&main_, (lobby_test::BinFolder() / "resource/task/").string()));
  controls::IBtnGroup& b = *late.Buttons();
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnAll), 3);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnWait), 1);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnGot), 1);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnFinish), 1);
  ASSERT_NE(late.List(), nullptr);
  EXPECT_EQ(late.List()->Tasks().size(), 3u);
  EXPECT_EQ(late.List()->Tasks().at(8).minutesLeft, 60);
  late.OnBtnClick(CTaskWnd::kBtnGot);
  ASSERT_EQ(late.List()->Tasks().size(), 1u);
  EXPECT_EQ(late.List()->Tasks().begin()->first, 8);
  // Later changes reach it as they would a window made at once.
  Update(7, 1);
  EXPECT_EQ(late.List()->Tasks().size(), 2u);
  EXPECT_EQ(b.GetBtnBadge(CTaskWnd::kBtnWait), 0);
}

// Two windows over the book: the one that goes first leaves the book shown by the other.
TEST_F(TaskWndTest, AWindowThatGoesLeavesTheBookToTheWindowThatTookItOver) {
  CTaskWnd second(&host_, book_, false);
  ASSERT_TRUE(second.Create(&main_, (lobby_test::BinFolder() / "resource/task/").string()));
  wnd_.reset();
  Update(7, 0);
  Update(8, 1);
  EXPECT_EQ(second.Buttons()->GetBtnBadge(CTaskWnd::kBtnAll), 2);
  EXPECT_EQ(second.Buttons()->GetBtnBadge(CTaskWnd::kBtnWait), 1);
  ASSERT_NE(second.List(), nullptr);
  EXPECT_EQ(second.List()->Tasks().size(), 2u);
}

}  // namespace
}  // namespace lobby
