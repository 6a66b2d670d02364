// Locks of the support library: `CCritSec`, a recursive critical section (the owning thread
// may enter it again, as a Windows critical section allows), and `CAutoLock`, which holds
// one for a scope so that it is released on every path.
#pragma once

#include <mutex>

class CCritSec {
 public:
  CCritSec() = default;
  ~CCritSec() = default;
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  // Any thread. Blocks until the section is free or already held by the caller.
  void Lock() { mutex_.lock(); }
  // Only the thread that holds the section, once per Lock.
  void Unlock() { mutex_.unlock(); }

  // For std::unique_lock / std::lock_guard and the like.
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* section) : section_(section) { section_->Lock(); }
  explicit CAutoLock(CCritSec& section) : CAutoLock(&section) {}
  ~CAutoLock() { section_->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* section_;
};
