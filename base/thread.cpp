#include "base/thread.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <system_error>

namespace Base {

namespace {

std::atomic<IThreadLog*> g_log{nullptr};

void WriteLine(IThreadLog::Kind kind, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void WriteLine(IThreadLog::Kind kind, const char* format, ...) {
  IThreadLog* log = g_log.load(std::memory_order_acquire);
  if (!log)
    return;
  char text[1024];
  va_list args;
  va_start(args, format);
  if (std::vsnprintf(text, sizeof text, format, args) < 0)
    text[0] = '\0';
  va_end(args);
  log->WriteThreadLine(kind, text);
}

constexpr IThreadLog::Kind kInfo = IThreadLog::Kind::kInfo;
constexpr IThreadLog::Kind kError = IThreadLog::Kind::kError;

}  // namespace

void CThread::SetLog(IThreadLog* log) {
  g_log.store(log, std::memory_order_release);
}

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
  WriteLine(kError, "Error: thread %s still running at destruction, waiting for it", name_.c_str());
  thread_.join();
}

bool CThread::Start() {
  CAutoLock guard(lock_);
  if (thread_.joinable() || running_.load()) {
    WriteLine(kError, "thread start failed");
    return false;
  }
  running_.store(true, std::memory_order_release);
  failed_.store(false, std::memory_order_release);
  exited_ = false;
  try {
    thread_ = std::thread(&CThread::ThreadProc, this);
  } catch (const std::system_error&) {
    WriteLine(kError, "thread create failed");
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
      WriteLine(kError, "Error: thread %s did not stop within %llu ms", name_.c_str(),
                static_cast<unsigned long long>(timeoutMs));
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
    WriteLine(kInfo, "Info: thread %s is running", name.c_str());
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
    WriteLine(kError, "Error: thread %s run catch a err", name.c_str());
    WriteLine(kError, "CThread::ThreadProc thread %s ended by %s", name.c_str(), what.c_str());
    failed_.store(true, std::memory_order_release);
  }
  CAutoLock guard(lock_);
  exited_ = true;
  if (returned)
    done_.Set();
}

}  // namespace Base
