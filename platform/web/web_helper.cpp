#include "platform/web/web_helper.h"

#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <set>
#include <utility>

#include "platform/child_reaper.h"
#include "platform/spawn.h"
#include "platform/ui/message_queue.h"
#include "platform/web/helper_program.h"
#include "platform/web/web_helper_testing.h"

namespace platform::web {
namespace {

using Clock = std::chrono::steady_clock;

// A browser told to quit that has not ended by then is killed. It is reaped in the
// background, so that closing the last view never waits for it.
constexpr std::chrono::seconds kQuitAllowance{5};

// The browser the views share (user-interface thread only).
std::weak_ptr<WebHelper>& Current() {
  static std::weak_ptr<WebHelper> current;
  return current;
}

// What the program remembers of its browsers across them (user-interface thread only).
struct History {
  // When browsers were started again after one ended, the last minute's.
  std::deque<Clock::time_point> restarts;
  // The program paths found missing and not found since.
  std::set<std::string> missing;
};

History& Remembered() {
  static History history;
  return history;
}

}  // namespace

namespace testing {

void ForgetHelperHistory() {
  Remembered() = History{};
}

}  // namespace testing

std::shared_ptr<WebHelper> WebHelper::Shared(const std::string& program, const std::string& display,
                                             bool afterEnd, Refusal* why) {
  *why = Refusal::kNone;
  std::shared_ptr<WebHelper> running = Current().lock();
  if (running && !running->Ended() && running->program_ == program && running->display_ == display)
    return running;
  History& history = Remembered();
  if (access(program.c_str(), X_OK) != 0) {
    *why = history.missing.insert(program).second ? Refusal::kMissing : Refusal::kStillMissing;
    return nullptr;
  }
  history.missing.erase(program);
  auto& restarts = history.restarts;
  const auto now = Clock::now();
  while (!restarts.empty() && now - restarts.front() > std::chrono::minutes(1))
    restarts.pop_front();
  if (afterEnd) {
    if (int(restarts.size()) >= kMaxEndsPerMinute) {
      *why = Refusal::kEndingTooOften;
      return nullptr;
    }
    restarts.push_back(now);
  }

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    *why = Refusal::kNotStarted;
    return nullptr;
  }
  const std::vector<std::string> args{"--display", display, "--fd", "3"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  const pid_t pid = SpawnProgram(program, args, actions, HelperEnvironment());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (pid == 0) {
    close(fds[0]);
    *why = Refusal::kNotStarted;
    return nullptr;
  }
  std::shared_ptr<WebHelper> helper(new WebHelper(fds[0], pid, program, display));
  Current() = helper;
  return helper;
}

WebHelper::WebHelper(int fd, pid_t pid, std::string program, std::string display)
    : fd_(fd), pid_(pid), program_(std::move(program)), display_(std::move(display)) {
  reader_ = std::thread([this] { Read(); });
}

WebHelper::~WebHelper() {
  Frame bye;
  bye.kind = FrameKind::kQuit;
  WriteFrame(fd_, bye);
  // The reader ends at the end of the stream; it touches nothing of ours after that.
  shutdown(fd_, SHUT_RDWR);
  if (reader_.joinable())
    reader_.join();
  close(fd_);
  ReapWhenEnded(pid_, kQuitAllowance);
}

int32_t WebHelper::Open(WindowHandle view, uint64_t nativeWindow, int32_t flags) {
  const int32_t number = nextNumber_++;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_)
      return 0;
    views_[number].view = view;
  }
  Frame open;
  open.kind = FrameKind::kOpen;
  open.view = number;
  open.a = int32_t(uint32_t(nativeWindow));  // an X window id is 32 bits on the wire
  open.b = flags;
  if (!Send(open)) {
    Close(number);
    return 0;
  }
  return number;
}

void WebHelper::Close(int32_t number) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (views_.erase(number) == 0)
      return;
  }
  Frame close;
  close.kind = FrameKind::kCloseView;
  close.view = number;
  Send(close);
}

bool WebHelper::Send(const Frame& frame) {
  if (!FitsChannel(frame))
    return true;  // refused here, the page and the channel go on
  return WriteFrame(fd_, frame);
}

std::vector<Frame> WebHelper::TakeFrames(int32_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = views_.find(number);
  if (it == views_.end())
    return {};
  return std::exchange(it->second.frames, {});
}

bool WebHelper::Ended() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

void WebHelper::Read() {
  for (;;) {
    Frame frame;
    const ReadResult result = ReadFrame(fd_, frame);
    if (result == ReadResult::kSkipped)
      continue;
    std::vector<WindowHandle> wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (result == ReadResult::kEnded) {
        ended_ = true;
        for (const auto& [number, view] : views_)
          wake.push_back(view.view);
      } else if (auto it = views_.find(frame.view); it != views_.end()) {
        it->second.frames.push_back(std::move(frame));
        // One wake-up per batch: the view takes every frame waiting.
        if (it->second.frames.size() == 1)
          wake.push_back(it->second.view);
      }
    }
    for (WindowHandle view : wake)
      PostMessage(view, kMsgWebFrames);
    if (result == ReadResult::kEnded)
      return;
  }
}

}  // namespace platform::web
