#include "platform/ui/file_chooser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_child.h"
#include "platform/ui/window.h"
#include "platform/web/helper_program.h"

namespace platform {
namespace {

// How often the wait looks at the message queue while the chooser is open.
constexpr int kPumpIntervalMs = 20;
// A chosen path is a path: more than this is not an answer.
constexpr size_t kMaxAnswer = 64 * 1024;

ChooserHook& Hook() {
  static ChooserHook hook;
  return hook;
}

// Starts the helper with its standard output on a pipe; the pid, or 0.
pid_t StartChooser(const std::string& program, const std::vector<std::string>& args, int* readEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const pid_t pid = SpawnProgram(program, args, actions, web::HelperEnvironment());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (pid == 0) {
    close(fds[0]);
    return 0;
  }
  *readEnd = fds[0];
  return pid;
}

// Reads the helper's answer to its end while the calling thread serves its queue. A quit
// posted meanwhile closes the chooser. False when the answer is not whole.
bool ReadAnswer(int fd, pid_t pid, std::string* answer) {
  MessageQueue& queue = MessageQueue::Current();
  bool whole = true;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, kPumpIntervalMs);
    if (ready < 0 && errno != EINTR) {
      whole = false;
      break;
    }
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n == 0)
        break;
      if (n < 0 && errno != EINTR && errno != EAGAIN) {
        whole = false;
        break;
      }
      if (n > 0)
        answer->append(buffer, size_t(n));
      if (answer->size() > kMaxAnswer) {
        whole = false;
        break;
      }
    }
    queue.PumpPending();
    if (queue.QuitPosted()) {
      whole = false;
      break;
    }
  }
  if (!whole)
    kill(pid, SIGTERM);
  return whole;
}

std::optional<std::string> RunChooser(Window* owner, const ChooserRequest& request) {
  if (Hook())
    return Hook()(request);
  const std::string display = NativeDisplay();
  if (display.empty())
    return std::nullopt;
  const std::string program = web::HelperProgram();
  std::vector<std::string> args{
      "--choose", request.kind == ChooserKind::kFolder ? "folder" : "file", "--display", display};
  if (!request.title.empty())
    args.insert(args.end(), {"--title", GbkToUtf8(request.title)});
  if (!request.initial.empty())
    args.insert(args.end(), {"--start", ResolvePath(request.initial)});
  // Centred over the window that asks, as a dialog of its own would be.
  if (owner && owner->TopLevel()->IsVisible()) {
    const Rect r = owner->TopLevel()->WindowRect();
    args.insert(args.end(),
                {"--over", std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                               std::to_string(r.Width()) + "," + std::to_string(r.Height())});
  }
  if (access(program.c_str(), X_OK) != 0)
    return std::nullopt;
  int fd = -1;
  const pid_t pid = StartChooser(program, args, &fd);
  if (pid == 0)
    return std::nullopt;

  // The owner may go while the chooser is open (its handle tells): it is touched again only
  // when it is still there.
  const WindowHandle ownerHandle = owner ? owner->Handle() : kNoWindow;
  const bool ownerWasEnabled = owner && owner->IsEnabled();
  if (ownerWasEnabled)
    owner->Enable(false);
  std::string answer;
  const bool whole = ReadAnswer(fd, pid, &answer);
  close(fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (ownerWasEnabled && IsWindow(ownerHandle)) {
    owner->Enable(true);
    owner->Activate();
  }
  // Exit 0 with the chosen on-disk name; anything else is a cancel.
  if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty() ||
      answer.front() != '/')
    return std::nullopt;
  std::string gbk = Utf8ToGbk(answer);
  if (GbkToUtf8(gbk) != answer)
    return std::nullopt;
  return gbk;
}

}  // namespace

std::optional<std::string> BrowseForFolder(Window* owner, const std::string& title,
                                           const std::string& initialFolder) {
  return RunChooser(owner, ChooserRequest{ChooserKind::kFolder, title, initialFolder});
}

std::optional<std::string> BrowseForFile(Window* owner, const std::string& title,
                                         const std::string& initialPath) {
  return RunChooser(owner, ChooserRequest{ChooserKind::kFile, title, initialPath});
}

ChooserHook SetChooserHookForTest(ChooserHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace platform
