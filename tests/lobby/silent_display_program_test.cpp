// The four programs started on a display that takes the connection and never answers (a
// hung server, something else listening on the display's name): each waits for it no
// longer than its bound, says so on standard error and ends with 1, and takes no run lock
// meanwhile. The display is a listener of the test's own; no X server is needed.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "companions/splashy_model.h"
#include "companions/stowkeep_layout.h"
#include "lobby/lobby_app.h"
#include "platform/process.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/support/silent_display.h"
#include "updater/novate_app.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(SilentDisplayProgramTest, EachProgramSaysItAndEndsWithoutItsRunLock) {
  testsupport::SilentDisplay silent;
  ASSERT_TRUE(silent.Start());
  lobby_test::ScratchFolder scratch;  // the runtime folder of the programs' locks
  struct Program {
    const char* name;
    std::string lock;
    pid_t pid;
    std::optional<int> code;
    Clock::duration took;
  } programs[] = {
      {"Lobby", lobby::kLobbyMutexName, -1, std::nullopt, {}},
      {"Novate", CNovateApp::kInstanceName, -1, std::nullopt, {}},
      {"Stowkeep", companions::layout::kMutexName, -1, std::nullopt, {}},
      {"Splashy", companions::kSplashyMutexName, -1, std::nullopt, {}},
  };
  // All at once: they wait side by side.
  const Clock::time_point started = Clock::now();
  for (Program& p : programs) {
    const std::string said = (scratch.Root() / (std::string(p.name) + ".err")).string();
    p.pid = platform::StartProcess("/bin/sh", {"-c", "DISPLAY=\"$2\" exec \"$0\" 2>\"$1\"",
                                               scratch.Link(p.name), said, silent.Name()});
    ASSERT_GT(p.pid, 0) << p.name;
  }
  // While they wait for the display, none holds its run lock.
  const Clock::time_point deadline = started + 1min;
  while (silent.Waiting() < 4 && Clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(silent.Waiting(), 4) << "not every program asked the display";
  for (const Program& p : programs)
    EXPECT_FALSE(platform::SingleInstanceLock::IsHeldElsewhere(p.lock))
        << p.name << " took its run lock before its display";
  // Then each ends by itself.
  for (bool waiting = true; waiting && Clock::now() < deadline;) {
    waiting = false;
    for (Program& p : programs) {
      if (!p.code && (p.code = platform::WaitProcess(p.pid, 0)))
        p.took = Clock::now() - started;
      waiting = waiting || !p.code;
    }
    std::this_thread::sleep_for(10ms);
  }
  for (Program& p : programs) {
    SCOPED_TRACE(p.name);
    if (!p.code) {
      kill(p.pid, SIGKILL);
      platform::WaitProcess(p.pid, 3000);
    }
    EXPECT_EQ(p.code, std::optional<int>(1)) << "it runs on with a display that does not answer";
    if (p.code) {
      // After the bound of about ten seconds, not at once nor long after.
      EXPECT_GE(p.took, 10s);
      EXPECT_LT(p.took, 45s);
    }
    std::ifstream in(scratch.Root() / (std::string(p.name) + ".err"));
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("cannot open the display " + silent.Name() + ": it does not answer"),
              std::string::npos)
        << said;
  }
  EXPECT_FALSE(fs::exists(fs::path(scratch.Program()) / "log")) << "the lobby made its window";
}

}  // namespace
