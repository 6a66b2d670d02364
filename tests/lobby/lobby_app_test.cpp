// The lobby program: one instance per user, the main window run modally, and the way out
// (the end of the modal run) with its clean-up order and exit code 0.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "lobby/account/login_dlg.h"
#include "lobby/guard_run.h"
#include "lobby/lobby_app.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby_test_support.h"
#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "tests/support/process_locks.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using Stages = std::vector<std::string>;

using testsupport::HoldsFlock;

class LobbyAppTest : public lobby_test::WindowTest {};

TEST_F(LobbyAppTest, PostedQuitEndsTheRunAndUndoesTheStartInOrder) {
  CLobbyApp app(scratch_.Program());
  Stages stages;
  bool lockedWhileOpen = false;
  std::string guardFolder;
  platform::WindowHandle mainWindow = platform::kNoWindow;
  app.onStage = [&](std::string_view stage) {
    stages.emplace_back(stage);
    if (stage == "opened") {
      mainWindow = app.MainWindow()->Handle();
      platform::SingleInstanceLock other;
      lockedWhileOpen = !other.Acquire(kLobbyMutexName);
      guardFolder = app.MainWindow()->CrashGuard()->GetDumpSubfolder();
      platform::PostQuitMessage(0);
    }
  };
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_TRUE(lockedWhileOpen);
  EXPECT_EQ(guardFolder, "LobbyDump");
  EXPECT_EQ(stages, (Stages{"opened", "window-destroyed", "graphics-down", "mutex-closed",
                            "hooks-removed"}));
  EXPECT_EQ(app.MainWindow(), nullptr);
  ASSERT_NE(mainWindow, platform::kNoWindow);
  EXPECT_FALSE(platform::IsWindow(mainWindow)) << "the main window is gone";
  // The lock is free again: a restarted lobby can start at once.
  platform::SingleInstanceLock next;
  EXPECT_TRUE(next.Acquire(kLobbyMutexName));
}

TEST_F(LobbyAppTest, ClosingTheLoginPanelQuitsTheLobby) {
  CLobbyApp app(scratch_.Program());
  Stages stages;
  app.onStage = [&](std::string_view stage) {
    stages.emplace_back(stage);
    if (stage != "opened")
      return;
    // The player clicks the login panel's close button.
    CLoginDlg* login = app.MainWindow()->LoginDlg();
    platform::Point at =
        login->ClientToScreen(login->CloseButtonRect().TopLeft()) + platform::Point{3, 3};
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
  };
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(stages.front(), "opened");
  EXPECT_EQ(stages.back(), "hooks-removed");
}

// The lobby application with what it tells the player kept for a look.
class TellingApp : public CLobbyApp {
 public:
  using CLobbyApp::CLobbyApp;
  std::vector<std::string> told;

 protected:
  void TellPlayer(const std::string& text) override { told.push_back(text); }
};

TEST_F(LobbyAppTest, SecondLobbyEndsSilently) {
  platform::SingleInstanceLock first;
  ASSERT_TRUE(first.Acquire(kLobbyMutexName));
  TellingApp second(scratch_.Program());
  Stages stages;
  second.onStage = [&](std::string_view stage) { stages.emplace_back(stage); };
  EXPECT_FALSE(second.InitInstance());
  EXPECT_TRUE(stages.empty());  // no window was made
  EXPECT_EQ(second.MainWindow(), nullptr);
  EXPECT_EQ(platform::TopLevelWindows().size(), 0u);
  EXPECT_TRUE(second.told.empty()) << "another lobby runs: nothing to tell";
}

// Without a lock the lobby does not start, and the player hears why instead of seeing
// nothing at all: in words of their own when no private runtime folder can be made (a file
// stands where it belongs), with the system's reason when the lock file fails (a folder
// stands where it belongs).
TEST_F(LobbyAppTest, ALockThatCannotBeHadForAnotherReasonIsToldToThePlayer) {
  struct Case {
    const char* blocked;  // what stands in the way, below the runtime folder
    bool folder;          // a folder (else a file)
    const char* told;     // the text, or its start when the system's reason follows
    bool reasonFollows;
  } cases[] = {
      {"gamecentre", false, "游戏大厅无法启动: 无法创建私有的运行文件夹。", false},
      {"gamecentre/dromu游戏中心大厅.lock", true, "游戏大厅无法启动: 无法创建运行锁(", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    fs::remove_all(scratch_.Run() / "gamecentre");
    // The lock file's name on disk is UTF-8.
    const fs::path blocked = scratch_.Run() / platform::GbkToUtf8(c.blocked);
    if (c.folder) {
      fs::create_directories(blocked);
      fs::permissions(scratch_.Run() / "gamecentre", fs::perms::owner_all);
    } else {
      std::ofstream(blocked) << "not a folder";
    }
    TellingApp app(scratch_.Program());
    Stages stages;
    app.onStage = [&](std::string_view stage) { stages.emplace_back(stage); };
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(stages.empty()) << "no window was made";
    EXPECT_FALSE(app.HoldsInstanceLock());
    ASSERT_EQ(app.told.size(), 1u);
    if (c.reasonFollows) {
      EXPECT_EQ(app.told[0].rfind(c.told, 0), 0u) << app.told[0];
      EXPECT_GT(app.told[0].size(), std::string(c.told).size() + std::string(")。").size())
          << "the reason is named";
    } else {
      EXPECT_EQ(app.told[0], c.told);
    }
  }
  fs::remove_all(scratch_.Run() / "gamecentre");
}

// The real program without a display and without a lock: nothing could show a message box,
// so it says why on its standard error and ends at once instead of waiting for an answer.
TEST_F(LobbyAppTest, AHeadlessLobbyWithoutALockSaysWhyAndEnds) {
  std::ofstream(scratch_.Run() / "gamecentre") << "not a folder";
  const std::string lobby = scratch_.Link("Lobby");
  const std::string said = (scratch_.Root() / "stderr.txt").string();
  const pid_t pid =
      platform::StartProcess("/bin/sh", {"-c", "unset DISPLAY; exec \"$0\" 2>\"$1\"", lobby, said});
  ASSERT_GT(pid, 0);
  const std::optional<int> code = platform::WaitProcess(pid, 60000);
  if (!code)
    kill(pid, SIGKILL);
  EXPECT_EQ(code, std::optional<int>(0)) << "the lobby waited for an answer no one can give";
  std::ifstream in(said);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(platform::GbkToUtf8("游戏大厅无法启动: 无法创建私有的运行文件夹。")),
            std::string::npos)
      << text;
  fs::remove(scratch_.Run() / "gamecentre");
}

// The real program with a display named but not there (a session gone, a mistyped name):
// it says so and ends before anything else, rather than running unseen with the session's
// run lock.
TEST_F(LobbyAppTest, ALobbyWhoseDisplayDoesNotAnswerSaysSoAndEnds) {
  const std::string lobby = scratch_.Link("Lobby");
  const std::string said = (scratch_.Root() / "stderr.txt").string();
  const pid_t pid = platform::StartProcess(
      "/bin/sh", {"-c", "DISPLAY=:4091 exec \"$0\" 2>\"$1\"", lobby, said});  // no such server
  ASSERT_GT(pid, 0);
  const std::optional<int> code = platform::WaitProcess(pid, 60000);
  if (!code)
    kill(pid, SIGKILL);
  EXPECT_EQ(code, std::optional<int>(1)) << "the lobby runs on without a display";
  std::ifstream in(said);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("cannot open the display :4091"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(fs::path(scratch_.Program()) / "log")) << "no main window was made";
}

// Two real lobby processes (headless: no display).
TEST_F(LobbyAppTest, OnlyOneLobbyProcessRuns) {
  std::string lobby = scratch_.Link("Lobby");
  const char* display = std::getenv("DISPLAY");
  std::string oldDisplay = display ? display : "";
  unsetenv("DISPLAY");
  pid_t first = platform::StartProcess(lobby, {});
  ASSERT_GT(first, 0);
  // Wait until the first holds the lock.
  const std::string lockFile = platform::SingleInstanceLock::LockPathFor(kLobbyMutexName);
  bool held = false;
  for (int i = 0; i < 6000 && !(held = HoldsFlock(first, lockFile)); ++i)  // a minute
    usleep(10000);
  ASSERT_TRUE(held);
  pid_t second = platform::StartProcess(lobby, {});
  ASSERT_GT(second, 0);
  EXPECT_EQ(platform::WaitProcess(second, 60000), std::optional<int>(0));
  // The first one runs on until it is ended from outside, then exits with code 0.
  EXPECT_FALSE(platform::WaitProcess(first, 100).has_value());
  EXPECT_TRUE(platform::TerminateOurProcess(first, scratch_.Program()));
  EXPECT_EQ(platform::WaitProcess(first, 60000), std::optional<int>(0));
  if (!oldDisplay.empty())
    setenv("DISPLAY", oldDisplay.c_str(), 1);
}

}  // namespace
}  // namespace lobby
