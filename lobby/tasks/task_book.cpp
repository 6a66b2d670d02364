/*
 * Holds the latest state of the catalogue's tasks and turns changes into a badge count, calls on
 * the view and a running or stopped minute clock. New states enter through Update and clock ticks
 * through OnMinute; both write through states_.Apply, tell the view, then let RunClock decide
 * again. Open has to come before Update, because a task id missing from catalogue_ is dropped.
 */
#include "lobby/tasks/task_book.h"

#include <cstdio>

namespace lobby {

TaskBook::TaskBook(LobbyViews& views) : views_(views) {}

TaskBook::~TaskBook() {
  if (views_.task == this)
    views_.task = nullptr;
}

void TaskBook::SetHost(ITaskHost* host, ITaskClock* clock) {
  thread_.Assert();
  // The old clock is stopped while clock_ still points to it; clearing clockRuns_ then lets
  // RunClock start the new one if a task is counting.
  if (clock_ && clockRuns_)
    clock_->RunTaskClock(false);
  clockRuns_ = false;
  host_ = host;
  clock_ = clock;
  RunClock();
}

void TaskBook::SetView(ITaskBookView* view) {
  thread_.Assert();
  view_ = view;
}

void TaskBook::LeaveView(ITaskBookView* view) {
  thread_.Assert();
  if (view_ == view)
    view_ = nullptr;
}

void TaskBook::Open(const std::vector<controls::TaskConfig>& catalogue) {
  thread_.Assert();
  states_ = TaskStates{};
  catalogue_.clear();
  for (const controls::TaskConfig& task : catalogue)
    catalogue_[task.id] = task;
  views_.task = this;
  RunClock();
}

void TaskBook::Close() {
  thread_.Assert();
  // The port is cleared only while it still points here, so a book that took it over since keeps
  // it.
  if (views_.task == this)
    views_.task = nullptr;
  states_ = TaskStates{};
  catalogue_.clear();
  RunClock();
}

std::optional<std::string> TaskBook::TaskName(int32_t taskId) {
  thread_.Assert();
  auto it = catalogue_.find(taskId);
  if (it == catalogue_.end())
    return std::nullopt;
  return it->second.name;
}

void TaskBook::Update(int32_t taskId, int32_t state, int32_t progress, int32_t minutesLeft) {
  thread_.Assert();
  if (!catalogue_.count(taskId))
    return;
  const TaskState* known = states_.Find(taskId);
  // Read before Apply, which overwrites the entry `known` points to.
  const int32_t before = known ? known->state : state;
  const TaskState task{taskId, state, progress, minutesLeft};
  states_.Apply(task, TaskTab::kAll);
  if (host_)
    host_->SetTaskBadge(states_.Count(TaskTab::kWait));
  if (view_)
    view_->OnTaskChanged(task, before);
  RunClock();
}

void TaskBook::Relayout() {
  thread_.Assert();
  if (view_)
    view_->OnTasksSettled();
}

// Every taken timed task counts, whatever tab a window shows, and stops at 0 with one
// time-out: a list that counted only its shown rows never timed out the others, and
// counted a row again from the server's minutes after each tab switch.
bool TaskBook::Counts(const TaskState& task) const {
  auto it = catalogue_.find(task.id);
  return it != catalogue_.end() && it->second.showLeftTime && task.state == 1 &&
         task.minutesLeft > 0;
}

bool TaskBook::Counting() const {
  thread_.Assert();
  for (const TaskState& task : states_.InTab(TaskTab::kGot))
    if (Counts(task))
      return true;
  return false;
}

void TaskBook::OnMinute() {
  thread_.Assert();
  std::vector<int32_t> timedOut;
  // InTab returns copies, so Apply can write to the map during the loop.
  for (TaskState task : states_.InTab(TaskTab::kGot)) {
    if (!Counts(task))
      continue;
    --task.minutesLeft;
    states_.Apply(task, TaskTab::kAll);
    if (view_)
      view_->OnTaskChanged(task, task.state);
    // With 1 minute left the task drops to 0 and is noted here; on the next tick Counts rejects
    // it, so it is reported once even though its state stays 1.
    if (task.minutesLeft == 0)
      timedOut.push_back(task.id);
  }
  if (view_)
    view_->OnTasksSettled();
  RunClock();
  for (int32_t id : timedOut) {
    if (!host_)
      continue;
    host_->RequestTaskAct(id, controls::kTaskTimedOut);
    char text[160];
    std::snprintf(text, sizeof text, "很抱歉，任务：%s 已超时", TaskName(id).value_or("").c_str());
    host_->ShowTaskNotice(1, text);
  }
}

const TaskStates& TaskBook::States() const {
  thread_.Assert();
  return states_;
}

const std::map<int32_t, controls::TaskConfig>& TaskBook::Catalogue() const {
  thread_.Assert();
  return catalogue_;
}

void TaskBook::RunClock() {
  const bool run = clock_ && Counting();
  // The clock hears about changes only. Without a clock both flags are false, so the null pointer
  // is never reached.
  if (run == clockRuns_)
    return;
  clockRuns_ = run;
  clock_->RunTaskClock(run);
}

}  // namespace lobby
