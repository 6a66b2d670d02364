// The browser program told to quit as the last view lets it go is reaped in the background:
// one that does not end is killed after its allowance, and the process's end does not wait
// for it (no thread of the browser's is left then). A stand-in that never reads the channel
// plays the browser; no display is needed.
#include "platform/web/web_helper.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/background_threads.h"
#include "platform/child_reaper.h"
#include "platform/web/web_helper_testing.h"
#include "tests/support/dated_files.h"
#include "tests/support/process_threads.h"

namespace {

using platform::web::WebHelper;
using testsupport::Describe;
using testsupport::ProcessThreads;
using testsupport::WaitForThreadCount;

constexpr auto kLong = std::chrono::minutes(1);

class WebHelperEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    program_ = folder_.Path() + "/webview-helper";
    // Keeps the channel open and never answers, like a browser that hangs.
    std::ofstream(program_) << "#!/bin/sh\nexec sleep 600\n";
    ASSERT_EQ(chmod(program_.c_str(), 0755), 0);
    platform::web::testing::ForgetHelperHistory();
  }
  void TearDown() override {
    if (pid_ > 0)
      kill(pid_, SIGKILL);
    EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  }

  // Starts the stand-in for a view and lets it go at once: told to quit, it hangs on.
  void StartAndLetGo() {
    WebHelper::Refusal why = WebHelper::Refusal::kNone;
    std::shared_ptr<WebHelper> helper = WebHelper::Shared(program_, ":0", false, &why);
    ASSERT_NE(helper, nullptr) << int(why);
    pid_ = helper->Pid();
    ASSERT_GT(pid_, 0);
    helper.reset();
  }

  bool Listed() const { return access(("/proc/" + std::to_string(pid_)).c_str(), F_OK) == 0; }

  testsupport::ScratchFolder folder_{"webhelperend"};
  std::string program_;
  pid_t pid_ = 0;
};

TEST_F(WebHelperEnd, ABrowserThatDoesNotQuitIsKilledAfterItsAllowanceAndReaped) {
  ASSERT_NO_FATAL_FAILURE(StartAndLetGo());
  const auto until = std::chrono::steady_clock::now() + kLong;
  while (Listed() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Listed()) << "killed and reaped";
  pid_ = 0;
}

TEST_F(WebHelperEnd, TheProcessEndsWithoutWaitingForABrowserStillQuitting) {
  const size_t before = ProcessThreads().size();
  ASSERT_NO_FATAL_FAILURE(StartAndLetGo());
  EXPECT_EQ(platform::ChildrenToReapForTesting(), 1u);
  EXPECT_TRUE(platform::EndBackgroundThreads(kLong));
  // The browser's allowance is five seconds: a thread waiting for it would live that long.
  EXPECT_TRUE(WaitForThreadCount(before, std::chrono::seconds(3))) << Describe(ProcessThreads());
  EXPECT_TRUE(Listed()) << "left running, for the kernel to end with the process";
}

}  // namespace
