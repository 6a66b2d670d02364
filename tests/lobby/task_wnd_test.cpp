// The task window against a fake main window: the tabs' badges and the task button's,
// a finished task whose reward waits listed on the finish tab with the claim button, whose
// release asks for the reward (action 2), and a timed-out task told to the player.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_messages.h"
#include "lobby/panels/task_wnd.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby {
namespace {

class FakeTaskHost : public ITaskHost {
 public:
  std::vector<std::pair<int32_t, int32_t>> acts;
  std::vector<std::pair<int32_t, std::string>> notices;
  int badge = -1;
  int roomShown = 0;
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
    std::map<int32_t, controls::TaskConfig> catalogue;
    for (int32_t id : {7, 8, 9}) {
      controls::TaskConfig t;
      t.id = id;
      t.name = "任务" + std::to_string(id);
      t.total = 3;
      t.showLeftTime = true;
      catalogue[id] = t;
    }
    wnd_ = std::make_unique<CTaskWnd>(&host_, views_, false);
    ASSERT_TRUE(
        wnd_->Create(&main_, (lobby_test::BinFolder() / "resource/task/").string(), catalogue));
    EXPECT_EQ(views_.task, wnd_.get());
  }
  void TearDown() override {
    wnd_.reset();
    EXPECT_EQ(views_.task, nullptr);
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

  // A timed task that ran out is reported and told.
  platform::PostMessage(wnd_->Handle(), controls::WM_TASKLIST_NOTIFY, 9, controls::kTaskTimedOut);
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return host_.acts.size() == 2; }));
  EXPECT_EQ(host_.acts[1], std::make_pair(int32_t{9}, int32_t{1}));
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0],
            std::make_pair(int32_t{1}, std::string("很抱歉，任务：任务9 已超时")));
}

}  // namespace
}  // namespace lobby
