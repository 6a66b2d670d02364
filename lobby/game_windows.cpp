/*
 * Opens the game windows and carries out what they ask of the lobby. StartGame builds a window,
 * gives it to the store, initialises it and loads the game module into it; the window gets this
 * object and calls back through it. Those calls are mostly handed on to the request layer, with
 * the session supplying who the player is, or shown as notices by the main window. The store owns
 * the game windows, so they are looked up by room id and no pointer to them is kept here.
 */
#include "lobby/game_windows.h"

#include <memory>
#include <vector>

#include "lobby/core/caches.h"
#include "lobby/core/ui_messages.h"
#include "lobby/lobby_dlg.h"
#include "lobby/panels/bag_view.h"
#include "lobby/panels/msgbox.h"
#include "lobby/room/game_dlg.h"
#include "platform/ui/message_queue.h"
#include "utility/sound_player.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr int32_t kGameBoxFace = 1;
constexpr char kGameWindowFailed[] = "游戏加载失败！";

}  // namespace

// The steps depend on each other: the store must own the window before Init, and the game module
// is loaded only into an initialised window. This method itself takes the wait screen down only
// when Init fails.
void CGameWindows::StartGame(int32_t roomId) {
  ui_.Assert();
  // 1.-2.
  lobby_.ShowWaitScreen(true, "正在启动游戏，请稍候");
  const RoomInfo room = lobby_.Core().store.GetRoomInfo(roomId);
  // 3.-4. The window enters the map before it is built, as the game may look it up.
  std::unique_ptr<game::CGameDlg> owned =
      makeDlg_ ? makeDlg_(roomId, *this) : std::make_unique<game::CGameDlg>(roomId, *this);
  // The plain pointer stays usable after the move, as the object itself does not move; the store
  // decides from here on how long it lives.
  game::CGameDlg* dlg = owned.get();
  lobby_.Core().store.AddGameDlg(roomId, std::move(owned));
  // 5.
  const std::string folder = lobby_.ProgramFolder() + "games/" + room.gamekey + "/";
  // The user's settings file is found by account, so the session must already hold the account
  // here.
  const std::string cutPath =
      UserSettings::ReadSetOptions(
          UserSettings::FilePath(lobby_.ProgramFolder(), lobby_.Session().account))
          .cutPath;
  if (!dlg->Init(folder + "dlg/", room.roomtype, lobby_.SkinRoot(), cutPath)) {
    // The store owns the window, so dlg must not be touched after this call.
    lobby_.Core().store.CloseRoomGame(roomId);
    EndWaitScreen();
    ShowNotice(kGameWindowFailed);
    return;
  }
  dlg->CenterOn(&lobby_);
  // 6.
  dlg->LoadGame(room, GetGameDll(room.gamekey), lobby_.Session().Key());
  // 7.
  dlg->SetTitle(FormatString("%s - %s", room.gamename.c_str(), room.roomname.c_str()));
  // 8.
  if (room.roomtype == 0) {
    // Room type 0 has no table to choose: the player gets seat 0 at once and the game is shown.
    // GameObject() is null when there is no game to show.
    if (IGameWnd* game = dlg->GameObject()) {
      game->SetSeat(0, 0, 0);
      game->Show(true);
      dlg->ShowGameWindow();
    }
  }
}

int CGameWindows::RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) {
  // The store hands out the interface, while the box needs the concrete window as its parent. No
  // window for the room, or one of another class, gives -1 instead of a button.
  auto* dlg = dynamic_cast<game::CGameDlg*>(lobby_.Core().store.FindGameDlg(roomId));
  if (!dlg)
    return -1;
  CModelMsgBoxDlg box(dlg);
  box.SetContent(lobby_.SkinRoot() + "msgbox/", kGameBoxFace, buttons, text);
  return box.DoModal();
}

const RoomInfo* CGameWindows::CurrentRoom(int32_t roomId) {
  if (!lobby_.Core().store.HasRoomInfo(roomId))
    return nullptr;
  // One buffer serves all rooms: the next successful call overwrites what an earlier pointer
  // shows, so callers copy what they need at once, as CGameProgramPort::RoomTypeAndState does.
  current_ = lobby_.Core().store.GetRoomInfo(roomId);
  return &current_;
}

void CGameWindows::EndWaitScreen() {
  lobby_.ShowWaitScreen(false, {});
}

void CGameWindows::RequestGameLoaded(int32_t roomId) {
  lobby_.Core().requests.RequestLeaveRoom(roomId);
}

void CGameWindows::RequestTableOper(int32_t roomId) {
  lobby_.Core().requests.RequestTableOper(roomId);
}

void CGameWindows::RequestGameMsg(int32_t roomId, int32_t length, const void* data) {
  lobby_.Core().requests.RequestGameMsg(roomId, length, data);
}

void CGameWindows::RequestSitDown(int32_t roomId, int32_t table, int32_t seat) {
  SeatRequest request;
  request.table = table;
  request.seat = seat;
  lobby_.Core().requests.RequestSitDown(roomId, request);
}

void CGameWindows::PostRoomState(int32_t roomId, int32_t state) {
  // Posted, not sent: the caller goes on at once and the main window takes the state up from its
  // message queue.
  platform::PostMessage(lobby_.Handle(), WM_LOBBY_ROOMSTATE, static_cast<platform::WParam>(roomId),
                        static_cast<platform::LParam>(state));
}

void CGameWindows::RequestBuyItem(int32_t item, int32_t quantity) {
  lobby_.Core().requests.RequestBuyItem(item, static_cast<int16_t>(quantity), 0, 0);
}

void CGameWindows::NotifyLobbyRoom(int32_t roomId) {
  lobby_.Core().requests.RequestNotifyLobbyRoom(roomId);
}

void CGameWindows::RequestChatMsg(int32_t roomId, int32_t kind, int32_t number,
                                  const std::string& text) {
  const CSession& s = lobby_.Session();
  lobby_.Core().requests.RequestChatMsg(roomId, kind, s.Nickname(), number, text, s.areaId,
                                        s.userId, 0, 0);
}

void CGameWindows::RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t keyLow,
                                      int32_t keyHigh) {
  // The halves change places here: the caller names the low one first, the request takes the high
  // one (the area id) first.
  lobby_.Core().requests.RequestRoomUseProp(roomId, propId, keyHigh, keyLow, 0);
}

void CGameWindows::AskLeave(int32_t roomId, int32_t kind, const std::string& text) {
  lobby_.ShowNotice({kind, roomId, 0, kMsgBtnOk | kMsgBtnCancel, text});
}

void CGameWindows::ShowNotice(const std::string& text) {
  lobby_.ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, text});
}

std::optional<int32_t> CGameWindows::BagPropCount(int32_t propId) {
  IBagView* bag = lobby_.Core().views.bag;
  // Without a bag view the count is unknown, which the empty optional keeps apart from a count of
  // 0.
  if (!bag)
    return std::nullopt;
  return bag->PropCount(propId);
}

UserInfo CGameWindows::LocalPlayer(int32_t roomId) {
  return lobby_.Core().store.GetRoomPlayer(roomId, lobby_.Session().Key());
}

bool CGameWindows::SmallLayout() {
  return lobby_.Layout().smallLayout;
}

bool CGameWindows::PlaySoundFile(const std::string& path) {
  // False tells the caller that nothing was played because the sound player is not running; the
  // two group methods below keep the same rule.
  if (!lobby_.Settings().SoundPlayerRuns())
    return false;
  Sound_PlayFile(path);
  return true;
}

bool CGameWindows::PlaySoundGroup(int32_t groupId, const std::list<std::string>& paths) {
  if (!lobby_.Settings().SoundPlayerRuns())
    return false;
  Sound_PlayRandom(groupId, std::vector<std::string>(paths.begin(), paths.end()));
  return true;
}

bool CGameWindows::FreeSoundGroup(int32_t groupId) {
  if (!lobby_.Settings().SoundPlayerRuns())
    return false;
  Sound_FreeGroup(groupId);
  return true;
}

}  // namespace lobby
