#include "platform/web/web_helper.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "platform/spawn.h"
#include "platform/ui/message_queue.h"
#include "platform/web/helper_program.h"

namespace platform::web {
namespace {

// Reaps a browser that was told to close; one that does not end within a few seconds is
// killed. Runs on a thread of its own so that closing a view never waits for it.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, nullptr, WNOHANG) != 0)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }).detach();
}

}  // namespace

std::unique_ptr<WebHelper> WebHelper::Start(const HelperOptions& options, WindowHandle view) {
  if (access(options.program.c_str(), X_OK) != 0)
    return nullptr;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return nullptr;
  std::vector<std::string> args{"--display", options.display, "--fd",
                                "3",         "--embed",       std::to_string(options.nativeWindow)};
  if (options.scriptBridge)
    args.push_back("--bridge");
  if (!options.scrollBars)
    args.push_back("--no-scroll");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  const pid_t pid = SpawnProgram(options.program, args, actions, HelperEnvironment());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (pid == 0) {
    close(fds[0]);
    return nullptr;
  }
  return std::unique_ptr<WebHelper>(new WebHelper(fds[0], pid, view));
}

WebHelper::WebHelper(int fd, pid_t pid, WindowHandle view) : fd_(fd), pid_(pid), view_(view) {
  reader_ = std::thread([this] { Read(); });
}

WebHelper::~WebHelper() {
  Frame bye;
  bye.kind = FrameKind::kClose;
  WriteFrame(fd_, bye);
  shutdown(fd_, SHUT_RDWR);
  if (reader_.joinable())
    reader_.join();
  close(fd_);
  ReapLater(pid_);
}

bool WebHelper::Send(const Frame& frame) {
  return WriteFrame(fd_, frame);
}

std::vector<Frame> WebHelper::TakeFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(frames_, {});
}

bool WebHelper::Ended() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_ && frames_.empty();
}

void WebHelper::Read() {
  for (;;) {
    std::optional<Frame> frame = ReadFrame(fd_);
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (frame)
        frames_.push_back(std::move(*frame));
      else
        ended_ = true;
      // One wake-up per batch: the view takes every frame waiting.
      wake = frames_.size() == 1 || !frame;
    }
    if (wake)
      PostMessage(view_, kMsgWebFrames);
    if (!frame)
      return;
  }
}

}  // namespace platform::web
