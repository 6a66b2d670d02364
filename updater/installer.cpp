#include "updater/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files.h"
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

}  // namespace

Installer::Installer(IUpdateStepHost* task) : task_(task) {}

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

bool Installer::Install() {
  std::vector<UpdateFileRecord>& records = task_->GetDownloads();
  int64_t total = 0;
  for (const UpdateFileRecord& record : records) {
    if (record.needsUpdate && !record.isPackage)
      total += record.zipSize;
  }
  // Every file is written and checked beside its target first; a failure or a cancellation
  // on the way leaves every old file as it was.
  std::vector<Staged> staged;
  int64_t installed = 0;
  for (const UpdateFileRecord& record : records) {
    if (!record.needsUpdate || record.isPackage)
      continue;
    if (!StageOne(record, &staged)) {
      DropStaged(staged);
      return false;
    }
    installed += record.zipSize;
    task_->PostStatus(kTaskInstalled, record.name, 0, 0, 0, installed, total);
    if (task_->IsCancelled()) {
      DropStaged(staged);
      task_->PostStatus(kTaskStopped, "任务被终止!");
      CleanTemp();
      return false;
    }
  }
  if (!PutInPlace(&staged))
    return false;
  task_->WriteVersionCheck();
  CleanTemp();
  return true;
}

bool Installer::StageOne(const UpdateFileRecord& record, std::vector<Staged>* staged) {
  const std::string relative = task_->GetLocalPath() + record.folder + record.name;
  const std::string target = task_->FullPath(relative);
  const std::string root = task_->GetProgramFolder();
  if (!IsSafeRelativePath(relative) || !Utility::IsPlainPathComponent(record.name) ||
      !HasNoLinksBelow(root, relative)) {
    std::string log = "安装路径无效(" + relative + ")";
    return Fail(log.c_str(), target);
  }
  const std::string folder = GetDirectoryPart(target);
  if (!DirectoryExists(folder))
    CreateDirectoryTree(folder);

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
    return package ? Fail(packageLog.c_str(), target) : Fail(unpackLog.c_str(), zipPath);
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
  for (auto it = staged->begin(); it != staged->end(); ++it) {
    if (it->diskTarget == diskTarget) {
      staged->erase(it);
      break;
    }
  }
  unlink(diskTemp.c_str());
  int fd = open(diskTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                ModeFor(diskTarget, info));
  if (fd < 0)
    return fail("打开本地文件(" + target + ")出错");
  bool ok = true;
  int64_t copied = 0;
  std::vector<char> block(kCopyBlock);
  // The sum is taken of what is written, in the same pass: the file is not read back.
  Md5Stream digest;
  int got = 0;
  while ((got = zip.ReadCurrentFile(block.data(), kCopyBlock)) > 0) {
    copied += got;
    if (copied > record.size || write(fd, block.data(), size_t(got)) != got) {
      ok = false;
      break;
    }
    digest.Update(block.data(), size_t(got));
  }
  ok = ok && got == 0;
  ok = close(fd) == 0 && ok;
  ok = zip.CloseCurrentFile() && ok;
  zip.CloseZip();
  if (!ok) {
    unlink(diskTemp.c_str());
    return Fail(unpackLog.c_str(), package ? target : zipPath);
  }
  if (copied != record.size || !DigestMatches(digest.Finish(), record.md5)) {
    unlink(diskTemp.c_str());
    std::string log = "安装文件校验出错(" + relative + ")";
    NOVATE_LOG(ERROR) << log;
    char text[2048];
    std::snprintf(text, sizeof text, "文件校验出错!(%s)", target.c_str());
    task_->PostStatus(kTaskFailed, text);
    return false;
  }
  Staged file;
  file.diskTemp = diskTemp;
  file.diskTarget = diskTarget;
  if (!package)
    file.ownZip = zipPath;
  file.failLog = package ? "打开本地文件(" + target + ")出错" : unpackLog;
  file.failPath = package ? target : zipPath;
  staged->push_back(std::move(file));
  return true;
}

bool Installer::PutInPlace(std::vector<Staged>* staged) {
  // The old files are kept under a second name (a link, so each target stays in place
  // meanwhile) until every new file is in; any failure puts every old file back.
  for (Staged& s : *staged) {
    struct stat existing {};
    s.replaces = lstat(s.diskTarget.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode);
    if (!s.replaces)
      continue;
    s.diskOld = s.diskTarget + ".novate-old";
    unlink(s.diskOld.c_str());
    if (link(s.diskTarget.c_str(), s.diskOld.c_str()) != 0) {
      s.diskOld.clear();
      DropStaged(*staged);
      return Fail(s.failLog.c_str(), s.failPath);
    }
  }
  for (size_t i = 0; i < staged->size(); ++i) {
    const Staged& s = (*staged)[i];
    if (::rename(s.diskTemp.c_str(), s.diskTarget.c_str()) == 0)
      continue;
    for (size_t j = 0; j < i; ++j) {
      const Staged& done = (*staged)[j];
      if (done.replaces)
        ::rename(done.diskOld.c_str(), done.diskTarget.c_str());
      else
        unlink(done.diskTarget.c_str());
    }
    DropStaged(*staged);
    return Fail(s.failLog.c_str(), s.failPath);
  }
  for (const Staged& s : *staged) {
    if (!s.diskOld.empty())
      unlink(s.diskOld.c_str());
    if (!s.ownZip.empty())
      platform::RemoveFile(s.ownZip);
  }
  return true;
}
