#include "platform/desktop_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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

std::string& OpenerProgram() {
  static std::string program;
  return program;
}

// The programs tried in turn as the desktop's opener.
std::vector<std::string> OpenerPrograms() {
  std::lock_guard<std::mutex> guard(OpenerLock());
  if (!OpenerProgram().empty())
    return {OpenerProgram()};
  return {"/usr/bin/xdg-open", "/bin/xdg-open"};
}

// Starts the opener on `argument` with its standard streams on /dev/null. It is reaped in the
// background (child_reaper.h), whose thread hands its exit status to `ended` when set.
bool SystemOpen(const std::string& argument, UrlOpenerEnd ended) {
  for (const std::string& program : OpenerPrograms()) {
    if (access(program.c_str(), X_OK) != 0)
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
    ReapWhenEnded(pid, std::nullopt, std::move(ended));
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
  return opener ? opener(absolute) : SystemOpen(absolute, {});
}

bool OpenUrlWithDesktop(const std::string& utf8Url, UrlOpenerEnd ended) {
  return SystemOpen(utf8Url, std::move(ended));
}

std::string SetDesktopOpenerProgram(std::string program) {
  std::lock_guard<std::mutex> guard(OpenerLock());
  std::string previous = std::move(OpenerProgram());
  OpenerProgram() = std::move(program);
  return previous;
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
  std::lock_guard<std::mutex> guard(OpenerLock());
  DesktopOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

}  // namespace platform
