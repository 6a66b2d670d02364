/*
 * Exercises starting, stopping and failing of Base::CThread through small subclasses whose Run
 * bodies differ in how they answer a stop. Workers set an event from Run, which tells the test how
 * far they have got. Where the time-out matters, StopAsync calls Stop on another thread, leaving
 * the test thread free to hold a manual clock still or to move it with AdvanceUntilReady.
 */
#include "base/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>

#include "platform/clock.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;

// Moves the manual clock on in steps until `future` is ready.
template <class R>
void AdvanceUntilReady(platform::ManualClock& clock, std::future<R>& future, uint64_t step) {
  // The 1 ms wait is real time and lets the stopping thread run between steps. The clock may pass
  // the time-out before the result is seen, so callers check elapsed time against a lower bound.
  while (future.wait_for(1ms) != std::future_status::ready)
    clock.Advance(step);
}

class CooperativeThread : public Base::CThread {
 public:
  CooperativeThread() : CThread("coop") {}
  // Run uses `runs` and `started`, which are destroyed before the base destructor runs, so the
  // worker has to be stopped here.
  ~CooperativeThread() override { Stop(1000); }
  int Run() override {
    runs.fetch_add(1);
    started.Set();
    while (IsRunning())
      std::this_thread::yield();
    return 0;
  }
  std::atomic<int> runs{0};
  Base::CEvent started;
};

// Ignores the running flag until the test releases it.
class StubbornThread : public Base::CThread {
 public:
  StubbornThread() : CThread("stubborn") {}
  ~StubbornThread() override {
    // Run waits on `release` without a time-out, so it is set before Stop; otherwise the worker
    // could not end.
    release.Set();
    Stop(1000);
  }
  int Run() override {
    started.Set();
    release.Wait();
    return 0;
  }
  Base::CEvent started;
  Base::CEvent release;
};

class ThrowingThread : public Base::CThread {
 public:
  ThrowingThread() : CThread("thrower") {}
  ~ThrowingThread() override { Stop(1000); }
  int Run() override {
    ended.Set();
    throw std::runtime_error("boom");
  }
  Base::CEvent ended;
};

// Sleeps on its own condition until Stop wakes it: no time-out, no polling.
class SleepingThread : public Base::CThread {
 public:
  SleepingThread() : CThread("sleeper") {}
  ~SleepingThread() override { Stop(1000); }
  int Run() override {
    started.Set();
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return !IsRunning(); });
    return 0;
  }
  std::mutex mutex;
  std::condition_variable cv;
  Base::CEvent started;

 protected:
  // Taking the mutex once closes the gap between the worker's check and its sleep: a worker that
  // has just seen IsRunning() true holds the mutex until cv.wait releases it, so the notify cannot
  // fall in between and be lost. This needs the running flag cleared before the call.
  void WakeForStop() override {
    { std::lock_guard<std::mutex> lock(mutex); }
    cv.notify_all();
  }
};

struct StopResult {
  bool stopped;
  uint64_t elapsedMs;
};

std::future<StopResult> StopAsync(Base::CThread& thread, uint64_t timeoutMs) {
  // `thread` is captured by reference and must outlive the task. The future's destructor waits for
  // the task, so a future declared after the thread object keeps that order even when an ASSERT
  // returns early.
  return std::async(std::launch::async, [&thread, timeoutMs] {
    uint64_t before = platform::GetClock().TickMs();
    bool stopped = thread.Stop(timeoutMs);
    return StopResult{stopped, platform::GetClock().TickMs() - before};
  });
}

TEST(ThreadTest, StopOfANeverStartedThreadReturnsAtOnce) {
  platform::ScopedManualClock clock;
  CooperativeThread thread;
  EXPECT_TRUE(thread.Stop(500));  // no Advance: it must not wait
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(thread.runs.load(), 0);
}

TEST(ThreadTest, SecondStartFailsAndTheFirstThreadKeepsRunning) {
  CooperativeThread thread;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.started.Wait());
  // Capturing begins once the worker is in Run, because the comparison below is exact and a
  // successful start logs a line too.
  testsupport::LogCapture log;
  EXPECT_FALSE(thread.Start());
  EXPECT_EQ(log.Take(), "thread start failed\n");
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_TRUE(thread.Stop(5000));
  EXPECT_EQ(thread.runs.load(), 1);
}

TEST(ThreadTest, CooperativeStopEndsWithoutWaitingForTheTimeOut) {
  platform::ScopedManualClock clock;
  CooperativeThread thread;
  ASSERT_TRUE(thread.Start());
  auto result = StopAsync(thread, 500);
  // The clock never moves: only the worker's end can finish the stop.
  ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
  StopResult r = result.get();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.elapsedMs, 0u);
  EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, StopWakesAWorkerSleepingOnItsOwnCondition) {
  platform::ScopedManualClock clock;
  SleepingThread thread;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.started.Wait(60000));
  auto result = StopAsync(thread, 500);
  // The clock never moves: only the wake-up can end the worker before the time-out.
  ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
  StopResult r = result.get();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.elapsedMs, 0u);
}

TEST(ThreadTest, StartStopStartRunsASecondThread) {
  CooperativeThread thread;
  for (int round = 1; round <= 2; ++round) {
    // Without the reset, the event set in round 1 would let round 2's Wait return before the
    // second Run had begun.
    thread.started.Reset();
    ASSERT_TRUE(thread.Start()) << round;
    ASSERT_TRUE(thread.started.Wait());
    EXPECT_TRUE(thread.Stop(5000)) << round;
    EXPECT_EQ(thread.runs.load(), round);
    EXPECT_FALSE(thread.Failed()) << round;
  }
}

TEST(ThreadTest, WorkerThatIgnoresTheFlagMakesStopFailAfterTheTimeOutAndIsNotKilled) {
  platform::ScopedManualClock clock;
  StubbornThread thread;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.started.Wait());

  testsupport::LogCapture log;
  auto result = StopAsync(thread, 500);
  // Ten steps of 50 reach the 500 ms time-out.
  AdvanceUntilReady(*clock, result, 50);
  StopResult r = result.get();
  std::string err = log.Take();
  EXPECT_FALSE(r.stopped);
  EXPECT_GE(r.elapsedMs, 500u);
  EXPECT_NE(err.find("did not stop within 500 ms"), std::string::npos) << err;

  // The worker still exists: it cannot be started over it.
  log.Take();
  EXPECT_FALSE(thread.Start());
  EXPECT_EQ(log.Take(), "thread start failed\n");

  // Once it ends, a later stop collects it and the object can start again.
  thread.release.Set();
  auto again = StopAsync(thread, 500);
  AdvanceUntilReady(*clock, again, 50);
  EXPECT_TRUE(again.get().stopped);
  // A `release` still set would let the second Run return at once, and a `started` still set would
  // satisfy the Wait below too early.
  thread.release.Reset();
  thread.started.Reset();
  EXPECT_TRUE(thread.Start());
  EXPECT_TRUE(thread.started.Wait());
}

TEST(ThreadTest, RunThatThrowsIsReportedAndTheNextStopWaitsItsWholeTimeOut) {
  platform::ScopedManualClock clock;
  ThrowingThread thread;
  testsupport::LogCapture log;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.ended.Wait());
  auto result = StopAsync(thread, 300);
  AdvanceUntilReady(*clock, result, 25);
  StopResult r = result.get();
  // Taken after the stop, not after `ended`: Run sets that event before it throws, so the error
  // line might not be written yet.
  std::string err = log.Take();
  EXPECT_NE(err.find("Info: thread thrower is running\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Error: thread thrower run catch a err\n"), std::string::npos) << err;
  EXPECT_TRUE(r.stopped);  // the worker has ended: nothing is left behind
  EXPECT_GE(r.elapsedMs, 300u);
  EXPECT_TRUE(thread.Failed());
  // The object starts again; its second run throws too and is collected the same way.
  thread.ended.Reset();
  EXPECT_TRUE(thread.Start());
  ASSERT_TRUE(thread.ended.Wait());
  auto again = StopAsync(thread, 300);
  AdvanceUntilReady(*clock, again, 25);
  EXPECT_TRUE(again.get().stopped);
}

}  // namespace
