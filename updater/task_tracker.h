// TaskTracker: the part of the updater's panel and task list that is not drawn. It owns the
// task manager, starts the tasks the service hands it, takes each task's statuses off its
// queue (one per 5235 message), and when a task reaches a final state tells the result
// listener how it ended and removes the task.
//
// User-interface thread only (the thread that created it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ui/message_window.h"
#include "updater/task_manager.h"

// How a task ended, as its listener hears it.
enum TaskResultKind { kTaskResultDone = 0, kTaskResultFailed = 1, kTaskResultStopped = 2 };

class TaskResultListener {
 public:
  // The task is still alive during the call.
  virtual void OnTaskFinished(int kind, CUpdateTask& task, const std::string& text) = 0;

 protected:
  ~TaskResultListener() = default;
};

class TaskTracker {
 public:
  // `programFolder` as for CTaskManager.
  explicit TaskTracker(std::string programFolder = std::string());
  ~TaskTracker();
  TaskTracker(const TaskTracker&) = delete;
  TaskTracker& operator=(const TaskTracker&) = delete;

  CTaskManager& Manager() { return manager_; }
  void SetResultListener(TaskResultListener* listener) { listener_ = listener; }
  // Called with every status applied (the panel's rows listen here).
  void SetStatusObserver(std::function<void(const TaskStatus&)> observer) {
    observer_ = std::move(observer);
  }

  // Adds a task (the list lies at `netPath` + `key` + ".xml.zip") and starts its worker;
  // returns its id.
  int AddTask(const std::string& key, const std::string& name, const std::string& localPath,
              const std::string& netPath, const std::string& tempPath, int serverType, int mode);
  // Closes a task (a user's cancel): the listener hears kind 2, then the task goes.
  void CancelTask(int id);

 private:
  void ApplyStatus(int taskId);
  void Finish(int taskId, int kind, const std::string& text);

  const std::thread::id uiThread_ = std::this_thread::get_id();
  CTaskManager manager_;
  TaskResultListener* listener_ = nullptr;
  std::function<void(const TaskStatus&)> observer_;
  // Where the tasks' workers post their statuses (5235, wparam the task id).
  platform::MessageWindow window_{[this](uint32_t id, platform::WParam wparam, platform::LParam) {
    if (id == TaskNotifier::kStatusMessage)
      ApplyStatus(int(wparam));
  }};
};
