// What the catalogue says of a task, and what the task list view reports of one: the parts of
// the task list that hold no window, for the code that keeps tasks without showing them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace controls {

struct TaskConfig {
  int32_t id = -1;
  std::string name;
  int32_t type = 0;
  bool showLeftTime = false;
  int32_t total = 0;
  std::string dsp;
  std::map<int32_t, int32_t> rewards;  // item id -> count
};

// lparam of WM_TASKLIST_NOTIFY.
enum TaskListAction : int {
  kTaskButtonInState0 = 0,  // the button of a task in state 0 was released
  kTaskTimedOut = 1,        // a timed task in state 1 ran out of time
  kTaskButtonInState4 = 2,  // the button of a task in state 4 was released
};

}  // namespace controls
