/*
 * Checks what a crashing program leaves behind by running a helper that really crashes in a child
 * process. The fixture copies the helper into a scratch folder, adds a small reporter script if
 * asked, starts the helper and returns its exit status; the tests then read the report, the dump
 * and the script's output from that folder. A separate table checks how signal numbers and codes
 * become names.
 */
#include "updater/crash_report.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/process.h"
#include "tests/updater/updater_test_support.h"

namespace {

using namespace updatertest;

// Runs a copy of the crashing helper in a folder of its own, beside a "Crash" program that
// records how it was started.
class CrashReportTest : public ::testing::Test {
 protected:
  std::optional<int> Crash(const std::string& how, bool withReporter = true) {
    fs::copy_file(std::string(TEST_EXECUTABLE_DIR) + "/crash_child", folder_ / "crash_child");
    if (withReporter) {
      // The script saves its arguments to a file named reporter, which shows both that it ran and
      // what it was given.
      WriteFile(folder_ / "Crash", "#!/bin/sh\necho \"$@\" > '" + (folder_ / "reporter") + "'\n");
      fs::permissions(folder_ / "Crash", fs::perms(0755));
    }
    pid_t pid = platform::StartProcess(folder_ / "crash_child", {how});
    return platform::WaitProcess(pid, 60000);
  }
  std::string Report() { return ReadFile(folder_ / "ERRORLOG.TXT"); }

  ScratchFolder folder_;
};

TEST_F(CrashReportTest, ReportNamesTheFaultAndStartsTheReporter) {
  struct Case {
    const char* how;
    int signal;
    const char* name;
    const char* access;  // the access-violation line, or nullptr
  } cases[] = {
      {"write", SIGSEGV, "an Access Violation", "Write to location 00000010 caused"},
      {"read", SIGSEGV, "an Access Violation", "Read from location 00000010 caused"},
      {"abort", SIGABRT, "an Unknown exception type", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case needs an empty folder: copy_file throws if the helper is already there, and an old
    // report or dump could satisfy the checks below.
    fs::remove_all(folder_.Path());
    fs::create_directories(folder_.Path());
    // The handler must not swallow the signal: with SIGSEGV as 11 the status is 139, and with
    // SIGABRT as 6 it is 134.
    EXPECT_EQ(Crash(c.how), std::optional<int>(128 + c.signal)) << "the crash goes on";
    std::string report = Report();
    // rfind from position 0 tests for a prefix, so the report has to open with this text.
    EXPECT_EQ(report.rfind(std::string("crash_child caused ") + c.name + " (" +
                               std::to_string(c.signal) + ") \r\nin module crash_child at ",
                           0),
              0u)
        << report.substr(0, 200);
    EXPECT_NE(report.find("Exception handler called in 程序异常退出.\r\n"), std::string::npos);
    EXPECT_NE(report.find("Error occurred at "), std::string::npos);
    EXPECT_NE(report.find("registers:"), std::string::npos);
    EXPECT_EQ(report.find(c.access ? c.access : "access violation") != std::string::npos,
              c.access != nullptr);
    EXPECT_NE(report.find("\r\n===== [end of ERRORLOG.TXT] =====\r\n"), std::string::npos);
    EXPECT_GT(fs::file_size(folder_ / "CRASH.DMP"), 0u);
    // The reporter is a process of its own and may still be running when the child has ended. The
    // shell creates the output file before echo fills it, so the wait is for content rather than
    // existence.
    ASSERT_TRUE(WaitUntil([&] { return !ReadFile(folder_ / "reporter").empty(); }));
    EXPECT_EQ(ReadFile(folder_ / "reporter"), "crash_child\n");
  }
}

TEST_F(CrashReportTest, WithoutTheReporterTheReportIsStillWritten) {
  EXPECT_EQ(Crash("write", false), std::optional<int>(128 + SIGSEGV));
  EXPECT_NE(Report().find("an Access Violation"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "reporter"));
}

// The signal alone doesn't settle the name: SIGFPE is a divide by zero or an invalid operation
// depending on the code.
TEST(CrashSignalNameTest, SignalsMapToTheReportNames) {
  struct Case {
    int signal, code;
    const char* name;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, "an Access Violation"},
      {SIGFPE, FPE_INTDIV, "an Integer Divide by Zero"},
      {SIGFPE, FPE_FLTDIV, "a Float Divide by Zero"},
      {SIGFPE, FPE_FLTINV, "a Float Invalid Operation"},
      {SIGILL, ILL_ILLOPC, "an Illegal Instruction"},
      {SIGILL, ILL_PRVOPC, "a Privileged Instruction"},
      {SIGBUS, BUS_ADRALN, "a Datatype Misalignment"},
      {SIGABRT, 0, "an Unknown exception type"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CrashSignalName(c.signal, c.code), c.name) << c.signal << " " << c.code;
}

}  // namespace
