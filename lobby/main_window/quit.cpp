// The main window's quit and restart.
#include "base/log_thread.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/game_windows.h"
#include "lobby/popups/msgbox_pool.h"
#include "lobby/room/game_exe_channel.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

constexpr char kSaveManagerProgram[] = "Stowkeep.exe";
constexpr char kLobbyProgram[] = "Lobby.exe";

}  // namespace

void CLobbyDlg::OnQuit() {
  // 1.-2. The links close; every game is hidden and its window closed; a game program is
  // detached.
  if (CPool* registry = network_.Registry()) {
    registry->CloseLobbyClient();
    registry->CloseSignUpClient();
    for (CGameClient* game : registry->GetGameClients())
      registry->CloseGameClient(game->RoomId());
  }
  gameWindows_.CloseAll();
  if (CRoomWnd* rooms = RoomWnd(); rooms && rooms->ExeChannel())
    rooms->ExeChannel()->Detach();
  // 3.
  if (login_)
    login_->Show(platform::ShowMode::kHide);
  for (const auto& box : msgBoxPool_.Boxes())
    box->Show(platform::ShowMode::kHide);
  Show(platform::ShowMode::kHide);
  // 4.
  platform::TerminateProcessByName(kWaitScreenProgram, OnDiskFolder());
  platform::TerminateProcessByName(kSaveManagerProgram, OnDiskFolder());
  // 5.
  core_.store.KillGamePrograms();
  // 6.
  Base::CLogThread::Write(Base::CLogThread::kInfo, "CLobbyDlg::OnQuit");
  EndProcess(0);
}

void CLobbyDlg::EndProcess(int code) {
  // The modal run ends and the application closes the lobby down; the program's exit code
  // is ExitCode() (0 on a quit). (The application ends the process with that code should the
  // clean-up not finish in time.)
  platform::PostQuitMessage(code);
}

bool CLobbyDlg::StartProgram(const std::string& name) {
  return platform::StartDetachedProcess(
             platform::ResolvePath(programFolder_ + platform::StripExeSuffix(name)), {}) > 0;
}

void CLobbyDlg::RestartLobby() {
  // 1. The new lobby must be able to take the single-instance lock.
  if (releaseInstanceLock_)
    releaseInstanceLock_();
  // 2.
  platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
  // 3.
  StartProgram(kLobbyProgram);
}

}  // namespace lobby
