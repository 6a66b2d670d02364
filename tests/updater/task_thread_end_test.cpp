// A task's worker that outlives its stop and its task (a transfer that does not see the
// cancel in time) ends the task itself when it finishes; its thread is then the process's,
// which joins it at its end rather than leaving it to end on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/background_threads.h"
#include "tests/support/process_threads.h"
#include "tests/updater/updater_test_support.h"
#include "updater/update_task.h"

namespace {

using testsupport::Describe;
using testsupport::ProcessThreads;
using testsupport::WaitForThreadCount;

constexpr auto kLong = std::chrono::minutes(1);

// A task whose work ignores the cancel until the test lets it finish.
class HeldTask : public CUpdateTask {
 public:
  using CUpdateTask::CUpdateTask;
  int Run() override {
    running = true;
    std::unique_lock<std::mutex> guard(lock);
    released.wait(guard, [this] { return release; });
    return 0;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(lock);
      release = true;
    }
    released.notify_all();
  }
  std::atomic<bool> running{false};

 private:
  std::mutex lock;
  std::condition_variable released;
  bool release = false;
};

template <typename Done>
bool WaitUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + kLong;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(TaskThreadEnd, AWorkerThatOutlivesItsStopAndItsTaskIsJoinedByTheProcess) {
  updatertest::ScratchFolder folder;
  const size_t before = ProcessThreads().size();
  auto task = std::make_shared<HeldTask>(1, std::make_shared<TaskNotifier>(), folder.Path());
  ASSERT_TRUE(task->StartThread());
  ASSERT_TRUE(WaitUntil([&] { return task->running.load(); }));
  task->StopThread();  // waits its three seconds, then leaves the worker to finish
  EXPECT_TRUE(task->IsCancelled());
  HeldTask* held = task.get();
  std::weak_ptr<CUpdateTask> watched = task;
  task.reset();
  EXPECT_FALSE(watched.expired()) << "the worker keeps its task";
  held->Release();
  ASSERT_TRUE(WaitUntil([&] { return watched.expired(); }));
  EXPECT_TRUE(WaitUntil([] { return platform::BackgroundThreadsForTesting() == 1; }))
      << "the worker's thread is left to the process";
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  EXPECT_EQ(platform::BackgroundThreadsForTesting(), 0u);
  EXPECT_TRUE(WaitForThreadCount(before, kLong)) << Describe(ProcessThreads());
}

}  // namespace
