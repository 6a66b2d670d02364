#include "lobby/lobby_app.h"

#include "lobby/guard_run.h"
#include "lobby/lobby_dlg.h"

namespace lobby {

CLobbyApp::CLobbyApp(std::string programFolder) : programFolder_(std::move(programFolder)) {}

CLobbyApp::~CLobbyApp() = default;

bool CLobbyApp::InitInstance() {
  // 1. One lobby per user: a second one ends silently.
  if (!mutex_.Acquire(kLobbyMutexName))
    return false;
  // 2.-5. Common controls, rich edit, the shell manager, the scroll-bar hooks and the
  // graphics library need no start-up here: the platform layer provides them.
  // 6. The main window, guarded.
  CGuardRun guard("dump", "untyped");
  RunGuarded(&guard, this);
  // 7. The graphics library has nothing to shut down.
  ReportStage("graphics-down");
  // 8.
  mutex_.Release();
  ReportStage("mutex-closed");
  // 9.
  return false;
}

int CLobbyApp::ExitInstance() {
  // The scroll-bar hooks have nothing to remove.
  ReportStage("hooks-removed");
  return 0;
}

void CGuardRun::Run(void* application) {
  CLobbyApp* app = static_cast<CLobbyApp*>(application);
  CLobbyDlg dlg(app->ProgramFolder());
  dlg.SetCrashGuard(this);
  app->SetMainWindow(&dlg);
  if (dlg.CreateDialog()) {
    app->ReportStage("opened");
    dlg.DoModal();
  }
  dlg.Destroy();
  app->SetMainWindow(nullptr);
  app->ReportStage("window-destroyed");
}

}  // namespace lobby
