#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <map>
#include <vector>

namespace platform {

namespace {

SystemClock g_systemClock;
constexpr uint64_t kLongestWaitMs = 3600 * 1000;
std::atomic<Clock*> g_clock{&g_systemClock};

}  // namespace

Clock& GetClock() {
  return *g_clock.load(std::memory_order_acquire);
}

void SetClock(Clock* clock) {
  g_clock.store(clock ? clock : &g_systemClock, std::memory_order_release);
}

void Clock::Sleep(uint64_t ms) {
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mutex);
  WaitFor(lock, cv, ms, [] { return false; });
}

int64_t SystemClock::WallMs() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

uint64_t SystemClock::TickMs() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

bool SystemClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            uint64_t deadline, const std::function<bool()>& ready) {
  for (;;) {
    if (ready())
      return true;
    uint64_t now = TickMs();
    if (now >= deadline)
      return false;
    // Wait at most an hour at a time: a far deadline (an endless wait) would overflow the
    // signed duration and turn the wait into a busy loop.
    uint64_t wait = deadline - now;
    if (wait > kLongestWaitMs)
      wait = kLongestWaitMs;
    cv.wait_for(lock, std::chrono::milliseconds(int64_t(wait)));
  }
}

struct ManualClock::State {
  struct Waiter {
    std::mutex* mutex;
    std::condition_variable* cv;
    int busy = 0;  // Advance calls that still hold the pointers above
  };
  mutable std::mutex mutex;  // guards everything below
  int64_t wallMs;
  uint64_t tickMs;
  uint64_t nextWaiter = 0;
  std::map<uint64_t, Waiter> waiters;
  std::condition_variable idle;  // a waiter's busy count fell
  int nextListener = 0;
  std::map<int, std::function<void()>> listeners;
};

ManualClock::ManualClock(int64_t wallMs, uint64_t tickMs) : state_(new State) {
  state_->wallMs = wallMs;
  state_->tickMs = tickMs;
}

ManualClock::~ManualClock() {
  delete state_;
}

int64_t ManualClock::WallMs() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->wallMs;
}

uint64_t ManualClock::TickMs() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->tickMs;
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            uint64_t deadline, const std::function<bool()>& ready) {
  uint64_t id;
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    id = state_->nextWaiter++;
    state_->waiters[id] = {lock.mutex(), &cv, 0};
  }
  bool result;
  for (;;) {
    if (ready()) {
      result = true;
      break;
    }
    if (TickMs() >= deadline) {
      result = false;
      break;
    }
    // Advance takes the waiter's mutex before it notifies, so a move of time between the
    // check above and this wait cannot be missed.
    cv.wait(lock);
  }
  // An Advance may be about to lock our mutex: let go of it while waiting for that
  // Advance to finish with our entry, so neither waits for the other.
  lock.unlock();
  {
    std::unique_lock<std::mutex> guard(state_->mutex);
    state_->idle.wait(guard, [&] { return state_->waiters[id].busy == 0; });
    state_->waiters.erase(id);
  }
  lock.lock();
  return result;
}

void ManualClock::Advance(uint64_t ms) {
  std::vector<uint64_t> ids;
  std::vector<State::Waiter> waiters;
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->wallMs += int64_t(ms);
    state_->tickMs += ms;
    for (auto& [id, waiter] : state_->waiters) {
      ++waiter.busy;
      ids.push_back(id);
      waiters.push_back(waiter);
    }
    for (auto& [id, listener] : state_->listeners)
      listeners.push_back(listener);
  }
  for (auto& waiter : waiters) {
    { std::lock_guard<std::mutex> sync(*waiter.mutex); }
    waiter.cv->notify_all();
  }
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    for (uint64_t id : ids)
      --state_->waiters[id].busy;
  }
  state_->idle.notify_all();
  for (auto& listener : listeners)
    listener();
}

void ManualClock::SetWallMs(int64_t wallMs) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->wallMs = wallMs;
}

int ManualClock::AddListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  int id = state_->nextListener++;
  state_->listeners[id] = std::move(listener);
  return id;
}

void ManualClock::RemoveListener(int id) {
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->listeners.erase(id);
}

uint64_t ThreadCpuNs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

}  // namespace platform
