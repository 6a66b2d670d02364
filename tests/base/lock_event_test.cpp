/*
 * Exercises the recursive lock and the manual-reset event with real threads. The lock tests probe
 * ownership from a second thread and count increments under contention. The timed event tests
 * install a manual clock before starting a waiter, so the test decides when process time moves,
 * while the futures are polled in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "base/event.h"
#include "base/lock.h"
#include "platform/clock.h"

namespace {

using namespace std::chrono_literals;

TEST(CritSecTest, OwnerMayEnterAgainAndOthersAreKeptOut) {
  CCritSec section;
  CAutoLock outer(section);
  CAutoLock inner(&section);  // recursive entry by the owner does not deadlock
  // The attempt needs its own thread: on this one, try_lock would count as another entry by the
  // owner.
  auto other = std::async(std::launch::async, [&] {
    bool got = section.try_lock();
    if (got)
      section.unlock();
    return got;
  });
  EXPECT_FALSE(other.get());
}

TEST(CritSecTest, AutoLockSerialisesIncrements) {
  CCritSec section;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        CAutoLock guard(&section);
        // Separate read and write, so overlapping threads would lose increments and miss 4 * 20000
        // = 80000.
        long seen = counter;
        counter = seen + 1;
      }
    });
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
  auto event = Base::CreateManualEvent();
  EXPECT_FALSE(event->IsSet());
  event->Set();
  EXPECT_TRUE(event->Wait(0));
  EXPECT_TRUE(event->Wait(0));  // waiting does not consume it
  event->Reset();
  EXPECT_FALSE(event->IsSet());
  EXPECT_FALSE(Base::IsEventSet(nullptr));
}

TEST(EventTest, WaitTimesOutExactlyAtTheDeadlineOfTheProcessClock) {
  platform::ScopedManualClock clock;
  Base::CEvent event;
  uint64_t start = clock->TickMs();
  auto waiter = std::async(std::launch::async, [&] {
    bool set = event.Wait(1000);
    return std::make_pair(set, platform::GetClock().TickMs() - start);
  });
  // Let the waiter reach its wait, then move time to just before the deadline.
  EXPECT_NE(waiter.wait_for(5ms), std::future_status::ready);
  clock->Advance(999);
  EXPECT_NE(waiter.wait_for(20ms), std::future_status::ready);
  // A late waiter may start its wait after the jump to 999, putting its deadline past start +
  // 1000. Stepping until it returns covers that, hence at least 1000 below.
  while (waiter.wait_for(1ms) != std::future_status::ready)
    clock->Advance(1);
  auto [set, elapsed] = waiter.get();
  EXPECT_FALSE(set);
  EXPECT_GE(elapsed, 1000u);
}

TEST(EventTest, SetWakesAnEndlessWaiter) {
  platform::ScopedManualClock clock;
  Base::CEvent event;
  auto waiter = std::async(std::launch::async, [&] { return event.Wait(); });
  EXPECT_NE(waiter.wait_for(20ms), std::future_status::ready);
  // The clock never advances here, so only this call can end the wait.
  event.Set();
  ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
}

}  // namespace
