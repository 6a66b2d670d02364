/*
 * Connects the table view, its settings dialog and the password dialog to the rest of the lobby.
 * Questions about players, rooms and game windows are answered from the store at the time of the
 * call, and nothing is cached here. Sitting down has two paths: RequestSitDown hands the request
 * straight to the core, while a locked table goes through AskTablePassword, and the confirmed
 * target then returns by SitDownWithPassword to the main window.
 */
#include "lobby/play/table_host.h"

#include "games/sdk/game_module.h"
#include "lobby/account/user_settings.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/ui_messages.h"
#include "lobby/play/play_host.h"
#include "lobby/room/psd_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/message_queue.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

constexpr int32_t kAskLeaveFromTables = 11;
// 3 is 1 + 2, so both bits are set.
constexpr int32_t kLeaveAndClose = 3;  // bits of WM_LOBBY_ROOMSTATE: tell the room, close it

}  // namespace

void CTableHost::SitDownWithPassword(const SitDownTarget& target) {
  SitDownRequest request;
  request.roomId = target.roomId;
  request.table = target.table;
  request.seat = target.seat;
  request.password = target.password;
  request.flag = target.watch ? 1 : 0;
  // The request lives on this stack frame and only its address travels. That works because
  // SendMessage returns after the message was handled; a posted message would find the pointer
  // dangling. The receiver has to copy whatever it needs later.
  platform::SendMessage(host_.Window().Handle(), WM_LOBBY_SITDOWN,
                        reinterpret_cast<platform::WParam>(&request), 0);
}

int32_t CTableHost::OwnState(int32_t roomId) {
  return host_.Core()
      .store.GetRoomPlayer(roomId, host_.Core().session.Key())
      .gameInfo.value[PlayerGameInfo::kState];
}

int32_t CTableHost::RoomType(int32_t roomId) {
  return host_.Core().store.GetRoomInfo(roomId).roomtype;
}

bool CTableHost::HasGameWindow(int32_t roomId) {
  return host_.Core().store.FindGameDlg(roomId) != nullptr;
}

bool CTableHost::GameWindowVisible(int32_t roomId) {
  IGameDlg* dlg = host_.Core().store.FindGameDlg(roomId);
  return dlg && dlg->IsGameWindowVisible();
}

// The tip stays empty when the room has no game dialog or the dialog holds no game object, so an
// empty string means there is nothing to tell.
std::string CTableHost::GameLeaveTip(int32_t roomId) {
  std::string tip;
  if (IGameDlg* dlg = host_.Core().store.FindGameDlg(roomId))
    if (IGameWnd* game = dlg->GameObject())
      game->GetLeaveTip(tip);
  return tip;
}

void CTableHost::ShowGameWindow(int32_t roomId) {
  if (IGameDlg* dlg = host_.Core().store.FindGameDlg(roomId))
    dlg->ShowGameWindow();
}

void CTableHost::ShowNotice(const std::string& text) {
  host_.Main().ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, text});
}

void CTableHost::AskToLeave(int32_t roomId, const std::string& text) {
  // The room id travels inside the notice, where plain notices carry 0, so that the answer can be
  // matched to its room.
  host_.Main().ShowNotice({kAskLeaveFromTables, roomId, 0, kMsgBtnOk | kMsgBtnCancel, text});
}

void CTableHost::RequestSitDown(int32_t roomId, int32_t table, int32_t seat, bool watch) {
  SeatRequest request;
  request.table = table;
  request.seat = seat;
  // The watch choice goes into flag2 here, but into flag in the SitDownRequest of
  // SitDownWithPassword; the two structures are not interchangeable.
  request.flag2 = watch ? 1 : 0;
  host_.Core().requests.RequestSitDown(roomId, request);
}

void CTableHost::RequestJoinTable(int32_t roomId, int32_t table) {
  host_.Core().requests.Request13092(roomId, table);
}

void CTableHost::AskTablePassword(int32_t roomId, int32_t table, int32_t seat, bool watch) {
  CPsdDlg* dialog = host_.PsdDlg();
  if (!dialog)
    return;
  // The target is set before the dialog appears, so that a password typed into it belongs to this
  // table and seat and not to those asked about before.
  dialog->SetTarget(roomId, table, seat, watch);
  // The main window may have moved since the dialog was made.
  dialog->CenterOnOwner();
  dialog->Show(platform::ShowMode::kShow);
}

void CTableHost::HideTablePassword() {
  if (CPsdDlg* dialog = host_.PsdDlg())
    dialog->Show(platform::ShowMode::kHide);
}

void CTableHost::LeaveRoom(int32_t roomId) {
  // Posted, so the room is closed from the message loop after the caller has returned, not in the
  // middle of the caller's own code.
  platform::PostMessage(host_.Window().Handle(), WM_LOBBY_ROOMSTATE,
                        static_cast<platform::WParam>(roomId), kLeaveAndClose);
}

UserInfo CTableHost::RoomPlayer(int32_t roomId, int64_t key) {
  return host_.Core().store.GetRoomPlayer(roomId, key);
}

std::string CTableHost::SettingsFile() {
  return UserSettings::FilePath(host_.ProgramFolder(), host_.Core().session.account);
}

bool CTableHost::IsVip() {
  const PlayerBaseInfo& base = host_.Core().session.baseInfo;
  // Both conditions must hold: a level other than 0 and an end time still ahead. The end is in
  // seconds, hence the division. With an end of 1000 and a clock of 1000500 ms, 1000500 / 1000 is
  // 1000, and 1000 > 1000 is false, so the status has already ended in that second.
  return base.value[PlayerBaseInfo::kVipLevel] != 0 &&
         base.value[PlayerBaseInfo::kVipEnd] > GetLocalTimeMs() / 1000;
}

bool CTableHost::RedSkin() {
  return host_.RedSkin();
}

void CTableHost::TableSettingsSaved() {
  host_.TableSettingsSaved();
}

}  // namespace lobby
