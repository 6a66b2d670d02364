// The task window's states: the player's latest state of every task, by task id, and what
// each of the four tabs (all, waiting, taken, finished) lists and counts. Kept apart from
// the window so the rules can be checked without one.
//
// Any thread (one owner).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace lobby {

enum class TaskTab { kAll, kWait, kGot, kFinish };

// A finished task, and one finished whose reward waits for its claim (the list's claim
// button); the finish tab lists both.
inline constexpr int32_t kTaskFinished = 2;
inline constexpr int32_t kTaskToClaim = 4;

struct TaskState {
  int32_t id = 0;
  int32_t state = 0;  // 0 waiting, 1 taken, 2 finished, 4 finished with a reward to claim
  int32_t progress = 0;
  int32_t minutesLeft = 0;
};

// What the list of the selected tab does with one task after an update.
enum class TaskRowChange { kNone, kSet, kRemove };

class TaskStates {
 public:
  // Keeps the task's new state (states are replaced, never removed) and says what the
  // list of `selected` does with its row.
  TaskRowChange Apply(const TaskState& task, TaskTab selected);
  // The tasks `tab` lists, in task id order, and how many there are.
  std::vector<TaskState> InTab(TaskTab tab) const;
  int Count(TaskTab tab) const;
  const TaskState* Find(int32_t id) const;

  static bool Shows(TaskTab tab, int32_t state);
  // What the list of `tab` does with a task's row when its state goes from `before` to
  // `after`.
  static TaskRowChange RowChange(TaskTab tab, int32_t before, int32_t after);

 private:
  std::map<int32_t, TaskState> tasks_;
};

}  // namespace lobby
