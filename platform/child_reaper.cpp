#include "platform/child_reaper.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/background_threads.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A child without a process descriptor (none to be had) is looked at this often.
constexpr int kLookMs = 100;

struct Child {
  pid_t pid = 0;
  int fd = -1;  // readable once the child has ended
  std::optional<Clock::time_point> killAt;
  ChildEnd ended;
};

// A reaped child's end, told outside the lock.
struct Ended {
  ChildEnd ended;
  int status = -1;
};

struct Reaper {
  std::mutex lock;
  std::vector<Child> children;
  bool running = false;   // a thread watches the children
  bool stopping = false;  // that thread is asked to end
  int wake = -1;          // an event counter: a new child, or the stop
};

// Never destroyed: children may be handed over while the statics are destroyed.
Reaper& TheReaper() {
  static Reaper* reaper = new Reaper;
  return *reaper;
}

void Wake(const Reaper& r) {
  if (r.wake < 0)
    return;
  const uint64_t one = 1;
  (void)!write(r.wake, &one, sizeof one);
}

// Whether the child has ended and is reaped now (or is no child of ours to wait for); its
// exit status in `status` (-1: it did not exit by itself).
bool Reaped(const Child& child, int* status) {
  int raw = 0;
  pid_t r;
  do {
    r = waitpid(child.pid, &raw, WNOHANG);
  } while (r < 0 && errno == EINTR);
  *status = r == child.pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r == child.pid || (r < 0 && errno == ECHILD);
}

// With the lock held: reaps the children that ended (their ends to tell go to `ended`) and
// kills those whose time is up. The longest wait before something is due (-1: none).
int ReapEndedLocked(Reaper& r, std::vector<Ended>* ended) {
  const Clock::time_point now = Clock::now();
  int waitMs = -1;
  auto due = [&waitMs](int ms) { waitMs = waitMs < 0 ? ms : std::min(waitMs, ms); };
  for (auto it = r.children.begin(); it != r.children.end();) {
    int status;
    if (Reaped(*it, &status)) {
      if (it->fd >= 0)
        close(it->fd);
      if (it->ended)
        ended->push_back(Ended{std::move(it->ended), status});
      it = r.children.erase(it);
      continue;
    }
    if (it->killAt && *it->killAt <= now) {
      kill(it->pid, SIGKILL);  // reaped once the kill has ended it
      it->killAt.reset();
    } else if (it->killAt) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*it->killAt - now).count() + 1;
      due(int(std::min<int64_t>(left, INT32_MAX)));
    }
    if (it->fd < 0)
      due(kLookMs);
    ++it;
  }
  if (r.wake < 0)
    due(kLookMs);  // nothing can wake the thread for a new child or the stop
  return waitMs;
}

void Watch(Reaper& r) {
  std::vector<pollfd> watched;
  std::vector<Ended> ended;
  for (;;) {
    int waitMs;
    bool done;
    {
      std::lock_guard<std::mutex> guard(r.lock);
      waitMs = ReapEndedLocked(r, &ended);
      done = r.stopping || r.children.empty();
      if (done) {
        r.running = false;
        r.stopping = false;
      }
      watched.assign(1, pollfd{r.wake, POLLIN, 0});
      for (const Child& child : r.children)
        if (child.fd >= 0)
          watched.push_back(pollfd{child.fd, POLLIN, 0});
    }
    // Outside the lock: a caller's handler may start another child.
    for (Ended& end : ended)
      end.ended(end.status);
    ended.clear();
    if (done)
      return;
    // Interrupted or not, the children are looked at again.
    (void)poll(watched.data(), watched.size(), waitMs);
    uint64_t count;
    while (read(r.wake, &count, sizeof count) > 0) {
    }
  }
}

void Stop(Reaper& r) {
  std::lock_guard<std::mutex> guard(r.lock);
  if (!r.running)
    return;
  r.stopping = true;
  Wake(r);
}

}  // namespace

void ReapWhenEnded(pid_t pid, std::optional<std::chrono::milliseconds> killAfter, ChildEnd ended) {
  if (pid <= 0)
    return;
  Reaper& r = TheReaper();
  bool start;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.wake < 0)
      r.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    Child child;
    child.pid = pid;
    child.fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (killAfter)
      child.killAt = Clock::now() + *killAfter;
    child.ended = std::move(ended);
    r.children.push_back(std::move(child));
    start = !r.running;
    r.running = true;
    if (!start)
      Wake(r);
  }
  // Started outside the lock: starting joins threads that ended, which never wait for it.
  if (start && !StartBackgroundThread([&r] { Watch(r); }, [&r] { Stop(r); })) {
    // No thread to be had: the child waits for the next one that starts a reaper.
    std::lock_guard<std::mutex> guard(r.lock);
    r.running = false;
  }
}

size_t ChildrenToReapForTesting() {
  Reaper& r = TheReaper();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.children.size();
}

}  // namespace platform
