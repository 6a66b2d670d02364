#include "platform/desktop_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/child_reaper.h"
#include "platform/files.h"
#include "platform/spawn.h"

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

// Starts xdg-open on `argument` with its standard streams on /dev/null.
bool SystemOpen(const std::string& argument) {
  for (const char* program : {"/usr/bin/xdg-open", "/bin/xdg-open"}) {
    if (access(program, X_OK) != 0)
      continue;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const pid_t pid = SpawnProgram(program, {argument}, actions, CurrentEnvironment());
    posix_spawn_file_actions_destroy(&actions);
    if (pid == 0)
      continue;
    // Nobody reads its exit code; it is reaped in the background.
    ReapWhenEnded(pid);
    return true;
  }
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

bool OpenUrlWithDesktop(const std::string& utf8Url) {
  return SystemOpen(utf8Url);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
  std::lock_guard<std::mutex> guard(OpenerLock());
  DesktopOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

}  // namespace platform
