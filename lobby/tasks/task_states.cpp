/*
 * Keeps one state per task id and derives the tabs from it: Shows is the single rule for which
 * states a tab lists, and InTab, Count and RowChange all rest on it, so rows and counts agree.
 */
#include "lobby/tasks/task_states.h"

namespace lobby {

bool TaskStates::Shows(TaskTab tab, int32_t state) {
  switch (tab) {
    case TaskTab::kAll:
      return true;
    case TaskTab::kWait:
      return state == 0;
    case TaskTab::kGot:
      return state == 1;
    case TaskTab::kFinish:
      return state == kTaskFinished || state == kTaskToClaim;
  }
  // A state such as 3 reaches no tab but kAll.
  return false;
}

TaskRowChange TaskStates::Apply(const TaskState& task, TaskTab selected) {
  auto it = tasks_.find(task.id);
  // A new task counts as having been in its own state already, so it yields kSet or kNone, never
  // kRemove.
  const int32_t before = it == tasks_.end() ? task.state : it->second.state;
  tasks_[task.id] = task;
  return RowChange(selected, before, task.state);
}

// When a task goes from 0 to 1, kWait gets kRemove, kGot gets kSet and kFinish gets kNone.
TaskRowChange TaskStates::RowChange(TaskTab tab, int32_t before, int32_t after) {
  if (Shows(tab, after))
    return TaskRowChange::kSet;
  return Shows(tab, before) ? TaskRowChange::kRemove : TaskRowChange::kNone;
}

std::vector<TaskState> TaskStates::InTab(TaskTab tab) const {
  std::vector<TaskState> out;
  for (const auto& [id, task] : tasks_)
    if (Shows(tab, task.state))
      out.push_back(task);
  return out;
}

int TaskStates::Count(TaskTab tab) const {
  int n = 0;
  for (const auto& [id, task] : tasks_)
    n += Shows(tab, task.state) ? 1 : 0;
  return n;
}

const TaskState* TaskStates::Find(int32_t id) const {
  auto it = tasks_.find(id);
  return it == tasks_.end() ? nullptr : &it->second;
}

}  // namespace lobby
