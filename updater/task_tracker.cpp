/*
 * Carries each task from its start to its result. Workers post to window_, ApplyStatus takes one
 * status per message and shows it to the observer, and a final state goes on to Finish, which
 * tells the listener and removes the task. CancelTask enters Finish directly, without a status.
 */
#include "updater/task_tracker.h"

#include <cassert>

#include "updater/updater_log.h"

namespace {

const char kDoneText[] = "完成更新";
const char kCancelledText[] = "任务被用户取消";

}  // namespace

TaskTracker::TaskTracker(std::string programFolder) : manager_(std::move(programFolder)) {
  window_.Open("NovateTaskTracker");
  manager_.SetOwnerWindow(window_.Handle());
}

TaskTracker::~TaskTracker() {
  // Detaches the window before closing it, as tasks may still be running: manager_ stops them only
  // when it is destroyed after this body.
  manager_.SetOwnerWindow(platform::kNoWindow);
  window_.Close();
}

int TaskTracker::AddTask(const std::string& key, const std::string& name,
                         const std::string& localPath, const std::string& netPath,
                         const std::string& tempPath, int serverType, int mode) {
  assert(std::this_thread::get_id() == uiThread_);
  // Plain joining, so netPath must bring its own trailing separator.
  std::string listLocation = netPath + key + ".xml.zip";
  int id =
      manager_.AddTask(key, name, serverType, listLocation, netPath, localPath, tempPath, mode);
  std::shared_ptr<CUpdateTask> task = manager_.GetTask(id);
  if (task && !task->StartThread())
    NOVATE_LOG(ERROR) << "无法启动更新任务线程 " << id;
  return id;
}

void TaskTracker::CancelTask(int id) {
  Finish(id, kTaskResultStopped, kCancelledText);
}

void TaskTracker::ApplyStatus(int taskId) {
  assert(std::this_thread::get_id() == uiThread_);
  std::shared_ptr<CUpdateTask> task = manager_.GetTask(taskId);
  if (!task)
    return;  // a late status of a task that is gone
  TaskStatus status;
  if (!task->PopStatus(&status))
    return;
  // Runs before Finish, so the observer still finds the task in the manager.
  if (observer_)
    observer_(status);
  switch (status.state) {
    case kTaskCurrent:
    case kTaskFinished:
      Finish(taskId, kTaskResultDone, kDoneText);
      break;
    case kTaskFailed:
      Finish(taskId, kTaskResultFailed, status.text);
      break;
    case kTaskStopped:
      Finish(taskId, kTaskResultStopped, kCancelledText);
      break;
    default:
      break;
  }
}

void TaskTracker::Finish(int taskId, int kind, const std::string& text) {
  assert(std::this_thread::get_id() == uiThread_);
  std::shared_ptr<CUpdateTask> task = manager_.GetTask(taskId);
  // A task already finished or cancelled is gone from the manager, so its end is not reported
  // again.
  if (!task)
    return;
  if (listener_)
    listener_->OnTaskFinished(kind, *task, text);
  // Last, because the listener is promised a task that is still alive.
  manager_.RemoveTask(taskId);
}
