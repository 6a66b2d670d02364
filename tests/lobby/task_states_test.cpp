// The task window's states without a window: what each tab lists and counts, and what the
// selected tab's list does when one task changes.
#include <gtest/gtest.h>

#include <vector>

#include "lobby/tasks/task_states.h"

namespace lobby {
namespace {

// Keeps the order of the list it is given, so the comparisons below check a tab's sorting as well
// as its members.
std::vector<int32_t> Ids(const std::vector<TaskState>& tasks) {
  std::vector<int32_t> ids;
  for (const TaskState& t : tasks)
    ids.push_back(t.id);
  return ids;
}

TEST(TaskStates, AnUpdateSetsOrRemovesTheRowOfTheSelectedTab) {
  struct Case {
    const char* name;
    int32_t before;  // -1: the task is new
    int32_t after;
    TaskTab tab;
    TaskRowChange change;
  };
  // The expected change follows from where the task stood and where it lands: kSet whenever the
  // new state belongs to the selected tab, even if it was listed there already; kRemove when only
  // the old state did; kNone when neither did. States 2 and 4 share the finish tab, so going from
  // 4 to 2 sets the row again instead of removing it.
  const Case cases[] = {
      {"new and taken, wait tab: not listed", -1, 1, TaskTab::kWait, TaskRowChange::kNone},
      {"new and waiting, wait tab", -1, 0, TaskTab::kWait, TaskRowChange::kSet},
      {"waiting to taken, wait tab: leaves", 0, 1, TaskTab::kWait, TaskRowChange::kRemove},
      {"waiting to taken, got tab: comes", 0, 1, TaskTab::kGot, TaskRowChange::kSet},
      {"taken to finished, got tab: leaves", 1, 2, TaskTab::kGot, TaskRowChange::kRemove},
      {"taken to finished, finish tab", 1, 2, TaskTab::kFinish, TaskRowChange::kSet},
      {"waiting to taken, finish tab: untouched", 0, 1, TaskTab::kFinish, TaskRowChange::kNone},
      {"any change, all tab", 0, 2, TaskTab::kAll, TaskRowChange::kSet},
      {"progress only, got tab", 1, 1, TaskTab::kGot, TaskRowChange::kSet},
      {"taken to a reward to claim, finish tab", 1, 4, TaskTab::kFinish, TaskRowChange::kSet},
      {"taken to a reward to claim, got tab: leaves", 1, 4, TaskTab::kGot, TaskRowChange::kRemove},
      {"claimable to finished, finish tab: stays", 4, 2, TaskTab::kFinish, TaskRowChange::kSet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, since every case uses id 7 and a before of -1 needs that id to be
    // unknown.
    TaskStates states;
    if (c.before >= 0)
      states.Apply({7, c.before, 0, 60}, c.tab);
    // The new state and progress must be stored even when the answer is kNone, because the other
    // tabs and the counts still depend on them.
    EXPECT_EQ(states.Apply({7, c.after, 3, 59}, c.tab), c.change);
    ASSERT_NE(states.Find(7), nullptr);
    EXPECT_EQ(states.Find(7)->state, c.after);
    EXPECT_EQ(states.Find(7)->progress, 3);
  }
}

TEST(TaskStates, TabsListInIdOrderAndCountTheirTasks) {
  TaskStates states;
  // Given out of id order, so a list in order of arrival would fail. Task 5 is taken with no
  // minutes left and still belongs to the got tab: the state picks the tab, not the time.
  for (const TaskState& t : std::vector<TaskState>{{30, 0, 0, 10},
                                                   {10, 1, 2, 10},
                                                   {20, 0, 0, 10},
                                                   {40, 2, 5, -3},
                                                   {5, 1, 0, 0},
                                                   {50, 4, 5, 0}})
    states.Apply(t, TaskTab::kAll);
  EXPECT_EQ(Ids(states.InTab(TaskTab::kAll)), (std::vector<int32_t>{5, 10, 20, 30, 40, 50}));
  EXPECT_EQ(Ids(states.InTab(TaskTab::kWait)), (std::vector<int32_t>{20, 30}));
  EXPECT_EQ(Ids(states.InTab(TaskTab::kGot)), (std::vector<int32_t>{5, 10}));
  EXPECT_EQ(Ids(states.InTab(TaskTab::kFinish)), (std::vector<int32_t>{40, 50}));
  EXPECT_EQ(states.InTab(TaskTab::kFinish)[1].state, kTaskToClaim) << "the list gets state 4";
  states.Apply({50, 2, 5, 0}, TaskTab::kAll);
  EXPECT_EQ(states.Count(TaskTab::kAll), 6);
  EXPECT_EQ(states.Count(TaskTab::kWait), 2);
  // States are replaced, never removed; an empty tab counts 0.
  states.Apply({40, 0, 0, 1}, TaskTab::kAll);
  // Task 40 went back to waiting, which leaves 50 alone here and makes the wait tab 20, 30 and 40.
  EXPECT_EQ(states.Count(TaskTab::kFinish), 1);
  EXPECT_EQ(states.Count(TaskTab::kAll), 6);
  EXPECT_EQ(states.Count(TaskTab::kWait), 3);
}

}  // namespace
}  // namespace lobby
