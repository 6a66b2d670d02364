// The wait-screen program itself (headless: no display): one copy per user, a command line
// that is not three "#" fields ends it at once, and being ended from outside gives exit
// code 0.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "companions/splashy_model.h"
#include "platform/process.h"
#include "tests/support/process_locks.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuiltSplashy = std::string(TEST_BINARY_DIR) + "/bin/Splashy";

using testsupport::HoldsFlock;

// A private runtime folder (so that the lock is ours alone) and no display.
class SplashyProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("splashy_program_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
    // A program folder of its own: a lobby started by another test ends the wait screens
    // that run from the build's program folder.
    fs::create_directories(root_ / "bin");
    fs::copy_file(kBuiltSplashy, root_ / "bin" / "Splashy");
    splashy_ = (root_ / "bin" / "Splashy").string();
    Save("XDG_RUNTIME_DIR", &oldXdg_);
    Save("DISPLAY", &oldDisplay_);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    unsetenv("DISPLAY");
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      platform::WaitProcess(pid, 2000);
    }
    Restore("XDG_RUNTIME_DIR", oldXdg_);
    Restore("DISPLAY", oldDisplay_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void Save(const char* name, std::optional<std::string>* into) {
    if (const char* v = std::getenv(name))
      *into = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  pid_t Start(const std::vector<std::string>& args) {
    pid_t pid = platform::StartProcess(splashy_, args);
    EXPECT_GT(pid, 0);
    started_.push_back(pid);
    return pid;
  }
  // Waits until `pid` holds the wait screen's lock.
  bool HoldsLock(pid_t pid) {
    const std::string lock =
        platform::SingleInstanceLock::LockPathFor(companions::kSplashyMutexName);
    for (int i = 0; i < 6000; ++i) {  // a minute
      if (HoldsFlock(pid, lock))
        return true;
      usleep(10000);
    }
    return false;
  }

  fs::path root_;
  std::string splashy_;
  std::optional<std::string> oldXdg_, oldDisplay_;
  std::vector<pid_t> started_;
};

TEST_F(SplashyProgramTest, SecondCopyEndsAtOnceAndTheFirstRunsOn) {
  pid_t first = Start({"0#60#正在加载数据"});
  ASSERT_TRUE(HoldsLock(first));
  pid_t second = Start({"1#5#另一个"});
  EXPECT_EQ(platform::WaitProcess(second, 60000), std::optional<int>(0));
  // The first keeps going (its countdown is 60 s) and still holds the lock.
  EXPECT_FALSE(platform::WaitProcess(first, 100).has_value());
  EXPECT_TRUE(
      HoldsFlock(first, platform::SingleInstanceLock::LockPathFor(companions::kSplashyMutexName)));
  // Ended from outside, as the lobby does, it exits with code 0.
  EXPECT_TRUE(platform::TerminateOurProcess(first, (root_ / "bin").string() + "/"));
  EXPECT_EQ(platform::WaitProcess(first, 60000), std::optional<int>(0));
}

TEST_F(SplashyProgramTest, NotThreeFieldsEndsAtOnceWithCodeZero) {
  const std::vector<std::vector<std::string>> cases = {{}, {"0#5"}, {"0#5#a#b"}, {"0#5#a", "#b"}};
  for (const auto& args : cases) {
    pid_t pid = Start(args);
    EXPECT_EQ(platform::WaitProcess(pid, 60000), std::optional<int>(0))
        << ::testing::PrintToString(args);
  }
}

}  // namespace
