// CTaskManager: owns the update tasks by id and the download servers the lobby announced.
//
// User-interface thread: AddTask, GetTask, RemoveTask, AddServer, GetTaskCount. The map is
// guarded all the same, since a task found by GetTask is used after the lock is released.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "update/shared/servers.h"
#include "updater/update_task.h"

class CTaskManager {
 public:
  // `programFolder` (GBK, trailing '/'): where the tasks' relative paths start; the
  // program's own folder when empty.
  explicit CTaskManager(std::string programFolder = std::string());
  // Stops and deletes every task.
  ~CTaskManager();
  CTaskManager(const CTaskManager&) = delete;
  CTaskManager& operator=(const CTaskManager&) = delete;

  // The window that receives 5235 (wParam task id, lParam state) for every status.
  void SetOwnerWindow(platform::WindowHandle owner);

  // Creates and initialises a task (its thread is not started) and returns its id.
  int AddTask(const std::string& key, const std::string& name, int serverType,
              const std::string& listLocation, const std::string& netPath,
              const std::string& localPath, const std::string& tempPath, int mode);
  // The task or null.
  std::shared_ptr<CUpdateTask> GetTask(int id);
  // Stops the task's thread (up to 3000 ms) and forgets the task.
  void RemoveTask(int id);
  void AddServer(const std::string& name, const std::string& host, int type, int extra);
  int GetTaskCount();
  const std::vector<ServerEntry>& GetServers() const { return servers_; }
  void NotifyOwner(int taskId, int state) { notifier_->NotifyOwner(taskId, state); }

 private:
  std::string programFolder_;
  std::shared_ptr<TaskNotifier> notifier_;
  std::mutex mapLock_;
  std::map<int, std::shared_ptr<CUpdateTask>> tasks_;
  std::vector<ServerEntry> servers_;
};
