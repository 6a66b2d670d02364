/*
 * Runs real update tasks through a TaskTracker against a local update server and checks what its
 * result listener is told. Statuses from a task's worker are delivered through this thread's
 * message queue, so the tests pump it until the observer or the listener has heard enough. A final
 * status also takes the task out of the manager. A cancel is the exception: its result arrives
 * before CancelTask returns. Each test starts and registers its servers before it adds a task.
 */
#include "updater/task_tracker.h"

#include <gtest/gtest.h>

#include "platform/ui/message_queue.h"
#include "tests/updater/update_server_fixture.h"

namespace {

using namespace updatertest;

struct Ended {
  int kind;
  int taskId;
  std::string text;
};

// Copies the id and text, because the task has left the manager by the time the tests look.
class RecordingListener : public TaskResultListener {
 public:
  void OnTaskFinished(int kind, CUpdateTask& task, const std::string& text) override {
    ended.push_back({kind, task.GetId(), text});
  }
  std::vector<Ended> ended;
};

class TaskTrackerTest : public UpdateServerTest {
 protected:
  void SetUp() override {
    UpdateServerTest::SetUp();
    tracker_ = std::make_unique<TaskTracker>(program_.Path());
    tracker_->SetResultListener(&listener_);
  }
  void TearDown() override {
    // The tracker goes first, while the log and the program folder it was given still exist.
    tracker_.reset();
    UpdateServerTest::TearDown();
  }
  // The backslashed "games\\Game\\" is the folder that Installed() spells "games/Game/".
  int AddGameTask() {
    return tracker_->AddTask("Game", "游戏更新", "games\\Game\\", "Update/Game/", "Update\\Game\\",
                             0, kModeAll);
  }
  // Serves this thread's messages until the listener heard of `count` ended tasks.
  bool PumpUntilEnded(size_t count) {
    // The count is a running total, not the number of new endings: a test's third task waits for
    // 3.
    return WaitUntil([&] {
      platform::MessageQueue::Current().PumpPending();
      return listener_.ended.size() >= count;
    });
  }

  RecordingListener listener_;
  std::unique_ptr<TaskTracker> tracker_;
};

TEST_F(TaskTrackerTest, FinalStatesReachTheListenerAndEndTheTask) {
  WriteFile(src_ / "a.txt", "a");
  WriteFile(src_ / "b.txt", "b");
  Serve();
  for (auto& server : servers_)
    tracker_->Manager().AddServer("", server->Base(), 0, 0);
  std::vector<TaskStatus> applied;
  tracker_->SetStatusObserver([&](const TaskStatus& status) { applied.push_back(status); });

  int done = AddGameTask();  // installs: state 9
  ASSERT_TRUE(PumpUntilEnded(1));
  int current = AddGameTask();  // everything in place now: state 3
  ASSERT_TRUE(PumpUntilEnded(2));
  // The rule alone would not make the third task fail: a.txt must also differ from the update, or
  // nothing is downloaded and the task ends like the second.
  ASSERT_TRUE(Server().Rule("corrupt /Update/Game/a.txt.zip"));
  WriteFile(Installed("a.txt"), "changed");
  int failed = AddGameTask();  // state 8
  ASSERT_TRUE(PumpUntilEnded(3));

  struct Expect {
    int taskId, kind;
    std::string text;
  } expected[] = {
      {done, kTaskResultDone, "完成更新"},
      {current, kTaskResultDone, "完成更新"},
      {failed, kTaskResultFailed, "下载文件校验出错!(a.txt)"},
  };
  ASSERT_EQ(listener_.ended.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(listener_.ended[i].taskId, expected[i].taskId);
    EXPECT_EQ(listener_.ended[i].kind, expected[i].kind);
    EXPECT_EQ(listener_.ended[i].text, expected[i].text);
  }
  EXPECT_EQ(tracker_->Manager().GetTaskCount(), 0);
  // Every status was applied once, in order per task, each task's last one final.
  for (int id : {done, current, failed}) {
    std::vector<int> states;
    for (const TaskStatus& status : applied)
      if (status.taskId == id)
        states.push_back(status.state);
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(IsFinalTaskState(states.back())) << id;
    EXPECT_EQ(std::count_if(states.begin(), states.end(), IsFinalTaskState), 1) << id;
  }
}

TEST_F(TaskTrackerTest, CancellingARunningTaskEndsItAtOnce) {
  // Noise does not compress, so the trickled zip stays large and is still arriving when the cancel
  // comes.
  WriteFile(src_ / "big.bin", Noise(2 << 20, 3));
  Serve();
  ASSERT_TRUE(Server().Rule("trickle /Update/Game/big.bin.zip 8192 20"));
  tracker_->Manager().AddServer("", Server().Base(), 0, 0);
  // Latched: once a progress status was seen, a later state cannot clear it.
  bool receiving = false;
  tracker_->SetStatusObserver(
      [&](const TaskStatus& status) { receiving = receiving || status.state == kTaskProgress; });
  int id = AddGameTask();
  ASSERT_TRUE(WaitUntil([&] {
    platform::MessageQueue::Current().PumpPending();
    return receiving;
  }));
  tracker_->CancelTask(id);
  ASSERT_EQ(listener_.ended.size(), 1u);
  EXPECT_EQ(listener_.ended[0].kind, kTaskResultStopped);
  EXPECT_EQ(listener_.ended[0].text, "任务被用户取消");
  EXPECT_EQ(tracker_->Manager().GetTask(id), nullptr);
  // The worker's own late state 2 finds no task and changes nothing.
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(listener_.ended.size(), 1u);
  EXPECT_FALSE(fs::exists(Installed("big.bin")));
}

}  // namespace
