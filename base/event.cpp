/*
 * Keeps one flag under a mutex: setting it wakes the waiters, and waiters sleep against a deadline
 * on the process clock.
 */
#include "base/event.h"

#include "platform/clock.h"

namespace Base {

void CEvent::Set() {
  {
    // Changing the flag under the mutex keeps a waiter from missing it between its check and its
    // sleep.
    std::lock_guard<std::mutex> guard(mutex_);
    set_ = true;
  }
  cv_.notify_all();
}

void CEvent::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  set_ = false;
}

bool CEvent::IsSet() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return set_;
}

bool CEvent::Wait(uint64_t timeoutMs) {
  platform::Clock& clock = platform::GetClock();
  std::unique_lock<std::mutex> lock(mutex_);
  if (set_)
    return true;
  uint64_t now = clock.TickMs();
  // Saturate: an infinite wait must not wrap round to a deadline in the past.
  uint64_t deadline = timeoutMs > UINT64_MAX - now ? UINT64_MAX : now + timeoutMs;
  return clock.WaitUntil(lock, cv_, deadline, [this] { return set_; });
}

std::unique_ptr<CEvent> CreateManualEvent() {
  return std::make_unique<CEvent>(false);
}

}  // namespace Base
