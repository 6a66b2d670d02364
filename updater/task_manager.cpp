/*
 * Keeps the update tasks in a map from id to shared pointer, so a task handed out by GetTask
 * outlives its removal from the map. AddTask builds and initialises a task but leaves starting its
 * thread to the caller. Removal and destruction both take tasks out of the map first and stop
 * their threads afterwards, without the lock.
 */
#include "updater/task_manager.h"

#include <atomic>

#include "utility/files/file_system.h"

namespace {

// Task ids of the process: the first task of a run is 2034.
std::atomic<int> g_lastTaskId{2033};

}  // namespace

CTaskManager::CTaskManager(std::string programFolder)
    : programFolder_(programFolder.empty() ? GetModuleDirectory() : std::move(programFolder)),
      notifier_(std::make_shared<TaskNotifier>()) {
  // Gives the folder one form, whether or not it came with a trailing slash.
  if (programFolder_.back() != '/')
    programFolder_ += '/';
}

CTaskManager::~CTaskManager() {
  std::map<int, std::shared_ptr<CUpdateTask>> tasks;
  {
    std::lock_guard<std::mutex> guard(mapLock_);
    // The swap empties the map under the lock, so the slow stops below run without holding it.
    tasks.swap(tasks_);
  }
  for (auto& entry : tasks)
    entry.second->StopThread();
}

void CTaskManager::SetOwnerWindow(platform::WindowHandle owner) {
  notifier_->SetOwner(owner);
}

int CTaskManager::AddTask(const std::string& key, const std::string& name, int serverType,
                          const std::string& listLocation, const std::string& netPath,
                          const std::string& localPath, const std::string& tempPath, int mode) {
  std::lock_guard<std::mutex> guard(mapLock_);
  // Ids are not reused, so a late message about a removed task cannot reach a newer one.
  int id = ++g_lastTaskId;
  auto task = std::make_shared<CUpdateTask>(id, notifier_, programFolder_);
  task->Init(key, name, serverType, listLocation, netPath, localPath, tempPath, mode, servers_);
  tasks_[id] = std::move(task);
  return id;
}

std::shared_ptr<CUpdateTask> CTaskManager::GetTask(int id) {
  std::lock_guard<std::mutex> guard(mapLock_);
  auto found = tasks_.find(id);
  return found == tasks_.end() ? nullptr : found->second;
}

void CTaskManager::RemoveTask(int id) {
  std::shared_ptr<CUpdateTask> task;
  {
    std::lock_guard<std::mutex> guard(mapLock_);
    auto found = tasks_.find(id);
    if (found == tasks_.end())
      return;
    // Moved out before the erase, so the task stays alive for StopThread after the lock is
    // released.
    task = std::move(found->second);
    tasks_.erase(found);
  }
  task->StopThread();
}

void CTaskManager::AddServer(const std::string& name, const std::string& host, int type,
                             int extra) {
  servers_.push_back(ServerEntry{name, host, type, extra});
}

int CTaskManager::GetTaskCount() {
  std::lock_guard<std::mutex> guard(mapLock_);
  return int(tasks_.size());
}
