#include "platform/desktop_open.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/files.h"
#include "platform/process.h"

namespace platform {

namespace {

std::mutex& OpenerLock() {
  static std::mutex lock;
  return lock;
}

DesktopOpener& Opener() {
  static DesktopOpener opener;
  return opener;
}

bool SystemOpen(const std::string& diskPath) {
  for (const char* program : {"/usr/bin/xdg-open", "/bin/xdg-open"})
    if (StartDetachedProcess(program, {diskPath}) > 0)
      return true;
  return false;
}

}  // namespace

bool OpenWithDesktop(const std::string& gbkPath) {
  const FileStatus status = StatPath(gbkPath);
  if (!status.exists || !status.isRegular)
    return false;
  // Absolute, so that a name starting with '-' can never read as an option.
  char absolute[PATH_MAX];
  const std::string disk = ResolvePath(gbkPath);
  if (disk.empty() || !::realpath(disk.c_str(), absolute))
    return false;
  DesktopOpener opener;
  {
    std::lock_guard<std::mutex> guard(OpenerLock());
    opener = Opener();
  }
  return opener ? opener(absolute) : SystemOpen(absolute);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
  std::lock_guard<std::mutex> guard(OpenerLock());
  DesktopOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

}  // namespace platform
