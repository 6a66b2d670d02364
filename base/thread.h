// Base::CThread: the base of every worker thread (log writer, socket dispatcher, reconnect
// and connect workers, download queue). A subclass supplies Run, which looks at IsRunning
// between its jobs and returns soon after it turns false; one that sleeps until there is
// work overrides WakeForStop. Stopping is cooperative: Stop asks, waits for Run to
// return and reports whether it did; a thread is never killed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "base/event.h"
#include "base/lock.h"

namespace Base {

// Where threads write what they say of themselves (a start, a start or stop that failed, a run
// ended by an exception). The process-wide log installs itself here when it is made; before
// that nothing could read a line, so the lines go nowhere.
class IThreadLog {
 public:
  enum class Kind { kInfo, kError };
  virtual ~IThreadLog() = default;
  // Any thread.
  virtual void WriteThreadLine(Kind kind, const char* text) = 0;
};

class CThread {
 public:
  explicit CThread(const std::string& name = std::string());
  // Stops with 1000 ms; a worker still running after that is waited for without limit,
  // since it would otherwise run on in a destroyed object. Subclasses stop their thread in
  // their own destructor, before their members go.
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Runs on the worker thread. The result is ignored.
  virtual int Run() = 0;

  // Any thread but the worker. Starts the worker; false (with a line in the log) when a
  // worker exists already or it cannot be created.
  bool Start();
  // Any thread but the worker. Clears the running flag and waits up to `timeoutMs` of the
  // process clock for Run to return. True when no worker is left (also when none was
  // started). False when the worker did not end in time: it keeps its place, Start keeps
  // failing, and a later Stop waits for it again.
  bool Stop(uint64_t timeoutMs);
  // The running flag: set by Start, cleared by Stop. Any thread.
  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  // Sets the completion event (the thread procedure does this itself when Run returns).
  void SignalDone();

  const std::string& Name() const { return name_; }
  // Installs the log every thread writes to (null: none). Any thread; the log must outlive
  // every thread that may write to it.
  static void SetLog(IThreadLog* log);
  // True when the last run ended by an exception instead of returning (it was logged);
  // cleared by Start. Any thread.
  bool Failed() const { return failed_.load(std::memory_order_acquire); }

 protected:
  // Whether the worker writes "Info: thread <name> is running" into the log as it starts.
  virtual bool AnnouncesItself() const { return true; }
  // Called by Stop on the stopping thread once the running flag is clear, before it waits:
  // a worker that sleeps on its own event until there is work is woken here to see the
  // flag. Not called from the base destructor (the subclass is gone by then).
  virtual void WakeForStop() {}

 private:
  void ThreadProc();

  const std::string name_;
  CCritSec lock_;       // guards thread_, exited_ and the start/stop steps
  std::thread thread_;  // joinable while a worker exists ("handle present")
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  bool exited_ = false;  // the thread procedure has left Run (returned or threw)
  CEvent done_;          // set when Run returns normally
};

}  // namespace Base
