// The lobby program: one instance per user, the process-wide services, and the main window
// run modally. The whole life of the lobby happens inside InitInstance.
//
// Main thread only (it is also the user-interface thread of every window).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace lobby {

class CLobbyDlg;

class CLobbyApp {
 public:
  // `programFolder` as for CLobbyDlg (default: the running program's folder).
  explicit CLobbyApp(std::string programFolder = {});
  virtual ~CLobbyApp();

  // Runs the lobby: the single-instance lock, then the main window modally, then the
  // clean-up in reverse. Always false, like the program's own start-up, which never keeps
  // a framework loop of its own.
  bool InitInstance();
  // The exit code of the program: 0, or what the main window ended with when it could not
  // go on (CLobbyDlg::ExitCode).
  int ExitInstance();

  // The main window while it runs.
  CLobbyDlg* MainWindow() const { return mainWindow_; }
  void SetMainWindow(CLobbyDlg* window) { mainWindow_ = window; }
  const std::string& ProgramFolder() const { return programFolder_; }
  // Whether this process holds the single-instance lock.
  bool HoldsInstanceLock() const { return mutex_.IsHeld(); }
  // Lets go of the lock early, so that a restarted lobby can start (the restart).
  void ReleaseInstanceLock() { mutex_.Release(); }
  // Without a display no one would see a message box, and its modal run would wait for
  // good: what the player is told goes to the standard error instead.
  void SetHeadless(bool headless) { headless_ = headless; }
  // Tells the player why the lobby cannot go on (TellPlayer); the main window's way to say
  // it.
  void Tell(const std::string& text) { TellPlayer(text); }

  // How long the clean-up after the main window's run may take before the process ends
  // itself with exit code 0 (a quit must end the lobby even if a link does not let go).
  static constexpr int kCleanupLimitMs = 10000;

  // Tests watch the stages of the run: "opened" (the main window is open, before its modal
  // run), "window-destroyed", "graphics-down", "mutex-closed", "hooks-removed".
  std::function<void(std::string_view stage)> onStage;

  void ReportStage(std::string_view stage) {
    if (onStage)
      onStage(stage);
  }

 protected:
  // Tells the player why the lobby cannot start (a message box with an OK button; there is
  // no window yet to own it), or the standard error when headless.
  virtual void TellPlayer(const std::string& text);

 private:
  friend class CGuardRun;

  std::string programFolder_;
  platform::SingleInstanceLock mutex_;
  CLobbyDlg* mainWindow_ = nullptr;
  bool headless_ = false;
  int exitCode_ = 0;
};

// The lock's name: one lobby per user.
inline constexpr char kLobbyMutexName[] = "dromu游戏中心大厅";

}  // namespace lobby
