// The player's tasks, whether or not the task window exists: the latest state of each task
// of the catalogue, the waiting count on the main window's task button, and the time left of
// the timed tasks the player has taken. The book keeps its own minute clock, which runs only
// while such a task counts down, and reports a task whose time runs out to the server and the
// player. Given its catalogue it is the handlers' task port; the task window is a view over
// it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controls/task_config.h"
#include "lobby/core/lobby_views.h"
#include "lobby/tasks/task_host.h"
#include "lobby/tasks/task_states.h"
#include "lobby/tasks/task_view.h"
#include "platform/ui/thread_check.h"

namespace lobby {

inline constexpr uint32_t kTaskMinuteMs = 60000;

// The book's minute clock, kept by the main window: once started it calls
// TaskBook::OnMinute every kTaskMinuteMs until stopped.
class ITaskClock {
 public:
  virtual ~ITaskClock() = default;
  virtual void RunTaskClock(bool run) = 0;
};

// What the book tells the window that shows it.
class ITaskBookView {
 public:
  virtual ~ITaskBookView() = default;
  // A task has a new state, progress or time left; it was in `stateBefore` (its own state
  // when it is new).
  virtual void OnTaskChanged(const TaskState& task, int32_t stateBefore) = 0;
  // A batch of changes is over: the rows are placed again.
  virtual void OnTasksSettled() = 0;
};

class TaskBook : public ITaskView {
 public:
  explicit TaskBook(LobbyViews& views);
  // Leaves the port, as Close() does, when the lobby was not left first.
  ~TaskBook() override;
  TaskBook(const TaskBook&) = delete;
  TaskBook& operator=(const TaskBook&) = delete;

  // The main window's side: the requests, notices and badge, and the clock (null: none).
  void SetHost(ITaskHost* host, ITaskClock* clock);
  // The window that shows the book from now on.
  void SetView(ITaskBookView* view);
  // `view` goes: the book is shown by nothing, unless another window took it over since.
  void LeaveView(ITaskBookView* view);

  // Forgets every state, takes the catalogue and becomes the handlers' task port.
  void Open(const std::vector<controls::TaskConfig>& catalogue);
  // Leaves the port, forgets the states and stops the clock (the lobby is left).
  void Close();

  // ITaskView: the handlers' side. A task that is not in the catalogue is left out.
  std::optional<std::string> TaskName(int32_t taskId) override;
  void Update(int32_t taskId, int32_t state, int32_t progress, int32_t minutesLeft) override;
  void Relayout() override;

  // One minute of the clock: each counting task has a minute less; one that reaches none
  // is timed out.
  void OnMinute();
  // True while some taken, timed task has time left (the clock runs).
  bool Counting() const;

  const TaskStates& States() const;
  const std::map<int32_t, controls::TaskConfig>& Catalogue() const;

 private:
  bool Counts(const TaskState& task) const;
  void RunClock();

  platform::UiThreadAffinity thread_;
  LobbyViews& views_;
  ITaskHost* host_ = nullptr;
  ITaskClock* clock_ = nullptr;
  ITaskBookView* view_ = nullptr;
  TaskStates states_;
  std::map<int32_t, controls::TaskConfig> catalogue_;
  bool clockRuns_ = false;
};

}  // namespace lobby
