#include "updater/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "updater/disk_full.h"
#include "updater/install_files.h"
#include "updater/safe_paths.h"
#include "updater/update_step_host.h"
#include "updater/updater_log.h"
#include "utility/files/file_system.h"
#include "utility/files/unzipper.h"
#include "utility/text/gbk_text.h"
#include "utility/text/path_text.h"

namespace {

constexpr unsigned kCopyBlock = 64 * 1024;
constexpr uint32_t kUnixHost = 3;  // "version made by" of an archive made on Unix

std::string InstallError(const std::string& path) {
  char text[2048];
  std::snprintf(text, sizeof text, "安装文件出错!(%s)", path.c_str());
  return text;
}

// The permission bits the new file gets: those of the file it replaces, else those the
// archive recorded, else plain read-write.
mode_t ModeFor(const std::string& diskTarget, const UnzipEntryInfo& info) {
  struct stat existing {};
  if (stat(diskTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    return existing.st_mode & 0777;
  mode_t recorded = mode_t(info.externalAttributes >> 16) & 0777;
  if ((info.versionMadeBy >> 8) == kUnixHost && recorded != 0)
    return recorded | 0600;
  return 0644;
}

// Removes the files, several at a time: where the file system discards the blocks of a
// deleted file, each deletion waits for the disk, and many waits overlap.
void RemoveFiles(const std::vector<std::string>& paths) {
  constexpr size_t kAtOnce = 4;
  constexpr size_t kWorthAThread = 32;
  const size_t workers = std::min(kAtOnce, paths.size() / kWorthAThread);
  auto removeEvery = [&paths](size_t first, size_t step) {
    for (size_t i = first; i < paths.size(); i += step)
      platform::RemoveFile(paths[i]);
  };
  std::vector<std::thread> threads;
  for (size_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(removeEvery, w, workers);
    } catch (const std::system_error&) {
      break;
    }
  }
  // This thread takes the first share, and every share no thread could be started for.
  const size_t started = threads.size() + 1;
  removeEvery(0, workers > 1 ? workers : 1);
  for (size_t w = started; w < workers; ++w)
    removeEvery(w, workers);
  for (std::thread& thread : threads)
    thread.join();
}

// The folders of `folder`'s path that do not exist, outermost first.
std::vector<std::string> MissingFolders(std::string folder) {
  std::vector<std::string> missing;
  while (!folder.empty() && !DirectoryExists(folder)) {
    missing.push_back(folder);
    RemoveTrailingSlash(folder);
    const std::string parent = GetDirectoryPart(folder);
    if (parent.size() >= folder.size())
      break;
    folder = parent;
  }
  std::reverse(missing.begin(), missing.end());
  return missing;
}

}  // namespace

Installer::Installer(IUpdateStepHost* task) : task_(task) {}

Installer::~Installer() {
  StopAhead();
}

bool Installer::Fail(const char* logText, const std::string& statusPath) {
  NOVATE_LOG(ERROR) << logText;
  task_->PostStatus(kTaskFailed, InstallError(statusPath));
  return false;
}

void Installer::CleanTemp() {
  if (!HasNoLinksBelow(task_->GetProgramFolder(), task_->GetTempPath()))
    return;
  std::string folder = task_->FullPath(task_->GetTempPath());
  RemoveTrailingSlash(folder);
  DeleteDirectory(folder, nullptr, false);
}

void Installer::DropStaged(const std::vector<Staged>& staged) {
  for (const Staged& s : staged) {
    unlink(s.diskTemp.c_str());
    if (!s.diskOld.empty())
      unlink(s.diskOld.c_str());
  }
}

bool Installer::Report(const Outcome& outcome) {
  NOVATE_LOG(ERROR) << outcome.log;
  task_->PostStatus(kTaskFailed, outcome.status);
  return false;
}

std::vector<const UpdateFileRecord*> Installer::FilesToInstall(
    std::vector<size_t>* zipRecord) const {
  const std::vector<UpdateFileRecord>& records = task_->GetDownloads();
  std::vector<const UpdateFileRecord*> files;
  for (size_t i = 0; i < records.size(); ++i) {
    const UpdateFileRecord& record = records[i];
    if (!record.needsUpdate || record.isPackage)
      continue;
    files.push_back(&record);
    if (!zipRecord)
      continue;
    // A packaged file's zip comes with its package's record; any other file's with its own.
    size_t carrier = i;
    if (const ZipPackage* package = task_->FindPackage(record.md5)) {
      carrier = records.size() - 1;  // not found: the last transfer brings it
      for (size_t j = 0; j < records.size(); ++j) {
        if (records[j].isPackage && records[j].name == package->name) {
          carrier = j;
          break;
        }
      }
    }
    zipRecord->push_back(carrier);
  }
  return files;
}

bool Installer::Install() {
  std::vector<const UpdateFileRecord*> files = FilesToInstall(nullptr);
  int64_t total = 0;
  for (const UpdateFileRecord* record : files)
    total += record->zipSize;
  // Every file is written and checked beside its target first; a failure or a cancellation
  // on the way leaves every old file as it was. Files the work ahead staged are taken as it
  // left them; from where it stopped on, they are staged here.
  auto dropAll = [this] {
    StopAhead();
    DropStaged(staged_);
    staged_.clear();
    if (aheadStarted_)
      RemoveMadeFolders();
  };
  int64_t installed = 0;
  for (size_t position = 0; position < files.size(); ++position) {
    const UpdateFileRecord& record = *files[position];
    Outcome outcome;
    if (!TakeOutcome(position, &outcome)) {
      StopAhead();
      outcome = StageOne(record);
    }
    if (!outcome.ok) {
      dropAll();
      return Report(outcome);
    }
    installed += record.zipSize;
    task_->PostStatus(kTaskInstalled, record.name, 0, 0, 0, installed, total);
    if (task_->IsCancelled()) {
      dropAll();
      task_->PostStatus(kTaskStopped, "任务被终止!");
      CleanTemp();
      return false;
    }
  }
  StopAhead();
  if (!PutInPlace(&staged_))
    return false;
  staged_.clear();
  task_->WriteVersionCheck();
  CleanTemp();
  return true;
}

bool Installer::StageAhead() {
  StopAhead();
  std::vector<size_t> zipRecord;
  std::vector<const UpdateFileRecord*> files = FilesToInstall(&zipRecord);
  {
    std::lock_guard<std::mutex> guard(aheadLock_);
    zipsReady_ = 0;
    aheadEnded_ = false;
    outcomes_.clear();
  }
  stopAhead_ = false;
  try {
    ahead_ = std::thread(&Installer::AheadProc, this, std::move(files), std::move(zipRecord));
  } catch (const std::system_error&) {
    return false;
  }
  aheadStarted_ = true;
  return true;
}

void Installer::ZipsReady(size_t count) {
  {
    std::lock_guard<std::mutex> guard(aheadLock_);
    if (count <= zipsReady_)
      return;
    zipsReady_ = count;
  }
  aheadWake_.notify_all();
}

void Installer::CancelAhead() {
  if (!aheadStarted_)
    return;
  StopAhead();
  DropStaged(staged_);
  staged_.clear();
  RemoveMadeFolders();
}

void Installer::AheadProc(std::vector<const UpdateFileRecord*> files,
                          std::vector<size_t> zipRecord) {
  for (size_t position = 0; position < files.size(); ++position) {
    {
      std::unique_lock<std::mutex> guard(aheadLock_);
      aheadWake_.wait(guard, [&] { return stopAhead_ || zipsReady_ > zipRecord[position]; });
      if (stopAhead_)
        break;
    }
    Outcome outcome = StageOne(*files[position]);
    if (outcome.stopped)
      break;
    {
      std::lock_guard<std::mutex> guard(aheadLock_);
      outcomes_.push_back(outcome);
    }
    aheadWake_.notify_all();
    if (!outcome.ok)
      break;  // the install reports it; nothing after it is staged
  }
  {
    std::lock_guard<std::mutex> guard(aheadLock_);
    aheadEnded_ = true;
  }
  aheadWake_.notify_all();
}

bool Installer::TakeOutcome(size_t position, Outcome* outcome) {
  if (!ahead_.joinable())
    return false;
  std::unique_lock<std::mutex> guard(aheadLock_);
  aheadWake_.wait(guard, [&] { return outcomes_.size() > position || aheadEnded_; });
  if (outcomes_.size() <= position)
    return false;
  *outcome = outcomes_[position];
  return true;
}

void Installer::StopAhead() {
  if (!ahead_.joinable())
    return;
  {
    std::lock_guard<std::mutex> guard(aheadLock_);
    stopAhead_ = true;
  }
  aheadWake_.notify_all();
  ahead_.join();
  stopAhead_ = false;  // what is left is staged on the task's thread
}

void Installer::RemoveMadeFolders() {
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it)
    platform::RemoveDirectory(*it);  // only while empty
  madeFolders_.clear();
}

Installer::Outcome Installer::StageOne(const UpdateFileRecord& record) {
  auto failed = [](std::string log, const std::string& statusPath) {
    Outcome outcome;
    outcome.ok = false;
    outcome.log = std::move(log);
    outcome.status = InstallError(statusPath);
    return outcome;
  };
  const std::string relative = task_->GetLocalPath() + record.folder + record.name;
  const std::string target = task_->FullPath(relative);
  const std::string root = task_->GetProgramFolder();
  if (!IsSafeRelativePath(relative) || !Utility::IsPlainPathComponent(record.name) ||
      !HasNoLinksBelow(root, relative)) {
    return failed("安装路径无效(" + relative + ")", target);
  }
  const std::string folder = GetDirectoryPart(target);
  if (!DirectoryExists(folder)) {
    std::vector<std::string> missing = MissingFolders(folder);
    CreateDirectoryTree(folder);
    for (std::string& made : missing) {
      if (DirectoryExists(made))
        madeFolders_.push_back(std::move(made));
    }
  }

  // The zip and the entry that carry the file.
  const ZipPackage* package = task_->FindPackage(record.md5);
  std::string zipPath;
  std::string entry;
  if (package) {
    zipPath = task_->FullPath(task_->GetTempPath() + package->name + ".zip");
    entry = record.folder + record.name;
  } else {
    zipPath = task_->FullPath(task_->GetTempPath() + record.folder + record.name + ".zip");
    entry = record.name;
  }
  // A file's own zip is unpacked as a whole: whatever step of it fails, the report names
  // the zip. A package reports which of its steps failed, with the target.
  const std::string unpackLog = "无法解压文件(" + zipPath + ")到目录(" + folder + ")";
  auto fail = [&](const std::string& packageLog) {
    return package ? failed(packageLog, target) : failed(unpackLog, zipPath);
  };
  CUnzipper zip;
  if (!zip.OpenZip(zipPath) || !zip.LocateEntry(entry, false))
    return fail("没有找到(" + entry + ")文件在(" + zipPath + ")压缩包文件中.");
  UnzipEntryInfo info;
  zip.GetCurrentEntryInfo(info);
  if (!zip.OpenCurrentFile())
    return fail("无法打开(" + entry + "在" + zipPath + "压缩包文件中.");

  // Written beside the target under a name of its own, checked, then renamed over it. The
  // target is looked up once (an existing file of another letter case is the one
  // replaced); the temporary name is ours, spelled as the target is found on disk.
  const std::string diskTarget = platform::ResolvePath(target);
  if (diskTarget.empty())
    return fail("打开本地文件(" + target + ")出错");
  const std::string diskTemp = diskTarget + ".novate-new";
  // A file listed twice is written once, the later listing's.
  for (auto it = staged_.begin(); it != staged_.end(); ++it) {
    if (it->diskTarget == diskTarget) {
      staged_.erase(it);
      break;
    }
  }
  unlink(diskTemp.c_str());
  const int fd = open(diskTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      ModeFor(diskTarget, info));
  FILE* out = fd < 0 ? nullptr : platform::StreamOnOpenFile(fd, diskTemp, "wb");
  if (!out) {
    unlink(diskTemp.c_str());
    return fail("打开本地文件(" + target + ")出错");
  }
  bool ok = true;
  int writeError = 0;  // why the file could not be written, when it could not
  int64_t copied = 0;
  std::vector<char> block(kCopyBlock);
  // The sum is taken of what is written, in the same pass: the file is not read back.
  Md5Stream digest;
  int got = 0;
  // The work ahead, once stopped, leaves even a big file at once.
  while (!stopAhead_ && (got = zip.ReadCurrentFile(block.data(), kCopyBlock)) > 0) {
    copied += got;
    if (copied > record.size) {
      ok = false;
      break;
    }
    errno = 0;
    if (std::fwrite(block.data(), 1, size_t(got), out) != size_t(got)) {
      writeError = errno ? errno : EIO;
      ok = false;
      break;
    }
    digest.Update(block.data(), size_t(got));
  }
  ok = ok && got == 0;
  errno = 0;
  if (std::fclose(out) != 0) {
    if (writeError == 0)
      writeError = errno ? errno : EIO;
    ok = false;
  }
  ok = zip.CloseCurrentFile() && ok;
  zip.CloseZip();
  if (stopAhead_) {
    unlink(diskTemp.c_str());
    Outcome stopped;
    stopped.ok = false;
    stopped.stopped = true;
    return stopped;
  }
  if (!ok) {
    unlink(diskTemp.c_str());
    if (IsDiskFull(writeError)) {
      // The disk, not the package: said as the download says it, with the folder.
      Outcome outcome;
      outcome.ok = false;
      outcome.log = DiskFullLog(target);
      outcome.status = DiskFullStatus(folder);
      return outcome;
    }
    return failed(unpackLog, package ? target : zipPath);
  }
  if (copied != record.size || !DigestMatches(digest.Finish(), record.md5)) {
    unlink(diskTemp.c_str());
    Outcome outcome;
    outcome.ok = false;
    outcome.log = "安装文件校验出错(" + relative + ")";
    char text[2048];
    std::snprintf(text, sizeof text, "文件校验出错!(%s)", target.c_str());
    outcome.status = text;
    return outcome;
  }
  Staged file;
  file.diskTemp = diskTemp;
  file.diskTarget = diskTarget;
  file.target = target;
  if (!package)
    file.ownZip = zipPath;
  file.failLog = package ? "打开本地文件(" + target + ")出错" : unpackLog;
  file.failPath = package ? target : zipPath;
  staged_.push_back(std::move(file));
  return Outcome();
}

bool Installer::PutInPlace(std::vector<Staged>* staged) {
  InstallFiles& files = InstallFiles::Current();
  // The old files are kept under a second name until every new file is in; any failure puts
  // every old file back. The second name is a link, so each target stays in place
  // meanwhile; where the file system has no links (FAT, some network shares) it is a copy,
  // which does the same at the cost of the bytes.
  for (Staged& s : *staged) {
    struct stat existing {};
    s.replaces = lstat(s.diskTarget.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode);
    if (!s.replaces)
      continue;
    s.diskOld = s.diskTarget + ".novate-old";
    unlink(s.diskOld.c_str());
    if (files.Link(s.diskTarget, s.diskOld) != 0 && !files.Copy(s.diskTarget, s.diskOld)) {
      DropStaged(*staged);  // with what a copy that stopped half way left
      return Fail(s.failLog.c_str(), s.failPath);
    }
  }
  for (size_t i = 0; i < staged->size(); ++i) {
    const Staged& s = (*staged)[i];
    if (files.Rename(s.diskTemp, s.diskTarget) == 0)
      continue;
    for (size_t j = 0; j < i; ++j) {
      Staged& done = (*staged)[j];
      if (!done.replaces) {
        unlink(done.diskTarget.c_str());
      } else if (files.Rename(done.diskOld, done.diskTarget) != 0) {
        // The old file stays under its second name: removing that would lose it.
        NOVATE_LOG(ERROR) << "无法恢复文件(" << done.target << "),原文件保留为(" << done.target
                          << ".novate-old)";
        done.diskOld.clear();
      }
    }
    DropStaged(*staged);
    return Fail(s.failLog.c_str(), s.failPath);
  }
  std::vector<std::string> ownZips;
  for (const Staged& s : *staged) {
    if (!s.diskOld.empty())
      unlink(s.diskOld.c_str());
    if (!s.ownZip.empty())
      ownZips.push_back(s.ownZip);
  }
  RemoveFiles(ownZips);
  return true;
}
