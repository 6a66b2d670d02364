// CGuardMain: a child process that crashes on purpose leaves one dump file, named after
// the local time, with the signal, registers, backtrace and memory map in it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "utility/guard_main.h"

namespace fs = std::filesystem;

namespace {

enum class Crash { None, NullWrite, Abort, DivideByZero, Trap, StackOverflow };

volatile int g_zero = 0;

// The crashes below are on purpose: the undefined-behaviour checks of a sanitizer run would
// stop them with their own report before the signal the guard is there to catch (kept out
// of line: a copy inlined into its caller would be checked after all).
// The compiler cannot see that the pointer is null, so it keeps the store as written.
volatile int* volatile g_null = nullptr;

__attribute__((noinline, no_sanitize("null"))) void WriteThroughNull() {
  *g_null = 1;
}

__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) void DivideByZero() {
  g_zero = 10 / g_zero;
}

int Recurse(int depth) {
  if (depth < 0)
    return 0;  // never: the depth only grows
  volatile char pad[1024];
  pad[0] = char(depth);
  return Recurse(depth + 1) + pad[0];
}

class CrashingGuard : public CGuardMain {
 public:
  CrashingGuard(const std::string& root, Crash crash)
      : CGuardMain(root, "untyped"), crash_(crash) {}
  void Run(void*) override {
    // The application changes the sub-folder inside its run, as the lobby does.
    SetDumpSubfolder("LobbyDump");
    switch (crash_) {
      case Crash::None:
        return;
      case Crash::NullWrite:
        WriteThroughNull();
        break;
      case Crash::Abort:
        std::abort();
      case Crash::DivideByZero:
        DivideByZero();
        break;
      case Crash::Trap:
        __builtin_trap();
      case Crash::StackOverflow:
        Recurse(0);
        break;
    }
  }

 private:
  Crash crash_;
};

// Runs in the death-test child: no core files, then the guarded crash.
void CrashChild(const std::string& root, Crash crash) {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  CrashingGuard guard(root, crash);
  RunGuarded(&guard, nullptr);
  std::exit(0);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The seconds of the clock the guard names its dumps by. time() reads a coarser clock that
// can lag it by a tick, which put a dump named at the turn of a second outside the window.
time_t RealtimeSeconds() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

std::string LocalName(time_t when) {
  struct tm t;
  localtime_r(&when, &t);
  return std::to_string(t.tm_year + 1900) + "." + std::to_string(t.tm_mon + 1) + "." +
         std::to_string(t.tm_mday) + "_" + std::to_string(t.tm_hour) + "." +
         std::to_string(t.tm_min) + "." + std::to_string(t.tm_sec) + ".dmp";
}

class GuardMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fork without re-running the test, so the child writes where the parent looks.
    GTEST_FLAG_SET(death_test_style, "fast");
    root_ = fs::temp_directory_path() / ("guard_test_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(GuardMainTest, ACrashLeavesOneDatedDumpPerSignal) {
  struct Case {
    Crash crash;
    int signal;
    const char* name;
  } cases[] = {
      {Crash::NullWrite, SIGSEGV, "SIGSEGV"},     {Crash::Abort, SIGABRT, "SIGABRT"},
      {Crash::DivideByZero, SIGFPE, "SIGFPE"},    {Crash::Trap, SIGILL, "SIGILL"},
      {Crash::StackOverflow, SIGSEGV, "SIGSEGV"},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path dumpRoot = root_ / ("dump" + std::to_string(n++));
    time_t before = RealtimeSeconds();
    EXPECT_EXIT(CrashChild(dumpRoot.string(), c.crash), ::testing::KilledBySignal(c.signal), "")
        << c.name;
    time_t after = RealtimeSeconds();

    fs::path folder = dumpRoot / "LobbyDump";
    ASSERT_TRUE(fs::is_directory(folder)) << c.name;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
      files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << c.name;
    std::string fileName = files[0].filename().string();
    bool named = false;
    for (time_t t = before; t <= after; ++t)
      named |= fileName == LocalName(t);
    EXPECT_TRUE(named) << fileName;
    EXPECT_FALSE(fs::exists(dumpRoot / "untyped"));

    std::string dump = ReadFile(files[0]);
    EXPECT_NE(dump.find("CGuardMain::DumpMiniDump"), std::string::npos);
    EXPECT_NE(dump.find(std::string("signal ") + std::to_string(c.signal) + " (" + c.name + ")"),
              std::string::npos)
        << dump.substr(0, 200);
    EXPECT_TRUE(std::regex_search(dump, std::regex("\nrip 0x[0-9a-f]{16}\n"))) << c.name;
    EXPECT_TRUE(std::regex_search(dump, std::regex("\nrsp 0x[0-9a-f]{16}\n"))) << c.name;
    size_t backtrace = dump.find("\nbacktrace:\n");
    size_t maps = dump.find("\nmemory map:\n");
    ASSERT_NE(backtrace, std::string::npos);
    ASSERT_NE(maps, std::string::npos);
    EXPECT_NE(dump.substr(backtrace, maps - backtrace).find("test_utility"), std::string::npos)
        << "the backtrace names frames of the program";
    EXPECT_NE(dump.find("[stack]", maps), std::string::npos);
    EXPECT_NE(dump.find("test_utility", maps), std::string::npos);
  }
}

TEST_F(GuardMainTest, NullWriteAddressIsRecorded) {
  fs::path dumpRoot = root_ / "dump";
  EXPECT_EXIT(CrashChild(dumpRoot.string(), Crash::NullWrite), ::testing::KilledBySignal(SIGSEGV),
              "");
  for (const auto& e : fs::directory_iterator(dumpRoot / "LobbyDump")) {
    EXPECT_NE(ReadFile(e.path()).find("address 0x0000000000000000"), std::string::npos);
  }
}

TEST_F(GuardMainTest, AnUnwritablePlaceStillLetsTheCrashThrough) {
  // A file where the dump root should be: no folder and no dump can be made.
  std::ofstream(root_ / "blocker") << "x";
  fs::path dumpRoot = root_ / "blocker" / "dump";
  EXPECT_EXIT(CrashChild(dumpRoot.string(), Crash::NullWrite), ::testing::KilledBySignal(SIGSEGV),
              "");
  EXPECT_EQ(ReadFile(root_ / "blocker"), "x");
}

TEST_F(GuardMainTest, ANormalRunLeavesNothingBehind) {
  fs::path dumpRoot = root_ / "dump";
  // Usually the default; a sanitizer run has its own handler in place already.
  struct sigaction before;
  sigaction(SIGSEGV, nullptr, &before);
  CrashingGuard guard(dumpRoot.string(), Crash::None);
  RunGuarded(&guard, nullptr);
  EXPECT_FALSE(fs::exists(dumpRoot));
  EXPECT_EQ(guard.GetDumpSubfolder(), "LobbyDump");
  // The handler is gone again: the signal disposition is back to what it was.
  struct sigaction current;
  sigaction(SIGSEGV, nullptr, &current);
  EXPECT_EQ(current.sa_handler, before.sa_handler);
  EXPECT_EQ(current.sa_flags & SA_SIGINFO, before.sa_flags & SA_SIGINFO);
}

TEST_F(GuardMainTest, RelativeRootIsUnderTheProgramFolder) {
  // The dump goes beside the program, not into the current directory.
  std::string unique = "guard_rel_" + std::to_string(getpid());
  fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
  fs::remove_all(programFolder / unique);
  EXPECT_EXIT(CrashChild(unique, Crash::Abort), ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_TRUE(fs::is_directory(programFolder / unique / "LobbyDump"));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(programFolder / unique / "LobbyDump")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  fs::remove_all(programFolder / unique);
}

}  // namespace
