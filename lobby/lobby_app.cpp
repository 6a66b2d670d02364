#include "lobby/lobby_app.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "base/log_thread.h"
#include "controls/question_box.h"
#include "lobby/guard_run.h"
#include "lobby/main_window/lobby_dlg.h"
#include "platform/encoding.h"
#include "platform/ipc/copy_data.h"

namespace lobby {

namespace {

// Ends the process with exit code 0 unless the guard is destroyed within the limit. The wait is in
// real time on purpose: it guards against a real hang, not a modelled one.
class CleanupGuard {
 public:
  explicit CleanupGuard(int limitMs)
      : thread_([this, limitMs] {
          std::unique_lock<std::mutex> lock(lock_);
          if (!done_cv_.wait_for(lock, std::chrono::milliseconds(limitMs),
                                 [this] { return done_; }))
            ::_exit(0);
        }) {}
  ~CleanupGuard() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

CLobbyApp::CLobbyApp(std::string programFolder) : programFolder_(std::move(programFolder)) {}

CLobbyApp::~CLobbyApp() = default;

bool CLobbyApp::InitInstance() {
  // 1. One lobby per user: a second one ends silently. A lock that cannot be had for
  // another reason (no private runtime folder) would end it just as silently: the player
  // is told why.
  switch (mutex_.TryAcquire(kLobbyMutexName)) {
    case platform::SingleInstanceLock::Result::kAcquired:
      break;
    case platform::SingleInstanceLock::Result::kHeldElsewhere:
      return false;
    case platform::SingleInstanceLock::Result::kUnavailable: {
      const std::string reason = platform::Utf8ToGbk(mutex_.FailureReason());
      Base::CLogThread::Write(Base::CLogThread::kError, ("大厅无法创建运行锁: " + reason).c_str());
      TellPlayer(mutex_.FailureError() == 0
                     ? std::string("游戏大厅无法启动: 无法创建私有的运行文件夹。")
                     : "游戏大厅无法启动: 无法创建运行锁(" + reason + ")。");
      return false;
    }
  }
  // 2.-5. Common controls, rich edit, the shell manager, the scroll-bar hooks and the
  // graphics library need no start-up here: the platform layer provides them.
  // 6. The main window, guarded.
  CGuardRun guard("dump", "untyped");
  RunGuarded(&guard, this);
  // 7. The graphics library has nothing to shut down.
  ReportStage("graphics-down");
  // 8. (Already released when the lobby restarted itself.)
  mutex_.Release();
  ReportStage("mutex-closed");
  // 9.
  return false;
}

void CLobbyApp::TellPlayer(const std::string& text) {
  if (headless_) {
    std::fprintf(stderr, "%s\n", platform::GbkToUtf8(text).c_str());
    return;
  }
  controls::CQuestionBox::Ask(nullptr, "提示", text, controls::QuestionButtons::kOk,
                              controls::QuestionIcon::kWarning);
}

int CLobbyApp::ExitInstance() {
  // The scroll-bar hooks have nothing to remove.
  ReportStage("hooks-removed");
  return exitCode_;
}

void CGuardRun::Run(void* application) {
  CLobbyApp* app = static_cast<CLobbyApp*>(application);
  CLobbyDlg dlg(app->ProgramFolder());
  dlg.SetCrashGuard(this);
  dlg.SetInstanceLockRelease([app] { app->ReleaseInstanceLock(); });
  dlg.SetPlayerTeller([app](const std::string& text) { app->Tell(text); });
  app->SetMainWindow(&dlg);
  // The game programs a room starts reach the main window and the room window with copied
  // data; without the listener they would get no answer (the lobby still runs).
  platform::ipc::StartCopyDataListener();
  if (dlg.CreateDialog()) {
    app->ReportStage("opened");
    dlg.DoModal();
    app->exitCode_ = dlg.ExitCode();
  }
  CleanupGuard limit(CLobbyApp::kCleanupLimitMs);
  dlg.Destroy();
  platform::ipc::StopCopyDataListener();
  app->SetMainWindow(nullptr);
  app->ReportStage("window-destroyed");
}

}  // namespace lobby
