#include "base/thread.h"

#include <exception>
#include <system_error>

#include "base/log_thread.h"

namespace Base {

CThread::CThread(const std::string& name) : name_(name) {}

CThread::~CThread() {
  if (Stop(1000))
    return;
  CAutoLock guard(lock_);
  if (!thread_.joinable())
    return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    // Destroyed by its own worker: it cannot wait for itself.
    thread_.detach();
    return;
  }
  CLogThread::Writef(CLogThread::kError,
                     "Error: thread %s still running at destruction, waiting for it",
                     name_.c_str());
  thread_.join();
}

bool CThread::Start() {
  CAutoLock guard(lock_);
  if (thread_.joinable() || running_.load()) {
    CLogThread::Writef(CLogThread::kError, "thread start failed");
    return false;
  }
  running_.store(true, std::memory_order_release);
  failed_.store(false, std::memory_order_release);
  exited_ = false;
  try {
    thread_ = std::thread(&CThread::ThreadProc, this);
  } catch (const std::system_error&) {
    CLogThread::Writef(CLogThread::kError, "thread create failed");
    running_.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

bool CThread::Stop(uint64_t timeoutMs) {
  {
    CAutoLock guard(lock_);
    if (!thread_.joinable()) {
      // Never started, or stopped already: nothing to wait for.
      running_.store(false, std::memory_order_release);
      return true;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
      running_.store(false, std::memory_order_release);
      return false;
    }
    running_.store(false, std::memory_order_release);
  }
  WakeForStop();
  // The lock is not held while waiting, so the worker can take it to report its end.
  bool done = done_.Wait(timeoutMs);
  std::thread finished;
  {
    CAutoLock guard(lock_);
    done_.Reset();
    if (!done && !exited_) {
      CLogThread::Writef(CLogThread::kError, "Error: thread %s did not stop within %llu ms",
                         name_.c_str(), static_cast<unsigned long long>(timeoutMs));
      return false;
    }
    finished = std::move(thread_);
    exited_ = false;
  }
  // The procedure has left Run; joining only waits for it to return.
  finished.join();
  return true;
}

void CThread::SignalDone() {
  CAutoLock guard(lock_);
  done_.Set();
}

void CThread::ThreadProc() {
  const std::string name = name_;
  if (AnnouncesItself())
    CLogThread::Writef(CLogThread::kInfo, "Info: thread %s is running", name.c_str());
  bool returned = false;
  std::string what;
  try {
    Run();
    returned = true;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception of unknown type";
  }
  if (!returned) {
    // A worker that dies must say so: its owner may be waiting for a report it never sends.
    CLogThread::Writef(CLogThread::kError, "Error: thread %s run catch a err", name.c_str());
    CLogThread::Writef(CLogThread::kError, "CThread::ThreadProc thread %s ended by %s",
                       name.c_str(), what.c_str());
    failed_.store(true, std::memory_order_release);
  }
  CAutoLock guard(lock_);
  exited_ = true;
  if (returned)
    done_.Set();
}

}  // namespace Base
