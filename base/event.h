// Base::CEvent: a manual-reset event (set stays set until Reset), the signal the workers
// use for "done" and "stop". Waiting goes through the process clock (platform/clock.h), so
// tests move time on instead of sleeping. Every method is safe from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Base {

class CEvent {
 public:
  // Wait time that never runs out.
  static constexpr uint64_t kInfinite = UINT64_MAX;

  explicit CEvent(bool initiallySet = false) : set_(initiallySet) {}
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or `timeoutMs` of the process clock have passed.
  // True when the event is set.
  bool Wait(uint64_t timeoutMs = kInfinite);

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool set_;
};

// A new manual-reset, unsignalled event.
std::unique_ptr<CEvent> CreateManualEvent();

// True when `event` is given and set; a missing event never counts as set.
inline bool IsEventSet(const CEvent* event) {
  return event && event->IsSet();
}

}  // namespace Base
