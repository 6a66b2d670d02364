// The main window's handling of its server links' connects and closes, the quit and the
// restart.
#include <cstdlib>

#include "base/log_thread.h"
#include "lobby/account/login_dlg.h"
#include "lobby/core/notice.h"
#include "lobby/core/open_link.h"
#include "lobby/lobby_app.h"
#include "lobby/lobby_dlg.h"
#include "lobby/panels/text_tip_dlg.h"
#include "lobby/room/game_exe_channel.h"
#include "lobby/room/room_wnd.h"
#include "net/client_pool.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "utility/files/ini_profile.h"

namespace lobby {

namespace {

constexpr char kLostConnectionText[] = "与服务器失去连接";
constexpr char kSaveManagerProgram[] = "Stowkeep.exe";
constexpr char kLobbyProgram[] = "Lobby.exe";

}  // namespace

void CLobbyDlg::OnNetEvent(int kind, const NetEventInfo& info) {
  CPool* registry = network_.Registry();
  if (!registry)
    return;
  CServerClient* client = nullptr;
  switch (kind) {
    case CLIENT_AUTH:
      client = registry->GetAuthClient();
      break;
    case CLIENT_LOBBY:
      client = registry->GetLobbyClient();
      break;
    case CLIENT_SIGNUP:
      client = registry->GetSignUpClient();
      break;
    case CLIENT_GAME:
      client = registry->GetGameClient(info.roomId);
      break;
    default:
      return;
  }
  if (!client)
    return;

  if (info.connected) {
    switch (kind) {
      case CLIENT_AUTH:
        registry->GetAuthClient()->FlushPending();
        signIn_.OnAuthConnected();
        break;
      case CLIENT_LOBBY:
        core_.requests.RequestLobbyLogin();
        break;
      case CLIENT_GAME:
        core_.requests.RequestLoginGS(info.roomId);
        break;
      case CLIENT_SIGNUP:
        core_.requests.RequestSignUpLogin();
        break;
    }
    return;
  }

  // A close.
  if (kind == CLIENT_AUTH) {
    if (!info.reconnect) {
      client->SetLink(nullptr);
      registry->RemoveAuthClient();
      if (!info.active)
        signIn_.OnAuthLinkLost();
    }
    return;
  }
  if (!info.active) {
    // 1. A link that comes back logs in again on its connect.
    if (info.reconnect)
      return;
    ShowNotice({3, 0, 0, kMsgBtnOk, kLostConnectionText});
  }
  if (info.reconnect)
    return;
  // 2. The link is gone for good: the client is forgotten (only the one whose link ended).
  client->SetLink(nullptr);
  switch (kind) {
    case CLIENT_LOBBY:
      registry->RemoveLobbyClient();
      break;
    case CLIENT_SIGNUP:
      registry->RemoveSignUpClient();
      break;
    case CLIENT_GAME:
      registry->RemoveGameClient(info.roomId);
      platform::PostMessage(Handle(), WM_LOBBY_ROOMSTATE,
                            static_cast<platform::WParam>(info.roomId), 1);
      break;
  }
}

void CLobbyDlg::OnConnectFail(int kind) {
  ShowNetworkFailure(kNetworkFailureText);
  // A failed authentication or lobby connect would leave the login waiting for good.
  if (kind == CLIENT_LOBBY || kind == CLIENT_AUTH)
    ShowLoginButton();
}

void CLobbyDlg::OnQuit() {
  // 1.-2. The links close; every game is hidden and its window closed; a game program is
  // detached.
  if (CPool* registry = network_.Registry()) {
    registry->CloseLobbyClient();
    registry->CloseSignUpClient();
    for (CGameClient* game : registry->GetGameClients())
      registry->CloseGameClient(game->RoomId());
  }
  core_.store.DestroyGameDlgs();
  if (CRoomWnd* rooms = RoomWnd(); rooms && rooms->ExeChannel())
    rooms->ExeChannel()->Detach();
  // 3.
  if (login_)
    login_->Show(platform::ShowMode::kHide);
  for (const auto& box : msgBoxPool_.Boxes())
    box->Show(platform::ShowMode::kHide);
  Show(platform::ShowMode::kHide);
  // 4.
  platform::TerminateProcessByName(kWaitScreenProgram, programFolder_);
  platform::TerminateProcessByName(kSaveManagerProgram, programFolder_);
  // 5.
  core_.store.KillGamePrograms();
  // 6.
  Base::CLogThread::Write(Base::CLogThread::kInfo, "CLobbyDlg::OnQuit");
  EndProcess(0);
}

void CLobbyDlg::EndProcess(int code) {
  // The modal run ends and the application closes the lobby down; the program's exit code
  // is 0. (The application ends the process should that clean-up not finish in time.)
  platform::PostQuitMessage(code);
}

bool CLobbyDlg::StartProgram(const std::string& name) {
  return platform::StartDetachedProcess(programFolder_ + platform::StripExeSuffix(name), {}) > 0;
}

void CLobbyDlg::RestartLobby() {
  // 1. The new lobby must be able to take the single-instance lock.
  if (CLobbyApp* app = GetLobbyApp())
    app->ReleaseInstanceLock();
  // 2.
  platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
  // 3.
  StartProgram(kLobbyProgram);
}

}  // namespace lobby
