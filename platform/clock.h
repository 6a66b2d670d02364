// The process's source of time. Everything that reads the time, sleeps or waits with a
// time-out goes through here, so that tests can install a ManualClock and move time on
// instead of sleeping.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;

  // Wall time in milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t WallMs() const = 0;
  // Monotonic milliseconds from an arbitrary start: the tick count.
  virtual uint64_t TickMs() const = 0;

  // Waits on `cv` (whose mutex `lock` holds) until `ready()` is true or the tick count
  // reaches `deadline`. Returns ready(). Safe to call from any thread.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         uint64_t deadline, const std::function<bool()>& ready) = 0;

  // Blocks the calling thread for `ms` milliseconds of this clock.
  void Sleep(uint64_t ms);
  // WaitUntil with a relative time-out.
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t ms,
               const std::function<bool()>& ready) {
    return WaitUntil(lock, cv, TickMs() + ms, ready);
  }
};

// The clock in force: the system's unless a test installed another.
Clock& GetClock();
// Installs `clock` for the whole process; nullptr restores the system clock. Call it while
// no other thread reads the clock (test set-up and tear-down).
void SetClock(Clock* clock);

// Processor time the calling thread has used, in nanoseconds: what a budget on work done on
// one thread counts (a loaded machine's waits are not in it). Not a Clock: never manual.
uint64_t ThreadCpuNs();

// The system clock: CLOCK_REALTIME and CLOCK_MONOTONIC.
class SystemClock final : public Clock {
 public:
  int64_t WallMs() const override;
  uint64_t TickMs() const override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadline,
                 const std::function<bool()>& ready) override;
};

// A clock that stands still until a test moves it. Advance wakes every thread that waits
// on this clock, so time-outs and timers that fall due fire at once.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t wallMs = 1700000000000, uint64_t tickMs = 1000000);
  ~ManualClock() override;

  int64_t WallMs() const override;
  uint64_t TickMs() const override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadline,
                 const std::function<bool()>& ready) override;

  // Moves wall time and the tick count on by `ms` and wakes every waiter.
  void Advance(uint64_t ms);
  // Sets the wall time without moving the tick count (a changed system clock).
  void SetWallMs(int64_t wallMs);

  // Called after every Advance, on the advancing thread, without any clock lock held.
  // Returns an id for RemoveListener.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);

 private:
  struct State;
  State* state_;
};

// Installs a ManualClock for the lifetime of the object (test fixtures).
class ScopedManualClock {
 public:
  explicit ScopedManualClock(int64_t wallMs = 1700000000000) : clock_(wallMs) { SetClock(&clock_); }
  ~ScopedManualClock() { SetClock(nullptr); }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ManualClock& operator*() { return clock_; }
  ManualClock* operator->() { return &clock_; }

 private:
  ManualClock clock_;
};

}  // namespace platform
