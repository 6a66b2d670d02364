// Children nobody waits for are reaped by one thread, which ends when none is left or when the
// process ends its background threads; a child given a time is killed when it runs over.
#include "platform/child_reaper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/background_threads.h"
#include "platform/process.h"
#include "tests/support/process_threads.h"

namespace {

using testsupport::Describe;
using testsupport::ProcessThreads;
using testsupport::WaitForThreadCount;

constexpr auto kLong = std::chrono::minutes(1);

// A child of ours is listed until it is reaped, as a zombie after its end.
bool Listed(pid_t pid) {
  return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) == 0;
}

bool ReapedWithin(pid_t pid, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (Listed(pid)) {
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ChildReaper, AChildThatEndsIsReapedAndTheReaperEndsWithNoneLeft) {
  const size_t before = ProcessThreads().size();
  const pid_t pid = platform::StartDetachedProcess("/bin/true", {});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(ReapedWithin(pid, kLong));
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
  EXPECT_EQ(platform::ChildrenToReapForTesting(), 0u);
}

// The process's end does not wait for a child that runs on: the reaper's thread ends, the
// child is left to the kernel. A child that comes later brings the reaper back for both.
TEST(ChildReaper, TheProcessEndsItsReaperWhileAChildRunsOn) {
  const size_t before = ProcessThreads().size();
  const pid_t sleeper = platform::StartDetachedProcess("/bin/sleep", {"600"});
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
  EXPECT_EQ(kill(sleeper, 0), 0) << "the child runs on";
  EXPECT_EQ(platform::ChildrenToReapForTesting(), 1u);

  kill(sleeper, SIGKILL);
  const pid_t quick = platform::StartDetachedProcess("/bin/true", {});
  ASSERT_GT(quick, 0);
  EXPECT_TRUE(ReapedWithin(quick, kLong));
  EXPECT_TRUE(ReapedWithin(sleeper, kLong));
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_EQ(platform::ChildrenToReapForTesting(), 0u);
}

TEST(ChildReaper, AChildThatRunsOverItsTimeIsKilledAndReaped) {
  const pid_t pid = platform::StartProcess("/bin/sleep", {"600"});
  ASSERT_GT(pid, 0);
  platform::ReapWhenEnded(pid, std::chrono::milliseconds(100));
  EXPECT_TRUE(ReapedWithin(pid, kLong));
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
}

}  // namespace
