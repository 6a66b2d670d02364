#include "updater/update_task.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/background_threads.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "updater/downloader.h"
#include "updater/installer.h"
#include "updater/parser.h"
#include "updater/safe_paths.h"
#include "updater/updater_log.h"
#include "utility/text/path_text.h"

namespace {

constexpr uint64_t kStopWaitMs = 3000;

// The install's files are unpacked and checked while the transfers go on, each once its zip
// is in; the install itself, and every report of it, still follows the last transfer.
class InstallBesideTransfers : public IFetchListener {
 public:
  explicit InstallBesideTransfers(Installer& installer) : installer_(installer) {}
  void OnRecordsPrepared() override { installer_.StageAhead(); }
  void OnRecordsFetched(size_t count) override { installer_.ZipsReady(count); }

 private:
  Installer& installer_;
};

}  // namespace

bool IsFinalTaskState(int state) {
  return state == kTaskStopped || state == kTaskCurrent || state == kTaskFailed ||
         state == kTaskFinished;
}

void TaskNotifier::SetOwner(platform::WindowHandle owner) {
  std::lock_guard<std::mutex> guard(lock_);
  owner_ = owner;
}

void TaskNotifier::NotifyOwner(int taskId, int state) {
  std::lock_guard<std::mutex> guard(lock_);
  if (owner_ != platform::kNoWindow)
    platform::PostMessage(owner_, kStatusMessage, platform::WParam(taskId),
                          platform::LParam(state));
}

CUpdateTask::CUpdateTask(int id, std::shared_ptr<TaskNotifier> notifier, std::string programFolder)
    : id_(id), notifier_(std::move(notifier)), programFolder_(std::move(programFolder)) {}

CUpdateTask::~CUpdateTask() {
  // The worker holds the task alive, so by now it has ended or was never started. Destroyed
  // by the worker itself as it lets the task go, the thread only has to return: the process
  // joins it.
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      platform::LetGoEndingThread(std::move(thread_));
    else
      thread_.join();
  }
}

void CUpdateTask::Init(const std::string& key, const std::string& name, int serverType,
                       const std::string& listLocation, const std::string& netPath,
                       const std::string& localPath, const std::string& tempPath, int mode,
                       const std::vector<ServerEntry>& servers) {
  key_ = key;
  name_ = name;
  serverType_ = serverType;
  listLocation_ = ToSlashPath(listLocation);
  netPath_ = ToSlashPath(netPath);
  localPath_ = ToSlashPath(localPath);
  tempPath_ = ToSlashPath(tempPath);
  mode_ = mode;
  parser_ = std::make_unique<Parser>(this);
  installer_ = std::make_unique<Installer>(this);
  downloader_ =
      std::make_unique<CurlFtpDownLoader>(this, std::make_unique<Servers>(servers, serverType));
}

std::string CUpdateTask::CancelEventName() const {
  char name[32];
  std::snprintf(name, sizeof name, "tb_task_event_%d", id_);
  return name;
}

std::string CUpdateTask::FullPath(std::string_view relative) const {
  return programFolder_ + std::string(relative);
}

std::string CUpdateTask::LocalListPath() const {
  return tempPath_ + GetFileNamePart(listLocation_);
}

int CUpdateTask::Run() {
  // Every path of the request must stay inside the program folder.
  for (const std::string* path : {&localPath_, &tempPath_, &netPath_, &listLocation_}) {
    bool onDisk = path == &localPath_ || path == &tempPath_;
    if (!IsSafeRelativePath(*path) || (path == &tempPath_ && tempPath_.empty()) ||
        (onDisk && !HasNoLinksBelow(programFolder_, *path))) {
      NOVATE_LOG(ERROR) << "更新路径无效(" << *path << ")";
      char text[1024];
      std::snprintf(text, sizeof text, "更新路径无效!(%s)", path->c_str());
      PostStatus(kTaskFailed, text);
      return 0;
    }
  }
  const std::string listPath = FullPath(LocalListPath());
  if ((mode_ & kModeDownload) && !downloader_->Download(listLocation_, listPath, nullptr))
    return EndedByDownload();
  if (!parser_->Parse(listPath))
    return 0;
  if (mode_ & kModeDownload) {
    InstallBesideTransfers beside(*installer_);
    if (!downloader_->DownloadPackages((mode_ & kModeInstall) ? &beside : nullptr)) {
      installer_->CancelAhead();
      return EndedByDownload();
    }
  }
  if ((mode_ & kModeInstall) && !installer_->Install())
    return 0;
  PostStatus(kTaskFinished, "");
  return 1;
}

int CUpdateTask::EndedByDownload() {
  // On a full disk what the task fetched only keeps it full: its temporary folder goes, as
  // after a cancel (a later run fetches again).
  if (downloader_->FailedOnFullDisk()) {
    installer_->CleanTemp();
    NOVATE_LOG(INFO) << "磁盘空间不足, 已删除任务的临时目录 " << FullPath(tempPath_);
  }
  return 0;
}

bool CUpdateTask::StartThread() {
  if (thread_.joinable())
    return false;
  ended_.Reset();
  std::shared_ptr<CUpdateTask> self = shared_from_this();
  try {
    thread_ = std::thread([self] { self->ThreadProc(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CUpdateTask::ThreadProc() {
  Run();
  ended_.Set();
}

void CUpdateTask::StopThread() {
  if (!thread_.joinable())
    return;
  cancel_.Set();
  if (ended_.Wait(kStopWaitMs)) {
    thread_.join();
  } else {
    // The task keeps the thread: whoever lets the task go last, the worker as it ends or
    // the owner after it, sees to the thread.
    NOVATE_LOG(WARNING) << "任务线程未能在3000毫秒内结束, 任务 " << id_;
  }
}

void CUpdateTask::PostStatus(int state, std::string_view text, int value, int64_t bytes,
                             int64_t size, int64_t done, int64_t total) {
  {
    std::lock_guard<std::mutex> guard(queueLock_);
    TaskStatus status;
    status.taskId = id_;
    status.state = state;
    status.value = value;
    status.name = name_;
    status.text = std::string(text);
    status.bytes = bytes;
    status.size = size;
    status.done = done;
    status.total = total;
    queue_.push_back(std::move(status));
  }
  if (notifier_)
    notifier_->NotifyOwner(id_, state);
}

bool CUpdateTask::PopStatus(TaskStatus* status) {
  std::lock_guard<std::mutex> guard(queueLock_);
  if (queue_.empty())
    return false;
  *status = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

std::string CUpdateTask::GetListVersion() const {
  return parser_ ? parser_->GetVersion() : std::string();
}

std::string CUpdateTask::GetListChecksum() const {
  return parser_ ? parser_->GetChecksum() : std::string();
}

const ZipPackage* CUpdateTask::FindPackage(const std::string& md5) const {
  for (const ZipPackage& package : packages_) {
    if (package.files.count(md5))
      return &package;
  }
  return nullptr;
}

void CUpdateTask::WriteVersionCheck() {
  if (LocalListPath().empty())
    return;
  if (!HasNoLinksBelow(programFolder_, localPath_ + "version.check"))
    return;
  // Through a temporary file and a rename: a link standing there is replaced, not followed.
  platform::WriteWholeFile(FullPath(localPath_ + "version.check"), GetListChecksum());
}
