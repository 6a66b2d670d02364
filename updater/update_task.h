// CUpdateTask: one update of a game, a module or the lobby itself, with everything its
// steps need (where the update lies on the servers and on disk, its mode, the file records
// the steps hand on to each other) and the queue through which it reports to the
// user-interface thread.
//
// Threads: the task's worker runs Run and the steps (parser, downloader, installer), which
// call PostStatus, IsCancelled and the record accessors. The user-interface thread creates
// the task, starts and stops its worker and pops statuses. Only the status queue (under its
// lock) and the cancel event are shared between the two.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/event.h"
#include "platform/ui/types.h"
#include "update/shared/servers.h"
#include "updater/update_step_host.h"

class CDownLoader;
class Parser;
class Installer;

// Whether a state ends the task (2, 3, 8 and 9).
bool IsFinalTaskState(int state);

// What the modes ask for: bit 0 download, bit 1 install.
enum TaskMode { kModeDownload = 1, kModeInstall = 2, kModeAll = 3 };

// One queued report of a task.
struct TaskStatus {
  int taskId = 0;
  int state = 0;
  int value = 0;
  std::string name;  // the task's display name
  std::string text;
  int64_t bytes = 0;
  int64_t size = 0;
  int64_t done = 0;
  int64_t total = 0;
};

// What a task reports through: the owner window that receives 5235 per status. Shared by
// the manager and its tasks, so that a worker that outlives its task still has it.
class TaskNotifier {
 public:
  static constexpr uint32_t kStatusMessage = 5235;
  // Any thread.
  void SetOwner(platform::WindowHandle owner);
  void NotifyOwner(int taskId, int state);

 private:
  std::mutex lock_;
  platform::WindowHandle owner_ = platform::kNoWindow;
};

class CUpdateTask : public IUpdateStepHost, public std::enable_shared_from_this<CUpdateTask> {
 public:
  // `programFolder` (GBK, trailing '/') is the folder every relative path is taken from.
  CUpdateTask(int id, std::shared_ptr<TaskNotifier> notifier, std::string programFolder);
  virtual ~CUpdateTask();
  CUpdateTask(const CUpdateTask&) = delete;
  CUpdateTask& operator=(const CUpdateTask&) = delete;

  // User-interface thread, once. Stores the request and creates the steps; the downloader
  // takes the servers registered so far.
  void Init(const std::string& key, const std::string& name, int serverType,
            const std::string& listLocation, const std::string& netPath,
            const std::string& localPath, const std::string& tempPath, int mode,
            const std::vector<ServerEntry>& servers);

  // Worker thread: the steps in order. 1 after a finished task, 0 otherwise; exactly one
  // final state is posted either way.
  virtual int Run();

  // User-interface thread. Starts the worker; false when one exists or it cannot start.
  bool StartThread();
  // User-interface thread. Signals the cancel event and waits up to 3000 ms for the worker.
  // A worker that does not end in time is left to finish on its own: it keeps the task
  // alive until it ends and reports into the void; the process joins it at its end.
  void StopThread();

  // Any thread.
  bool IsCancelled() const override { return cancel_.IsSet(); }
  const Base::CEvent& CancelEvent() const { return cancel_; }
  std::string CancelEventName() const;

  // Worker thread: queue a status and notify the owner window (one message per status).
  void PostStatus(int state, std::string_view text, int value = 0, int64_t bytes = 0,
                  int64_t size = 0, int64_t done = 0, int64_t total = 0) override;
  // User-interface thread: the oldest status; false when the queue is empty.
  bool PopStatus(TaskStatus* status);

  // The installed list's version and checksum ("" without a parser).
  std::string GetListVersion() const;
  std::string GetListChecksum() const;

  // Worker thread: the records the steps hand on.
  std::vector<UpdateFileRecord>& GetDownloads() override { return records_; }
  std::vector<ZipPackage>& GetPackages() override { return packages_; }
  // The first package, in list order, that carries a file of this MD5; null when none.
  const ZipPackage* FindPackage(const std::string& md5) const override;
  // Writes the list checksum to "version.check" in the target folder.
  void WriteVersionCheck() override;

  int GetId() const { return id_; }
  int GetMode() const { return mode_; }
  int GetServerType() const { return serverType_; }
  int GetRowId() const { return rowId_; }
  void SetRowId(int row) { rowId_ = row; }
  const std::string& GetKey() const { return key_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetNetPath() const override { return netPath_; }
  const std::string& GetLocalPath() const override { return localPath_; }
  const std::string& GetTempPath() const override { return tempPath_; }
  const std::string& GetListLocation() const { return listLocation_; }
  const std::string& GetProgramFolder() const override { return programFolder_; }
  // The program folder followed by `relative`.
  std::string FullPath(std::string_view relative) const override;
  // The list's path in the temporary folder, relative to the program folder.
  std::string LocalListPath() const;

  CDownLoader* GetDownloader() { return downloader_.get(); }
  Parser* GetParser() { return parser_.get(); }
  Installer* GetInstaller() { return installer_.get(); }

 private:
  void ThreadProc();
  // Worker thread: a transfer failed (its state is posted); what it leaves behind on a
  // full disk is removed. 0, Run's result.
  int EndedByDownload();

  const int id_;
  const std::shared_ptr<TaskNotifier> notifier_;
  const std::string programFolder_;
  std::string netPath_;
  std::string localPath_;
  std::string tempPath_;
  std::string listLocation_;
  std::string key_;
  std::string name_;
  int serverType_ = 0;
  int rowId_ = -1;
  int mode_ = 0;

  std::unique_ptr<CDownLoader> downloader_;
  std::unique_ptr<Parser> parser_;
  std::unique_ptr<Installer> installer_;

  std::thread thread_;
  Base::CEvent cancel_;
  Base::CEvent ended_;

  std::vector<UpdateFileRecord> records_;
  std::vector<ZipPackage> packages_;

  std::mutex queueLock_;
  std::deque<TaskStatus> queue_;
};
