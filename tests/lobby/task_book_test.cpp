// The task book without any window: the handlers' port once it has its catalogue, the
// waiting count on the task button, the minute clock that runs only while a taken timed
// task has time left, and a time-out reported to the server and told to the player once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lobby/tasks/task_book.h"

namespace lobby {
namespace {

class BookHost : public ITaskHost, public ITaskClock {
 public:
  std::vector<std::pair<int32_t, int32_t>> acts;
  std::vector<std::pair<int32_t, std::string>> notices;
  int badge = -1;
  bool clockRuns = false;
  int clockSwitches = 0;
  void RequestTaskAct(int32_t taskId, int32_t action) override {
    acts.emplace_back(taskId, action);
  }
  void ShowTaskNotice(int32_t face, const std::string& text) override {
    notices.emplace_back(face, text);
  }
  void SetTaskBadge(int waiting) override { badge = waiting; }
  void ShowRoomPanel() override {}
  void RunTaskClock(bool run) override {
    clockRuns = run;
    ++clockSwitches;
  }
};

controls::TaskConfig Task(int32_t id, bool timed) {
  controls::TaskConfig t;
  t.id = id;
  t.name = "任务" + std::to_string(id);
  t.showLeftTime = timed;
  return t;
}

class TaskBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_.SetHost(&host_, &host_);
    book_.Open({Task(1, true), Task(2, true), Task(3, false)});
  }

  LobbyViews views_;
  BookHost host_;
  TaskBook book_{views_};
};

TEST_F(TaskBookTest, TheBookIsThePortAndLeavesOutTasksOfNoCatalogue) {
  ASSERT_EQ(views_.task, &book_);
  views_.task->Update(1, 0, 0, 0);
  views_.task->Update(3, 0, 0, 0);
  views_.task->Update(42, 0, 0, 0);
  EXPECT_EQ(book_.States().Count(TaskTab::kAll), 2);
  EXPECT_EQ(book_.States().Find(42), nullptr);
  EXPECT_EQ(host_.badge, 2);
  views_.task->Update(3, 1, 0, 0);
  EXPECT_EQ(host_.badge, 1) << "a taken task no longer waits";
  EXPECT_EQ(views_.task->TaskName(3), "任务3");
  EXPECT_FALSE(views_.task->TaskName(42));
  book_.Close();
  EXPECT_EQ(views_.task, nullptr);
  EXPECT_EQ(book_.States().Count(TaskTab::kAll), 0);
}

// The clock runs only while some taken, timed task has minutes left: the lobby rests
// otherwise.
TEST_F(TaskBookTest, TheClockRunsOnlyWhileATakenTimedTaskCountsDown) {
  struct Step {
    int32_t id, state, minutes;
    bool runs;
  };
  const Step steps[] = {
      {1, 0, 30, false},  // waiting
      {3, 1, 30, false},  // taken, but shows no time
      {1, 1, 0, false},   // taken with no time left
      {1, 1, 2, true},    // taken and counting
      {2, 1, 5, true},    // a second one
      {1, 2, 2, true},    // the first finished, the second still counts
      {2, 4, 5, false},   // done, its reward waits
  };
  for (const Step& s : steps) {
    book_.Update(s.id, s.state, 0, s.minutes);
    EXPECT_EQ(host_.clockRuns, s.runs) << s.id << " " << s.state << " " << s.minutes;
    EXPECT_EQ(book_.Counting(), s.runs);
  }
  EXPECT_EQ(host_.clockSwitches, 2) << "started once and stopped once";
}

TEST_F(TaskBookTest, ATimeOutPassesWithNoWindowAndIsToldOnce) {
  book_.Update(1, 1, 0, 2);
  book_.Update(2, 1, 0, 1);
  book_.Update(3, 1, 0, 1);  // shows no time: never timed out
  ASSERT_TRUE(host_.clockRuns);
  book_.OnMinute();
  EXPECT_EQ(book_.States().Find(1)->minutesLeft, 1);
  EXPECT_EQ(book_.States().Find(2)->minutesLeft, 0);
  EXPECT_EQ(book_.States().Find(3)->minutesLeft, 1);
  ASSERT_EQ(host_.acts.size(), 1u);
  EXPECT_EQ(host_.acts[0], std::make_pair(int32_t{2}, int32_t{controls::kTaskTimedOut}));
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0],
            std::make_pair(int32_t{1}, std::string("很抱歉，任务：任务2 已超时")));
  EXPECT_TRUE(host_.clockRuns) << "task 1 still counts";
  book_.OnMinute();
  ASSERT_EQ(host_.acts.size(), 2u);
  EXPECT_EQ(host_.acts[1].first, 1);
  EXPECT_FALSE(host_.clockRuns);
  // A late tick (one already queued when the clock stopped) changes nothing.
  book_.OnMinute();
  EXPECT_EQ(host_.acts.size(), 2u);
  EXPECT_EQ(host_.notices.size(), 2u);
  EXPECT_EQ(book_.States().Find(1)->minutesLeft, 0);
}

TEST_F(TaskBookTest, LeavingTheLobbyStopsTheClock) {
  book_.Update(1, 1, 0, 10);
  ASSERT_TRUE(host_.clockRuns);
  book_.Close();
  EXPECT_FALSE(host_.clockRuns);
  // A host that goes takes its clock with it.
  book_.Open({Task(1, true)});
  book_.Update(1, 1, 0, 10);
  ASSERT_TRUE(host_.clockRuns);
  book_.SetHost(nullptr, nullptr);
  EXPECT_FALSE(host_.clockRuns);
}

}  // namespace
}  // namespace lobby
