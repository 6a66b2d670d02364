/*
 * Follows a task's status from PostStatus to its two outlets: the task's own queue, which
 * PopStatus empties one entry at a time, and a message with the task id and state to the owner
 * window set on the manager. That message arrives only when the window's thread pumps its queue.
 * Further tests cover which states are final, how the manager numbers and removes tasks, and how a
 * stopped task stays cancelled.
 */
#include <gtest/gtest.h>

#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "tests/updater/updater_test_support.h"
#include "updater/task_manager.h"

namespace {

using namespace updatertest;

// Stands in for the panel: counts the 5235 messages the tasks post.
class OwnerWindow : public platform::Window {
 public:
  // The task id travels in w and the state in l. Other messages are ignored and answered with 0.
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == TaskNotifier::kStatusMessage)
      received.push_back({int(w), int(l)});
    return 0;
  }
  std::vector<std::pair<int, int>> received;
};

TEST(StatusQueueTest, StatusesComeOffInOrderOnePerCall) {
  ScratchFolder folder;
  CTaskManager manager(folder.Path());
  auto task = manager.GetTask(GameTask::Add(manager));
  ASSERT_TRUE(task);
  TaskStatus status;
  // An empty queue is reported by false, both before the first post and after the last status is
  // taken. No owner window is set in this test, so posting has to work without one.
  EXPECT_FALSE(task->PopStatus(&status));

  struct Case {
    int state;
    const char* text;
    int value;
    int64_t bytes, size, done, total;
  } cases[] = {
      {kTaskTesting, "a.txt", 0, 0, 0, 10, 30},
      {kTaskProgress, "a.txt", 512, 100, 200, 0, 0},
      {kTaskFileStep, "", 0, 0, 0, 0, 0},
      {kTaskFailed, "安装文件出错!(x)", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    task->PostStatus(c.state, c.text, c.value, c.bytes, c.size, c.done, c.total);
  for (const Case& c : cases) {
    ASSERT_TRUE(task->PopStatus(&status));
    EXPECT_EQ(status.taskId, task->GetId());
    EXPECT_EQ(status.name, "游戏更新");
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.value, c.value);
    EXPECT_EQ(status.bytes, c.bytes);
    EXPECT_EQ(status.size, c.size);
    EXPECT_EQ(status.done, c.done);
    EXPECT_EQ(status.total, c.total);
  }
  EXPECT_FALSE(task->PopStatus(&status));
}

TEST(StatusQueueTest, EveryStatusNotifiesTheOwnerOnce) {
  ScratchFolder folder;
  OwnerWindow owner;
  ASSERT_TRUE(owner.Create({}));  // hidden, as the panel may be
  CTaskManager manager(folder.Path());
  manager.SetOwnerWindow(owner.Handle());
  auto task = manager.GetTask(GameTask::Add(manager));
  // The repeated state checks that two equal statuses in a row are not merged into one message.
  const int states[] = {kTaskTesting, kTaskTesting, kTaskInstalled, kTaskFinished};
  std::thread worker([&] {
    for (int state : states)
      task->PostStatus(state, "x");
  });
  // The worker posts from another thread. Joining it before the pump ensures that all its messages
  // are queued by then.
  worker.join();
  platform::MessageQueue::Current().PumpPending();
  ASSERT_EQ(owner.received.size(), std::size(states));
  for (size_t i = 0; i < std::size(states); ++i) {
    EXPECT_EQ(owner.received[i].first, task->GetId());
    EXPECT_EQ(owner.received[i].second, states[i]);
  }
}

TEST(StatusQueueTest, FinalStatesAreTwoThreeEightNine) {
  for (int state = 0; state <= 10; ++state) {
    bool final = state == 2 || state == 3 || state == 8 || state == 9;
    EXPECT_EQ(IsFinalTaskState(state), final) << state;
  }
}

TEST(TaskManagerTest, TasksTakeConsecutiveIdsAndNamedCancelEvents) {
  ScratchFolder folder;
  CTaskManager manager(folder.Path());
  int first = GameTask::Add(manager);
  int second = GameTask::Add(manager);
  // Only a lower bound, so the test does not depend on how many tasks were added earlier in the
  // process.
  EXPECT_GE(first, 2034);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(manager.GetTask(first)->CancelEventName(), "tb_task_event_" + std::to_string(first));
  EXPECT_EQ(manager.GetTaskCount(), 2);
  manager.RemoveTask(first);
  EXPECT_EQ(manager.GetTask(first), nullptr);
  EXPECT_EQ(manager.GetTaskCount(), 1);
  manager.RemoveTask(first);  // a second removal finds nothing
  EXPECT_EQ(manager.GetTaskCount(), 1);
}

TEST(TaskManagerTest, CancelEventIsManualReset) {
  ScratchFolder folder;
  CTaskManager manager(folder.Path());
  auto task = manager.GetTask(GameTask::Add(manager));
  EXPECT_FALSE(task->IsCancelled());
  ASSERT_TRUE(task->StartThread());
  EXPECT_FALSE(task->StartThread()) << "one worker per task";
  task->StopThread();
  EXPECT_TRUE(task->IsCancelled());
  // An auto-reset event would be consumed by the first query. The second one shows that asking
  // does not clear the signal.
  EXPECT_TRUE(task->IsCancelled()) << "stays signalled";
}

}  // namespace
