// Threads left to the process are joined at its end: jobs that end by themselves, jobs asked
// to stop, workers let go as they end. One that does not end in time is left running and
// joined by a later end.
#include "platform/background_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/support/process_threads.h"

namespace {

using testsupport::Describe;
using testsupport::ProcessThreads;
using testsupport::WaitForThreadCount;

// A bound for waits that are meant to succeed: they return as soon as they are met, so only a
// failing test takes the full minute.
constexpr auto kLong = std::chrono::minutes(1);

// A gate a job waits at until the test opens it.
class Gate {
 public:
  void Open() {
    {
      // The flag changes under the lock so that a waiter between its check and its sleep cannot
      // miss the notification.
      std::lock_guard<std::mutex> guard(lock_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    // The condition covers spurious wakes and a gate opened before anyone waits: the flag stays
    // set, so later waits return at once.
    opened_.wait(guard, [this] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool open_ = false;
};

TEST(BackgroundThreads, AJobLeftToItselfIsJoinedAtTheEnd) {
  // Counted first because the process may have other threads already; the end must bring the count
  // back to this number.
  const size_t before = ProcessThreads().size();
  std::atomic<bool> ran{false};
  ASSERT_TRUE(platform::StartBackgroundThread([&ran] { ran = true; }));
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_TRUE(ran);
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 0u);
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
}

TEST(BackgroundThreads, AJobThatRunsOnIsAskedToStopAndWhatItHeldGoesFirst) {
  const size_t before = ProcessThreads().size();
  Gate stop;
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watched = held;
  // The second function is the stop request: it opens the gate the job waits at, without which the
  // job would never return.
  ASSERT_TRUE(
      platform::StartBackgroundThread([&stop, held] { stop.Wait(); }, [&stop] { stop.Open(); }));
  // From here the job holds the last reference, so the weak pointer expires only when the job's
  // captures are destroyed.
  held.reset();
  EXPECT_FALSE(watched.expired()) << "the job holds it while it runs";
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 0u);
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
}

TEST(BackgroundThreads, AJobThatDoesNotEndInTimeIsLeftRunningAndJoinedByALaterEnd) {
  const size_t before = ProcessThreads().size();
  Gate release;
  std::atomic<bool> finished{false};
  ASSERT_TRUE(platform::StartBackgroundThread([&] {
    release.Wait();
    finished = true;
  }));
  // The job still waits at the gate when the 50 ms run out, so the end returns false and the job
  // stays counted.
  EXPECT_FALSE(platform::EndBackgroundThreads(std::chrono::milliseconds(50)));
  EXPECT_FALSE(finished);
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 1u);
  release.Open();
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_TRUE(finished);
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
}

TEST(BackgroundThreads, AWorkerLetGoAsItEndsIsJoinedAtTheEnd) {
  const size_t before = ProcessThreads().size();
  Gate handed;
  std::thread worker;
  // The worker's last act hands its own thread over, as a worker that destroys its owner does.
  worker = std::thread([&] {
    // The new thread may run before the assignment to worker is done; the gate keeps it from
    // moving out of worker until then.
    handed.Wait();
    platform::LetGoEndingThread(std::move(worker));
  });
  handed.Open();
  const auto until = std::chrono::steady_clock::now() + kLong;
  // The handover happens on the other thread, so the count is polled; an end called too early
  // could find nothing to join.
  while (platform::BackgroundThreadsForTesting() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 1u);
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 0u);
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
}

TEST(BackgroundThreads, AWorkerLetGoStillEndingHoldsNeitherAStartNorTheEndPastItsDeadline) {
  const size_t before = ProcessThreads().size();
  Gate handed;
  Gate teardown;
  std::atomic<bool> letGo{false};
  std::thread worker;
  // What the worker destroys after handing itself over (its owner's members: a connection
  // closing slowly) waits at the gate.
  worker = std::thread([&] {
    handed.Wait();
    platform::LetGoEndingThread(std::move(worker));
    // Set only after the handover has returned, while the thread itself still runs.
    letGo = true;
    teardown.Wait();
  });
  handed.Open();
  const auto until = std::chrono::steady_clock::now() + kLong;
  while (!letGo && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(letGo);
  const auto start = std::chrono::steady_clock::now();
  Gate ran;
  ASSERT_TRUE(platform::StartBackgroundThread([&ran] { ran.Open(); }));
  ran.Wait();
  // The short job is done but the worker waits at the teardown gate, so the end gives up after 50
  // ms with one thread still counted.
  EXPECT_FALSE(platform::EndBackgroundThreads(std::chrono::milliseconds(50)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 1u) << "the worker still ending";
  teardown.Open();
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
}

TEST(BackgroundThreads, JobsStartAgainAfterAnEnd) {
  // An end comes first, so that the start below follows one even when this test runs alone.
  ASSERT_TRUE(platform::EndBackgroundThreads(kLong));
  Gate ran;
  ASSERT_TRUE(platform::StartBackgroundThread([&ran] { ran.Open(); }));
  ran.Wait();
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
}

}  // namespace
