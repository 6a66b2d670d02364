#include "platform/desktop_open.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/spawn.h"

namespace platform {

bool OpenWithDesktop(const std::string& utf8Url) {
  for (const char* program : {"/usr/bin/xdg-open", "/bin/xdg-open"}) {
    if (access(program, X_OK) != 0)
      continue;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const pid_t pid = SpawnProgram(program, {utf8Url}, actions, CurrentEnvironment());
    posix_spawn_file_actions_destroy(&actions);
    if (pid == 0)
      continue;
    // Nobody reads its exit code; it is reaped in the background.
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }
  return false;
}

}  // namespace platform
