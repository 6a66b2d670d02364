#include "utility/guard_main.h"

#include <unistd.h>

#include "base/log_thread.h"
#include "platform/files.h"

CGuardMain::CGuardMain(const std::string& dumpRoot, const std::string& subfolder)
    : dumpRoot_(dumpRoot), subfolder_(subfolder) {
  Prepare();
}

CGuardMain::~CGuardMain() = default;

void CGuardMain::SetDumpRoot(const std::string& root) {
  dumpRoot_ = root;
  Prepare();
}

void CGuardMain::SetDumpSubfolder(const std::string& subfolder) {
  subfolder_ = subfolder;
  Prepare();
}

void CGuardMain::Prepare() {
  auto folders = std::make_unique<Folders>();
  std::string root = platform::BackslashesToSlashes(dumpRoot_);
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  // A relative root is taken from the program's folder, not the current directory: the
  // original is started in its own folder, while a Linux desktop or shell may start the
  // program anywhere (often the home folder), where a "dump" folder would be lost.
  if (root.empty() || root[0] != '/')
    root = platform::ProgramFolder() + root;
  std::string folder = root + "/" + subfolder_;
  // The on-disk names, found as the file layer finds them (an existing "Dump" folder is
  // reused), computed now because the handler may not convert text.
  folders->root = platform::ResolvePath(root);
  folders->folder = platform::ResolvePath(folder);
  folders_.store(folders.get(), std::memory_order_release);
  prepared_.push_back(std::move(folders));
}

bool CGuardMain::DumpMiniDump(int fd, const platform::CrashInfo* crash) {
  if (!crash) {
    // Only reached outside a signal handler, where the log may be used.
    Base::CLogThread::Write(Base::CLogThread::kError, "CGuardMain::DumpMiniDump pExceptPtr = NULL");
    return false;
  }
  // Inside the handler the log writer (locks, allocation) is out of bounds: the line goes
  // into the dump itself.
  bool ok = platform::CrashWrite(fd, "CGuardMain::DumpMiniDump\n");
  return platform::CrashWriteReport(fd, *crash) && ok;
}

bool CGuardMain::CreateDumpFile(const char* path, const platform::CrashInfo* crash) {
  int fd = platform::CrashCreateFile(path);
  if (fd < 0)
    return false;
  bool ok = DumpMiniDump(fd, crash);
  fsync(fd);
  close(fd);
  return ok;
}

int CGuardMain::OnException(int code, const platform::CrashInfo* crash) {
  const Folders* folders = folders_.load(std::memory_order_acquire);
  if (!folders)
    return 0;
  platform::CrashTime t = platform::CrashLocalTime();
  // Failures (an existing folder, a read-only place) are left to the file creation.
  platform::CrashMakeFolder(folders->root.c_str());
  platform::CrashMakeFolder(folders->folder.c_str());
  char path[4096];
  platform::CrashText text(path, sizeof path);
  text.Add(folders->folder.c_str()).Add("/");
  text.AddInt(t.year).Add(".").AddInt(t.month).Add(".").AddInt(t.day).Add("_");
  text.AddInt(t.hour).Add(".").AddInt(t.minute).Add(".").AddInt(t.second).Add(".dmp");
  if (!text.truncated())
    CreateDumpFile(path, crash);
  return 0;
}

void CGuardMain::OnCrash(const platform::CrashInfo& crash, void* user) {
  static_cast<CGuardMain*>(user)->OnException(crash.signal, &crash);
}

void RunGuarded(CGuardMain* guard, void* application) {
  if (!guard)
    return;
  platform::InstallCrashHandler(&CGuardMain::OnCrash, guard);
  guard->Run(application);
  platform::RemoveCrashHandler();
}
