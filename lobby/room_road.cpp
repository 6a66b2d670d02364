/*
 * Carries the player into a room and out again, and answers the room, chat and game launcher
 * interfaces on behalf of the lobby. On the way in, ConnectGameSvr gives the address to entry_,
 * which works through the host methods here to queue the connection, show the tables and send the
 * table rule; ContinueRoomEntry takes the entry further. On the way out, LeaveRoom restores the
 * windows and ForgetRoom drops what is held for the room. Windows are looked up through lobby_ at
 * the time of a call and tested for null, since they may not exist.
 */
#include "lobby/room_road.h"

#include <ctime>

#include "base/log_thread.h"
#include "lobby/account/set_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/core/caches.h"
#include "lobby/core/ui_messages.h"
#include "lobby/lobby_chat_windows.h"
#include "lobby/lobby_dlg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_module.h"
#include "lobby/room/game_recording.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/seat_click.h"
#include "lobby/room/table_wnd.h"
#include "lobby/room_wnd_host.h"
#include "net/clients.h"
#include "platform/ui/message_queue.h"
#include "utility/sound_player.h"

namespace lobby {

using Base::CLogThread;

namespace {

// Values of the room window's view mode. LeaveRoom goes back from the tables to mode 1 and from
// the matches to mode 0.
constexpr int kViewTables = 3, kViewMatches = 2;
constexpr int32_t kAskLeaveFromList = 9;      // box kind: leaving from the lobby buttons
constexpr int32_t kRoomStateLeaveNotice = 2;  // WM_LOBBY_ROOMSTATE bit: tell the room

}  // namespace

// The lobby's network object must exist already, because its Connecting() is read here.
CRoomRoad::CRoomRoad(CLobbyDlg& lobby)
    : lobby_(lobby), entry_(*this, lobby.Network().Connecting(), this) {}

void CRoomRoad::ConnectGameSvr(int32_t roomId) {
  ui_.Assert();
  // An unknown room gives an empty record, whose connect fails in the worker.
  const RoomInfo room = lobby_.Core().store.GetRoomInfo(roomId);
  entry_.ConnectGameSvr({roomId, room.roomsvrip, room.roomsvrport});
}

// The step numbers are not the running order: the windows are put back first, and ForgetRoom does
// step 1 together with 5 to 7 at the end.
void CRoomRoad::LeaveRoom(int32_t roomId) {
  ui_.Assert();
  // 2.
  if (CRoomRightWnd* panel = RoomRightPanel()) {
    // Room 0 stands for "no room"; AcceptInvite does nothing while the panel is set to it.
    panel->SetGame(0, 0);
    panel->Show(platform::ShowMode::kHide);
    if (panel->PlayerList())
      panel->PlayerList()->Clear();
    if (panel->Chat())
      panel->Chat()->Clear();
  }
  // 3.
  if (platform::web::WebView* web = lobby_.RightTopWeb())
    web->Show(platform::ShowMode::kShowNoActivate);
  // 4.
  if (CRoomWnd* rooms = lobby_.RoomWnd()) {
    if (rooms->ViewMode() == kViewTables)
      rooms->EnterGame(1, {}, {});
    else if (rooms->ViewMode() == kViewMatches)
      rooms->EnterGame(0, {}, {});
  }
  // 1., 5.-7.
  ForgetRoom(roomId);
}

// Drops the room's data as LeaveRoom does, but leaves the side panel, the web view and the room
// window as they are.
void CRoomRoad::LeaveMatchRoom(int32_t roomId) {
  ui_.Assert();
  ForgetRoom(roomId);
}

// The common end of both ways of leaving; it touches no panel, so the caller sees to those.
void CRoomRoad::ForgetRoom(int32_t roomId) {
  lobby_.Core().store.EraseRoomPlayers(roomId);
  lobby_.QueueDelayedClose(roomId, 2);
  // Out of the rooms being connected; the game window closes.
  entry_.LeaveRoom(roomId);
}

int32_t CRoomRoad::GameRoomId() {
  CRoomWnd* rooms = lobby_.RoomWnd();
  // IsInGame is true only when there is a room window, so `rooms` is not null once it has passed.
  // The result is 0 when no table view is up.
  CRoomWnd2D* view = IsInGame() && rooms->Tables() ? rooms->Tables()->View2D() : nullptr;
  return view ? view->RoomId() : 0;
}

CRoomRightWnd* CRoomRoad::RoomRightPanel() {
  CLobbyChatWindows* chat = lobby_.ChatWindows();
  return chat ? chat->RoomRightWnd() : nullptr;
}

// ---- the main window's messages, boxes and buttons ----

void CRoomRoad::StandUpFromGame(int32_t roomId) {
  ui_.Assert();
  SeatRequest standUp;
  // Standing up is a sit-down request for table -1 and seat -1.
  standUp.table = standUp.seat = -1;
  lobby_.Core().requests.RequestSitDown(roomId, standUp);
  // The game is hidden here, not closed: its dialog stays in the store and can be found again.
  if (IGameDlg* dlg = lobby_.Core().store.FindGameDlg(roomId)) {
    dlg->Hide();
    if (IGameWnd* game = dlg->GameObject())
      game->Show(false);
  }
  if (IsSoundRunning())
    FreeSoundGroup(roomId);
}

void CRoomRoad::AcceptInvite(int32_t table) {
  ui_.Assert();
  // The room the side panel is set to.
  CRoomRightWnd* panel = RoomRightPanel();
  const int32_t roomId = panel ? panel->RoomId() : 0;
  if (roomId == 0)
    return;
  // The checks run in this order so that an invitation to the table the player already has is
  // ignored silently, even during play; only one to another table brings the notice.
  const UserInfo own = lobby_.Core().store.GetRoomPlayer(roomId, lobby_.Session().Key());
  if (own.gameInfo.value[PlayerGameInfo::kTable] == table)
    return;
  if (IsPlayingState(own.gameInfo.value[PlayerGameInfo::kState])) {
    lobby_.ShowNotice({kNoticePlain, 0, 2, kMsgBtnOk, "您正在游戏中，不能接受邀请"});
    return;
  }
  lobby_.Core().requests.RequestAcceptInvite(roomId, table);
}

void CRoomRoad::BackToGameList() {
  ui_.Assert();
  // 1.
  lobby_.ShowSubWnd(SubWindow::kRoom);
  // 2.
  const int32_t roomId = GameRoomId();
  // No tables on display means there is no room to leave, so only the list's back button is
  // pressed.
  if (roomId == 0) {
    PressRoomListBack();  // 5.
    return;
  }
  // 3.
  const UserInfo own = lobby_.Core().store.GetRoomPlayer(roomId, lobby_.Session().Key());
  const bool playing = IsPlayingState(own.gameInfo.value[PlayerGameInfo::kState]);
  // 4.
  std::string question;
  // The game's own question comes first. If it leaves the text empty, a playing player gets the
  // longer default; without a game dialog he gets the shorter one. A player who is not playing and
  // has no tip from the game is not asked.
  if (IGameDlg* dlg = lobby_.Core().store.FindGameDlg(roomId)) {
    if (IGameWnd* game = dlg->GameObject())
      game->GetLeaveTip(question);
    if (question.empty() && playing)
      question = "您正在游戏，确定离开？\n离开游戏可能承担较多损失";
  } else if (playing) {
    question = "您正在游戏，确定离开？";
  }
  if (!question.empty()) {
    // The box carries its kind and the room number, so that its answer can be matched to this
    // room. Neither the leave message nor the back press below happens in this call.
    lobby_.ShowNotice({kAskLeaveFromList, roomId, 0, kMsgBtnOk | kMsgBtnCancel, question});
    return;
  }
  // Posted rather than sent, so the room is dealt with from the main window's message queue and
  // not inside this call.
  platform::PostMessage(lobby_.Handle(), WM_LOBBY_ROOMSTATE, static_cast<platform::WParam>(roomId),
                        kRoomStateLeaveNotice);
  PressRoomListBack();
}

void CRoomRoad::OpenGame(int32_t classId) {
  ui_.Assert();
  // Only the table view blocks a new game; the refusal comes before any panel is switched.
  if (IsInGame()) {
    lobby_.ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, "请先退出房间再试"});
    return;
  }
  // Without a room window every content panel is hidden all the same.
  lobby_.ShowSubWnd(SubWindow::kRoom);
  if (CRoomWnd* rooms = lobby_.RoomWnd())
    platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, static_cast<platform::WParam>(classId),
                          0);
}

// Goes through the list's own click handler, so the result is the same as when the player presses
// the button.
void CRoomRoad::PressRoomListBack() {
  if (CRoomWnd* rooms = lobby_.RoomWnd(); rooms && rooms->RoomList())
    rooms->RoomList()->OnBtnClick(CRoomShowWnd::kBtnBack);
}

void CRoomRoad::BackToGames() {
  if (CRoomWnd* rooms = lobby_.RoomWnd())
    rooms->OnBackToGames();
}

// ---- IRoomView ----

void CRoomRoad::ContinueRoomEntry(int32_t roomId) {
  ui_.Assert();
  entry_.EnterRoom(roomId);
}

void CRoomRoad::StartRoomGame(int32_t roomId) {
  lobby_.GameWindows().StartGame(roomId);
}

bool CRoomRoad::IsInGame() {
  // Games that run as their own program are not attached to the room window.
  CRoomWnd* rooms = lobby_.RoomWnd();
  // The match view does not count as being in a game.
  return rooms && rooms->ViewMode() == kViewTables;
}

void CRoomRoad::SyncTableSettings(bool vipActive) {
  CRoomWnd* rooms = lobby_.RoomWnd();
  CRoomSetDlg* dialog = rooms && rooms->Tables() ? rooms->Tables()->SettingsDlg() : nullptr;
  if (!dialog)
    return;
  // The order matters: the VIP state is set, then the stored settings are loaded, and only then is
  // the password read. RulePassword gives the edit's text only with VIP on and the box ticked; in
  // any other case an empty text is kept.
  dialog->EnablePassword(vipActive);
  dialog->LoadSettings();
  // The rule carries the password only while the player may use it.
  lobby_.Settings().KeepTablePassword(dialog->Form().RulePassword());
}

void CRoomRoad::SetSeatStatus(int32_t roomId, int32_t table, int32_t seat, int32_t status) {
  CRoomWnd* rooms = lobby_.RoomWnd();
  CRoomWnd2D* view = rooms && rooms->Tables() ? rooms->Tables()->View2D() : nullptr;
  // A status for a room other than the one on display is ignored. The model takes the status
  // first, unlike this method, and the table is drawn again only when the model returns true.
  if (view && view->RoomId() == roomId && view->Model().SetSeatStatus(status, table, seat))
    view->DrawTable(table);
}

bool CRoomRoad::IsTableLocked(int32_t roomId, int32_t table) {
  CRoomWnd* rooms = lobby_.RoomWnd();
  CRoomWnd2D* view = rooms && rooms->Tables() ? rooms->Tables()->View2D() : nullptr;
  // False also covers a room that is not on display, so it does not prove that the table is open.
  return view && view->RoomId() == roomId && view->Model().IsTableLocked(table);
}

bool CRoomRoad::IsSoundRunning() {
  return lobby_.Settings().SoundPlayerRuns();
}

void CRoomRoad::FreeSoundGroup(int32_t roomId) {
  Sound_FreeGroup(roomId);
}

int CRoomRoad::RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) {
  return lobby_.GameWindows().RunGameMsgBox(roomId, buttons, text);
}

bool CRoomRoad::AutosaveChecked() {
  CSetWnd* page = lobby_.Settings().Page();
  // Without a settings page the answer is no, and nothing is saved automatically on the strength
  // of it.
  return page && page->Boxes()->IsChecked(kSetCheckAutosave);
}

void CRoomRoad::SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                              const std::vector<SaveGamePlayer>& players) {
  // The caller's record is const, so the version is filled in on a copy.
  game::RecordingInfo full = info;
  full.version = lobby_.Core().store.Version();
  // The folder is read from the signed-in account's settings file at each save, so a changed path
  // takes effect with the next recording.
  const std::string folder =
      UserSettings::ReadSetOptions(
          UserSettings::FilePath(lobby_.ProgramFolder(), lobby_.Session().account))
          .savePath;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The namespace has to be written out: inside this class the bare name means this method. An
  // empty path reports failure, which goes to the log and not to the player.
  const std::string path = game::SaveRecording(folder, full, data, players, local);
  if (path.empty())
    CLogThread::Write(CLogThread::kWarning, "the game recording could not be written");
  else
    CLogThread::Writef(CLogThread::kInfo, "game recording written: %s", path.c_str());
}

void CRoomRoad::SendExeGameGold(const PlayerValue& values) {
  ui_.Assert();
  CRoomWnd* rooms = lobby_.RoomWnd();
  // The gold is sent only while a game program's window is connected to the channel; otherwise the
  // value is dropped.
  if (rooms && rooms->ExeChannel() && rooms->ExeChannel()->Partner() != platform::kNoWindow)
    rooms->ExeChannel()->SendGold(values.value[PlayerValue::kGold]);
}

bool CRoomRoad::RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) {
  ui_.Assert();
  return lobby_.GamePrograms().RelayToProgram(roomId, msg);
}

// ---- IRoomEntryHost ----

void CRoomRoad::Log(const std::string& line) {
  CLogThread::Write(CLogThread::kInfo, line.c_str());
}

void CRoomRoad::ShowWaitScreen(const std::string& text) {
  lobby_.ShowWaitScreen(true, text);
}

bool CRoomRoad::HasConnectWorker() {
  // A null connector means there is no worker to take a queued connection.
  return lobby_.Network().Connector() != nullptr;
}

void CRoomRoad::QueueGameConnect(const std::string& host, int32_t port, int32_t roomId) {
  lobby_.Network().Connect(CLIENT_GAME, host, port, roomId);
}

void CRoomRoad::ShowNotice(const std::string& text) {
  lobby_.ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, text});
}

// The counterpart of LeaveRoom's window steps: the web view is hidden, the side panel is set to
// the room, and the room window changes to its tables.
void CRoomRoad::ShowTables(int32_t roomId) {
  // 2. The lobby's web view gives way to the room.
  if (platform::web::WebView* web = lobby_.RightTopWeb())
    web->Show(platform::ShowMode::kHide);
  const RoomInfo room = lobby_.Core().store.GetRoomInfo(roomId);
  // 3.
  if (CRoomRightWnd* panel = RoomRightPanel()) {
    // The panel is set to the room before the welcome text is added to its chat.
    panel->SetGame(roomId, room.gameid);
    panel->Show(platform::ShowMode::kShowNoActivate);
    if (panel->Chat())
      panel->Chat()->AppendText(room.welcome, GetChatColor(0));
  }
  // 4.
  if (CRoomWnd* rooms = lobby_.RoomWnd())
    rooms->EnterGame(kViewTables, RoomRecordOf(room), {});
}

const TableRule& CRoomRoad::KeptTableRule() {
  return lobby_.Settings().StoredRule();
}

void CRoomRoad::SendTableRule(int32_t roomId, const TableRule& rule) {
  lobby_.Core().requests.RequestTableSetting(roomId, rule);
}

void CRoomRoad::RequestGetData(int32_t roomId, int32_t value) {
  lobby_.Core().requests.RequestGetDate(roomId, value);
}

void CRoomRoad::CloseRoom(int32_t roomId) {
  // Posted, so the room is still there when this returns. The value 1 lacks the
  // kRoomStateLeaveNotice bit, unlike the message from BackToGameList.
  platform::PostMessage(lobby_.Handle(), WM_LOBBY_ROOMSTATE, static_cast<platform::WParam>(roomId),
                        1);
}

// ---- chat::IChatRoomWindows ----

std::vector<chat::IChatGameDlg*> CRoomRoad::GameDlgs() {
  std::vector<chat::IChatGameDlg*> out;
  // Dialogs that do not implement the chat interface are left out. The pointers are borrowed, so
  // they should not be kept beyond the dialogs' lives.
  for (IGameDlg* dlg : lobby_.Core().store.GetGameDlgs())
    if (auto* game = dynamic_cast<chat::IChatGameDlg*>(dlg))
      out.push_back(game);
  return out;
}

chat::IChatGameDlg* CRoomRoad::FindGameDlg(int32_t roomId) {
  // A dynamic_cast of null gives null, so an unknown room and a dialog without chat look the same
  // to the caller.
  return dynamic_cast<chat::IChatGameDlg*>(lobby_.Core().store.FindGameDlg(roomId));
}

// ---- IGameLauncher ----

void CRoomRoad::Open(int32_t roomId) {
  // Takes the same path as StartRoomGame, so both ways of starting a game behave alike.
  lobby_.GameWindows().StartGame(roomId);
}

void CRoomRoad::Close(int32_t roomId) {
  lobby_.Core().store.CloseRoomGame(roomId);
}

}  // namespace lobby
