/*
 * Takes the player into a room and out again, and gives the entry steps, the room's handlers and
 * the chat their way to the lobby's windows. A connect reads the server's address from the store
 * and hands it to entry_, which calls back into this class for the wait screen, the tables and the
 * start of the game. A leave resets the views, then forgets the players, queues the close of the
 * link and ends the entry. The windows may not be made yet, so they are fetched from the host on
 * each call and tested before use. Leaves asked for from here are posted to the main window, not
 * run on the spot.
 */
#include "lobby/play/room_road.h"

#include <cstring>
#include <ctime>

#include "base/log_thread.h"
#include "games/sdk/game_module.h"
#include "games/sdk/game_recording.h"
#include "lobby/account/user_settings.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/core/caches.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/ui_messages.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/game_program_port.h"
#include "lobby/play/game_windows.h"
#include "lobby/play/play_host.h"
#include "lobby/play/store_records.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/seat_click.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "net/clients.h"
#include "platform/ui/message_queue.h"
#include "utility/sound_player.h"

namespace lobby {

using Base::CLogThread;

namespace {

// The two room views a leave has to undo: LeaveRoom takes 3 back to 1 and 2 back to 0.
constexpr int kViewTables = 3, kViewMatches = 2;
constexpr int32_t kAskLeaveFromList = 9;      // box kind: leaving from the lobby buttons
constexpr int32_t kRoomStateLeaveNotice = 2;  // WM_LOBBY_ROOMSTATE bit: tell the room

}  // namespace

// The network must exist by now, because its set of rooms being connected is handed on here. The
// entry gets this object twice, as its host and as its game launcher, so the games it opens,
// starts and closes arrive in Open, Start and Close at the end.
CRoomRoad::CRoomRoad(IPlayHost& host, CGameWindows& games, CGameProgramPort& programs)
    : host_(host),
      games_(games),
      programs_(programs),
      entry_(*this, host.Network().Connecting(), this) {}

void CRoomRoad::ConnectGameSvr(int32_t roomId) {
  ui_.Assert();
  // An unknown room gives an empty record, whose connect fails in the worker.
  const RoomInfo room = host_.Core().store.GetRoomInfo(roomId);
  entry_.ConnectGameSvr({roomId, room.roomsvrip, room.roomsvrport});
}

void CRoomRoad::ConnectMatchSvr(int32_t roomId) {
  ui_.Assert();
  const RoomInfo room = host_.Core().store.GetRoomInfo(roomId);
  CLogThread::Writef(CLogThread::kInfo,
                     "CLobbyDlg::ConnectMatchSvr roomid = %d, ip = %s, port = %d", roomId,
                     room.roomsvrip.c_str(), room.roomsvrport);
  // Match rooms do not pass through entry_, so the worker is tested here. Without one the request
  // ends with the log line.
  if (HasConnectWorker())
    host_.Network().Connect(CONNECT_MATCHROOM, room.roomsvrip, room.roomsvrport, roomId);
}

void CRoomRoad::EraseConnecting(int32_t roomId) {
  host_.Network().EraseConnecting(roomId);
}

void CRoomRoad::LeaveRoom(int32_t roomId) {
  ui_.Assert();
  // 2.
  if (CRoomRightWnd* panel = host_.RoomRightPanel()) {
    // Room 0 detaches the panel: AcceptInvite takes its room from there and does nothing when it
    // finds 0.
    panel->SetGame(0, 0);
    panel->Show(platform::ShowMode::kHide);
    if (panel->PlayerList())
      panel->PlayerList()->Clear();
    if (panel->Chat())
      panel->Chat()->Clear();
  }
  // 3.
  if (platform::web::WebView* web = host_.RightTopWeb())
    web->Show(platform::ShowMode::kShowNoActivate);
  // 4.
  if (CRoomWnd* rooms = host_.RoomWnd()) {
    // The first argument is the view to go to, and the empty records carry no room. In any other
    // view the room window stays as it is.
    if (rooms->ViewMode() == kViewTables)
      rooms->EnterGame(1, {}, {});
    else if (rooms->ViewMode() == kViewMatches)
      rooms->EnterGame(0, {}, {});
  }
  // 1., 5.-7.
  ForgetRoom(roomId);
}

// Runs the shared steps alone: the side panel, the web view and the room window are left
// untouched.
void CRoomRoad::LeaveMatchRoom(int32_t roomId) {
  ui_.Assert();
  ForgetRoom(roomId);
}

void CRoomRoad::ForgetRoom(int32_t roomId) {
  host_.Core().store.EraseRoomPlayers(roomId);
  // The players are gone from the store at once, while the link stays open for two more timer
  // ticks. Handlers that run in between must cope with a room that has no players.
  host_.QueueDelayedClose(roomId, 2);
  // Out of the rooms being connected; the game window closes.
  entry_.LeaveRoom(roomId);
}

int32_t CRoomRoad::GameRoomId() {
  CRoomWnd* rooms = host_.RoomWnd();
  // IsInGame is true only with a room window, so rooms needs no test of its own here. It is also
  // true for an attached game program, so the table view may still be missing, which gives room 0.
  CRoomWnd2D* view = IsInGame() && rooms->Tables() ? rooms->Tables()->View2D() : nullptr;
  return view ? view->RoomId() : 0;
}

void CRoomRoad::OnTablesWaitOver() {
  ui_.Assert();
  entry_.OnTablesWaitOver();
}

// ---- the main window's messages, boxes and buttons ----

void CRoomRoad::StandUpFromGame(int32_t roomId) {
  ui_.Assert();
  SeatRequest standUp;
  // Table and seat -1 name no place at all, which is how the request says that the player stands
  // up.
  standUp.table = standUp.seat = -1;
  host_.Core().requests.RequestSitDown(roomId, standUp);
  // The window is hidden, not closed: the player is still in the room, and the store keeps the
  // window for the next time he sits down.
  if (IGameDlg* dlg = host_.Core().store.FindGameDlg(roomId)) {
    dlg->Hide();
    if (IGameWnd* game = dlg->GameObject())
      game->Show(false);
  }
  // A room's sounds are grouped under its room id, so the id alone is enough to release them.
  if (IsSoundRunning())
    FreeSoundGroup(roomId);
}

void CRoomRoad::AcceptInvite(int32_t table) {
  ui_.Assert();
  // The room the side panel is set to.
  CRoomRightWnd* panel = host_.RoomRightPanel();
  const int32_t roomId = panel ? panel->RoomId() : 0;
  if (roomId == 0)
    return;
  const UserInfo own = host_.Core().store.GetRoomPlayer(roomId, host_.Core().session.Key());
  // An invite to the table he already sits at is dropped before the playing test. A player in a
  // game at table 5 therefore gets no notice for table 5, but he does get one for table 6.
  if (own.gameInfo.value[PlayerGameInfo::kTable] == table)
    return;
  if (IsPlayingState(own.gameInfo.value[PlayerGameInfo::kState])) {
    host_.Main().ShowNotice({kNoticePlain, 0, 2, kMsgBtnOk, "您正在游戏中，不能接受邀请"});
    return;
  }
  host_.Core().requests.RequestAcceptInvite(roomId, table);
}

void CRoomRoad::BackToGameList() {
  ui_.Assert();
  // 1.
  host_.ShowRoomPanel();
  // 2.
  const int32_t roomId = GameRoomId();
  // Without a table room there is nothing to leave and nobody to ask, so only the list's Back is
  // pressed.
  if (roomId == 0) {
    PressRoomListBack();  // 5.
    return;
  }
  // 3.
  const UserInfo own = host_.Core().store.GetRoomPlayer(roomId, host_.Core().session.Key());
  const bool playing = IsPlayingState(own.gameInfo.value[PlayerGameInfo::kState]);
  // 4.
  std::string question;
  // The game's own tip comes first, and it is asked for even when the player is not playing. The
  // general warning fills in only when the tip is empty and he plays. Without a game window, which
  // the room may still owe, the shorter question is used. An empty question at the end means he
  // may leave unasked.
  if (IGameDlg* dlg = host_.Core().store.FindGameDlg(roomId)) {
    if (IGameWnd* game = dlg->GameObject())
      game->GetLeaveTip(question);
    if (question.empty() && playing)
      question = "您正在游戏，确定离开？\n离开游戏可能承担较多损失";
  } else if (playing) {
    question = "您正在游戏，确定离开？";
  }
  if (!question.empty()) {
    // The call ends here and nothing has been left yet. The notice carries the box kind and the
    // room id, so that its answer can go on with the right room.
    host_.Main().ShowNotice({kAskLeaveFromList, roomId, 0, kMsgBtnOk | kMsgBtnCancel, question});
    return;
  }
  // Posted, so the leave runs after this handler has returned. The Back step below is either done
  // before it or queued behind it.
  platform::PostMessage(host_.Window().Handle(), WM_LOBBY_ROOMSTATE,
                        static_cast<platform::WParam>(roomId), kRoomStateLeaveNotice);
  PressRoomListBack();
}

void CRoomRoad::OpenGame(int32_t classId) {
  ui_.Assert();
  if (IsInGame()) {
    host_.Main().ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, "请先退出房间再试"});
    return;
  }
  // Without a room window every content panel is hidden all the same.
  host_.ShowRoomPanel();
  // Posted too, so the class opens after this call has returned, with the room panel already
  // switched in.
  if (CRoomWnd* rooms = host_.RoomWnd())
    platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, static_cast<platform::WParam>(classId),
                          0);
}

void CRoomRoad::PressRoomListBack() {
  CRoomWnd* rooms = host_.RoomWnd();
  if (!rooms)
    return;
  // A room reached by a quick join, an invite or a match never made the list; making it only
  // to press its Back would build its pictures for nothing.
  if (CRoomShowWnd* list = rooms->MadeRoomList())
    list->OnBtnClick(CRoomShowWnd::kBtnBack);
  else
    platform::PostMessage(rooms->Handle(), WM_BACK_TO_GAMES);
}

// Goes back at once, whereas PressRoomListBack posts a message when the list was never made.
void CRoomRoad::BackToGames() {
  if (CRoomWnd* rooms = host_.RoomWnd())
    rooms->OnBackToGames();
}

// ---- IRoomView ----

void CRoomRoad::ContinueRoomEntry(int32_t roomId) {
  ui_.Assert();
  entry_.EnterRoom(roomId);
}

// Goes straight to the start with its wait screen, unlike Open, which only notes that the room
// owes its game.
void CRoomRoad::StartRoomGame(int32_t roomId) {
  games_.StartGame(roomId);
}

void CRoomRoad::BuildOwedGameDlg(int32_t roomId) {
  games_.NeedGame(roomId);
}

bool CRoomRoad::OwesGameDlg(int32_t roomId) {
  return games_.OwesGame(roomId);
}

void CRoomRoad::OnTablesListed(int32_t roomId) {
  ui_.Assert();
  entry_.OnTablesListed(roomId);
}

bool CRoomRoad::IsInGame() {
  // At a room's tables, or with a game program attached to the room window.
  CRoomWnd* rooms = host_.RoomWnd();
  return rooms && (rooms->ViewMode() == kViewTables || rooms->HasExeGame());
}

void CRoomRoad::UpdatePlayerRow(int32_t roomId, const UserInfo& player) {
  CRoomRightWnd* panel = host_.RoomRightPanel();
  controls::CPlayerListWnd* list = panel ? panel->PlayerList() : nullptr;
  if (!list)
    return;
  // Rooms of type 2 list everyone; rooms of types 1 and 3 the player himself and those in
  // states 2 to 4 only.
  const int32_t roomType = host_.Core().store.GetRoomInfo(roomId).roomtype;
  const int32_t state = player.gameInfo.value[PlayerGameInfo::kState];
  const bool own = CSession::MakeKey(player.areaId, player.userId) == host_.Core().session.Key();
  // In a room of type 1, another player in state 3 is listed and one in state 1 is skipped, while
  // the player himself is listed in either state. A room of type 0 lists nobody. Skipping adds no
  // row and takes none away; removal is left to RemovePlayerRow.
  if (roomType != 2 && !((roomType == 1 || roomType == 3) && (own || (state >= 2 && state <= 4))))
    return;
  // The nickname sits in a fixed array that may be full without a closing zero, so its length is
  // bounded by the array's size. The texts are the VIP level, the name and the gold, in that
  // order.
  list->AddPlayer(controls::MakePlayerKey(player.areaId, player.userId),
                  player.gameInfo.value[PlayerGameInfo::kTable], true,
                  {std::to_string(player.value[UserInfo::kVipLevel]),
                   std::string(player.nickname, strnlen(player.nickname, sizeof player.nickname)),
                   std::to_string(player.value[UserInfo::kGold])});
}

void CRoomRoad::RemovePlayerRow(int32_t roomId, const UserInfo& player) {
  CRoomRightWnd* panel = host_.RoomRightPanel();
  // The key must be built the same way as in UpdatePlayerRow, or the row would not be found.
  if (panel && panel->PlayerList())
    panel->PlayerList()->RemovePlayer(controls::MakePlayerKey(player.areaId, player.userId));
}

void CRoomRoad::SyncTableSettings(bool vipActive) {
  CRoomWnd* rooms = host_.RoomWnd();
  CRoomSetDlg* dialog = rooms && rooms->Tables() ? rooms->Tables()->SettingsDlg() : nullptr;
  if (!dialog)
    return;
  // The order matters: the password field is switched first, then the settings are loaded, and
  // only then is the form read. Reading it before the load would keep the password of the earlier
  // settings.
  dialog->EnablePassword(vipActive);
  dialog->LoadSettings();
  // The rule carries the password only while the player may use it.
  host_.KeepTablePassword(dialog->Form().RulePassword());
}

void CRoomRoad::SetSeatStatus(int32_t roomId, int32_t table, int32_t seat, int32_t status) {
  CRoomWnd* rooms = host_.RoomWnd();
  CRoomWnd2D* view = rooms && rooms->Tables() ? rooms->Tables()->View2D() : nullptr;
  // The room id is compared because an update may be for a room other than the one on the screen,
  // whose tables must not change. The model takes the status before the table and seat, and the
  // table is redrawn only when the model returns true.
  if (view && view->RoomId() == roomId && view->Model().SetSeatStatus(status, table, seat))
    view->DrawTable(table);
}

bool CRoomRoad::IsTableLocked(int32_t roomId, int32_t table) {
  CRoomWnd* rooms = host_.RoomWnd();
  CRoomWnd2D* view = rooms && rooms->Tables() ? rooms->Tables()->View2D() : nullptr;
  // Only the room on the screen can be answered for. For any other room, or without a table view,
  // the answer is false, so false does not prove that the table is open.
  return view && view->RoomId() == roomId && view->Model().IsTableLocked(table);
}

bool CRoomRoad::IsSoundRunning() {
  return host_.SoundPlayerRuns();
}

void CRoomRoad::FreeSoundGroup(int32_t roomId) {
  Sound_FreeGroup(roomId);
}

int CRoomRoad::RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) {
  return games_.RunGameMsgBox(roomId, buttons, text);
}

bool CRoomRoad::AutosaveChecked() {
  return host_.AutosaveChecked();
}

void CRoomRoad::SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                              const std::vector<SaveGamePlayer>& players) {
  // The caller's record is const, so a copy is stamped with the store's version before it is
  // written.
  game::RecordingInfo full = info;
  full.version = host_.Core().store.Version();
  // The folder is read from the account's settings file at each save, so a newly saved choice
  // counts from the next recording on.
  const std::string folder =
      UserSettings::ReadSetOptions(
          UserSettings::FilePath(host_.ProgramFolder(), host_.Core().session.account))
          .savePath;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string path = game::SaveRecording(folder, full, data, players, local);
  // An empty path is the sign of a failed write. It is only logged; the player sees no box.
  if (path.empty())
    CLogThread::Write(CLogThread::kWarning, "the game recording could not be written");
  else
    CLogThread::Writef(CLogThread::kInfo, "game recording written: %s", path.c_str());
}

void CRoomRoad::SendExeGameGold(const PlayerValue& values) {
  ui_.Assert();
  CRoomWnd* rooms = host_.RoomWnd();
  // The channel can exist without a program at its other end, and then there is no window to send
  // the gold to.
  if (rooms && rooms->ExeChannel() && rooms->ExeChannel()->Partner() != platform::kNoWindow)
    rooms->ExeChannel()->SendGold(values.value[PlayerValue::kGold]);
}

bool CRoomRoad::RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) {
  ui_.Assert();
  return programs_.RelayToProgram(roomId, msg);
}

// ---- IRoomEntryHost ----

void CRoomRoad::Log(const std::string& line) {
  CLogThread::Write(CLogThread::kInfo, line.c_str());
}

void CRoomRoad::ShowWaitScreen(const std::string& text) {
  host_.Main().ShowWaitScreen(true, text);
}

void CRoomRoad::EndWaitScreen() {
  host_.Main().ShowWaitScreen(false, {});
}

bool CRoomRoad::HasConnectWorker() {
  return host_.Network().Connector() != nullptr;
}

void CRoomRoad::QueueGameConnect(const std::string& host, int32_t port, int32_t roomId) {
  host_.Network().Connect(CLIENT_GAME, host, port, roomId);
}

void CRoomRoad::ShowNotice(const std::string& text) {
  host_.Main().ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, text});
}

// The counterpart of LeaveRoom: the web view hidden here is shown again there, and the panel and
// the room view set here are reset there. A window step added to one needs its match in the other.
void CRoomRoad::ShowTables(int32_t roomId) {
  // 2. The lobby's web view gives way to the room.
  if (platform::web::WebView* web = host_.RightTopWeb())
    web->Show(platform::ShowMode::kHide);
  const RoomInfo room = host_.Core().store.GetRoomInfo(roomId);
  // 3.
  if (CRoomRightWnd* panel = host_.MakeRoomRightPanel()) {
    // The panel gets its room before it is shown, so it does not come up still set to no room or
    // to an earlier one.
    panel->SetGame(roomId, room.gameid);
    panel->Show(platform::ShowMode::kShowNoActivate);
    if (panel->Chat())
      panel->Chat()->AppendText(room.welcome, GetChatColor(0));
  }
  // 4.
  if (CRoomWnd* rooms = host_.RoomWnd())
    rooms->EnterGame(kViewTables, RoomRecordOf(room), {});
}

const TableRule& CRoomRoad::KeptTableRule() {
  return host_.KeptTableRule();
}

void CRoomRoad::SendTableRule(int32_t roomId, const TableRule& rule) {
  host_.Core().requests.RequestTableSetting(roomId, rule);
}

void CRoomRoad::RequestGetData(int32_t roomId, int32_t value) {
  host_.Core().requests.RequestGetDate(roomId, value);
}

void CRoomRoad::CloseRoom(int32_t roomId) {
  // The value 1 does not contain the leave-notice bit (1 & 2 = 0), unlike the message
  // BackToGameList posts. Posting also keeps the leave, which ends in entry_, from running inside
  // the entry step that asked for it.
  platform::PostMessage(host_.Window().Handle(), WM_LOBBY_ROOMSTATE,
                        static_cast<platform::WParam>(roomId), 1);
}

void CRoomRoad::WaitForTables(uint32_t ms) {
  // There is one timer id for all rooms, so entries that wait at the same time share it.
  host_.Window().SetTimer(kTimerTablesWait, ms);
}

void CRoomRoad::StopTablesWait() {
  host_.Window().KillTimer(kTimerTablesWait);
}

// ---- chat::IChatRoomWindows ----

std::vector<chat::IChatGameDlg*> CRoomRoad::GameDlgs() {
  // Windows that do not offer the chat interface are left out. The pointers are borrowed from the
  // store, which owns the windows, so they must not be kept past a window's close.
  std::vector<chat::IChatGameDlg*> out;
  for (IGameDlg* dlg : host_.Core().store.GetGameDlgs())
    if (auto* game = dynamic_cast<chat::IChatGameDlg*>(dlg))
      out.push_back(game);
  return out;
}

chat::IChatGameDlg* CRoomRoad::FindGameDlg(int32_t roomId) {
  // What the chat hands a game window (its chat lines, loot, activity records) is shown
  // there and nowhere else: a room that still owes its window builds it now.
  games_.NeedGame(roomId);
  // Null when the room has no window even after the build, or when its window does not offer the
  // chat interface.
  return dynamic_cast<chat::IChatGameDlg*>(host_.Core().store.FindGameDlg(roomId));
}

void CRoomRoad::UpdateRoomOnline(int32_t roomId, int32_t count) {
  // The store holds the count already; the row reads it from there.
  CRoomWnd* rooms = host_.RoomWnd();
  // A list not made yet takes the counts from the store when it first shows.
  if (!rooms || !rooms->MadeRoomList() || !host_.Core().store.HasRoomInfo(roomId))
    return;
  const RoomInfo room = host_.Core().store.GetRoomInfo(roomId);
  // The row's text is one string with its parts split by '#': a room "A" with ratio "10" gives
  // "A#10#" followed by the load text. The room was checked above because an unknown one yields an
  // empty record, which would blank the row.
  rooms->MadeRoomList()->SetItemCountText(
      room.roomname + "#" + room.ratio + "#" + GetLoadText(room.number, room.total), roomId);
}

// ---- IGameLauncher ----

void CRoomRoad::Open(int32_t roomId) {
  // Nothing is built yet: the room now owes its game until Start, or an earlier NeedGame, has it
  // built.
  games_.StartGameLater(roomId);
}

void CRoomRoad::Start(int32_t roomId) {
  // Does nothing when the window was built in the meantime, for example by FindGameDlg for a chat
  // line.
  games_.StartAfterPaint(roomId);
}

void CRoomRoad::Close(int32_t roomId) {
  // This also covers a room whose window was never built, since its owed build is dropped.
  games_.CloseGame(roomId);
}

}  // namespace lobby
