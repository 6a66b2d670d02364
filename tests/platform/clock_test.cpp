/*
 * Checks timed waits on a condition variable under a clock moved by hand and under the system's.
 * With the manual clock a waiter runs on another thread while the test thread advances the time,
 * so a deadline can be tested to the millisecond. Real time serves there only to see that a waiter
 * is still blocked and to bound a hang. The system clock gets loose upper limits instead, since
 * real sleeps may overrun.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ManualClockTest, AdvanceWakesAWaiterWhoseConditionBecameTrue) {
  platform::ManualClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  auto waiter = std::async(std::launch::async, [&] {
    std::unique_lock<std::mutex> lock(mutex);
    // The timeout of 100000 ms is far beyond the 1 ms advanced below, so a true result comes from
    // the condition and not from the deadline.
    return clock.WaitFor(lock, cv, 100000, [&] { return ready; });
  });
  EXPECT_NE(waiter.wait_for(20ms), std::future_status::ready);
  {
    std::lock_guard<std::mutex> guard(mutex);
    ready = true;  // no notify: only the clock's Advance wakes the waiter
  }
  clock.Advance(1);
  ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
}

TEST(ManualClockTest, WaitForTimesOutAtTheDeadlineAndNotBefore) {
  platform::ManualClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  std::atomic<bool> waiting{false};
  uint64_t start = clock.TickMs();
  auto waiter = std::async(std::launch::async, [&] {
    std::unique_lock<std::mutex> lock(mutex);
    // Set with the mutex held, so the test thread can take the mutex only once the wait has
    // released it. Were the clock moved by 499 before the wait began, the deadline would lie 999
    // after the start and the later 1 ms would not reach it.
    waiting = true;
    bool result = clock.WaitFor(lock, cv, 500, [] { return false; });
    return std::make_pair(result, clock.TickMs());
  });
  while (!waiting)
    std::this_thread::yield();
  // The waiter holds the mutex until it waits: take it once so the wait has begun.
  { std::lock_guard<std::mutex> sync(mutex); }
  clock.Advance(499);
  EXPECT_NE(waiter.wait_for(20ms), std::future_status::ready);
  clock.Advance(1);
  ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
  auto [result, end] = waiter.get();
  EXPECT_FALSE(result);
  EXPECT_EQ(end - start, 500u);
}

TEST(ManualClockTest, WallAndTickMoveTogetherAndSetWallLeavesTheTickAlone) {
  platform::ManualClock clock(1000, 50);
  clock.Advance(250);
  EXPECT_EQ(clock.WallMs(), 1250);
  EXPECT_EQ(clock.TickMs(), 300u);
  clock.SetWallMs(99);
  EXPECT_EQ(clock.WallMs(), 99);
  EXPECT_EQ(clock.TickMs(), 300u);
  int calls = 0;
  int id = clock.AddListener([&] { ++calls; });
  clock.Advance(1);
  clock.RemoveListener(id);
  clock.Advance(1);
  EXPECT_EQ(calls, 1);
}

TEST(ManualClockTest, ScopedClockIsInForceOnlyWhileItLives) {
  // The address is kept, to show that the same clock object is back afterwards and not just one
  // with an equal time.
  platform::Clock* before = &platform::GetClock();
  {
    platform::ScopedManualClock clock(42);
    EXPECT_EQ(platform::GetClock().WallMs(), 42);
    clock->Advance(8);
    EXPECT_EQ(platform::GetClock().WallMs(), 50);
  }
  EXPECT_EQ(&platform::GetClock(), before);
}

TEST(SystemClockTest, ReadsTheSystemTimeAndWaitsForReal) {
  platform::SystemClock clock;
  int64_t wall = clock.WallMs();
  // Whole seconds drop up to 999 ms, which the allowance of 2000 ms covers.
  int64_t now = int64_t(time(nullptr)) * 1000;
  EXPECT_LE(std::llabs(wall - now), 2000);
  uint64_t t0 = clock.TickMs();
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mutex);
  EXPECT_FALSE(clock.WaitFor(lock, cv, 30, [] { return false; }));
  uint64_t t1 = clock.TickMs();
  EXPECT_GE(t1 - t0, 30u);
  EXPECT_LT(t1 - t0, 2000u);
}

TEST(SystemClockTest, EndlessWaitSleepsInsteadOfSpinning) {
  platform::SystemClock clock;
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  auto waiter = std::async(std::launch::async, [&] {
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    std::unique_lock<std::mutex> lock(mutex);
    bool result = clock.WaitUntil(lock, cv, UINT64_MAX, [&] { return ready; });
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    // The nanosecond part may be negative: from 1.990 s to 2.010 s the sum is 1000 - 980 = 20 ms.
    int64_t cpuMs = (c1.tv_sec - c0.tv_sec) * 1000 + (c1.tv_nsec - c0.tv_nsec) / 1000000;
    return std::make_pair(result, cpuMs);
  });
  std::this_thread::sleep_for(100ms);
  {
    std::lock_guard<std::mutex> guard(mutex);
    ready = true;
  }
  cv.notify_all();
  auto [result, cpuMs] = waiter.get();
  EXPECT_TRUE(result);
  EXPECT_LT(cpuMs, 50);  // a waiter that spins burns the whole 100 ms
}

}  // namespace
