/*
 * Passes calls from the lobby's panels on to the main window, its core and its request object, and
 * turns the core's state back into answers for them. Notices for mail, tasks, passwords and player
 * data end in the one private ShowNotice, which differs only by face and text. Badge counts and
 * timer ticks are not kept here; they go straight to the main window.
 */
#include "lobby/main_window/lobby_panel_host.h"

#include "lobby/account/player_data_wnd.h"
#include "lobby/core/notice.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/room_road.h"
#include "lobby/sums/lobby_core.h"
#include "platform/encoding.h"
#include "utility/text/gbk_text.h"

namespace lobby {

namespace {

// The bank's safe-password tabs.
constexpr int kBankTabChangeSafePassword = 10022;
constexpr int kBankTabSetSafePassword = 10023;

}  // namespace

// The reminder port is built from the lobby's core, so the core must be ready before this object
// is made. The port holds this object's view interface, which ties its lifetime to the host's.
CLobbyPanelHost::CLobbyPanelHost(CLobbyDlg& lobby)
    : lobby_(lobby), reminderPort_(lobby.Core().views.rewardReminder, this) {}

void CLobbyPanelHost::RequestMarkMail(int32_t mailId, int16_t operation) {
  lobby_.Core().requests.RequestMarkMail(mailId, operation);
}

bool CLobbyPanelHost::IsInGame() {
  return lobby_.RoomRoad().IsInGame();
}

void CLobbyPanelHost::ShowMailNotice(int32_t face, const std::string& text) {
  ShowNotice(face, text);
}

void CLobbyPanelHost::SetMailBadge(int unread) {
  // The button group may be missing; the count is then dropped, not stored, and has to be set
  // again later.
  if (controls::IBtnGroup* buttons = lobby_.LobbyButtons())
    buttons->SetBtnBadge(kBtnMail, unread);
}

bool CLobbyPanelHost::FindPropInfo(int32_t propId, PropInfo* info) {
  const CGameStore& store = lobby_.Core().store;
  // An unknown prop returns false and leaves the caller's info untouched, so it must not be read
  // in that case.
  if (!store.HasPropInfo(propId))
    return false;
  *info = store.GetPropInfo(propId);
  return true;
}

void CLobbyPanelHost::RequestTaskAct(int32_t taskId, int32_t action) {
  lobby_.Core().requests.RequestTaskAct(taskId, action);
}

void CLobbyPanelHost::ShowTaskNotice(int32_t face, const std::string& text) {
  ShowNotice(face, text);
}

void CLobbyPanelHost::SetTaskBadge(int waiting) {
  if (controls::IBtnGroup* buttons = lobby_.LobbyButtons())
    buttons->SetBtnBadge(kBtnTask, waiting);
}

void CLobbyPanelHost::RunTaskClock(bool run) {
  // Both branches use the same timer id, so stopping ends exactly the timer that was started. The
  // ticks arrive at the main window.
  if (run)
    lobby_.SetTimer(kTimerTaskMinute, kTaskMinuteMs);
  else
    lobby_.KillTimer(kTimerTaskMinute);
}

void CLobbyPanelHost::ShowRoomPanel() {
  lobby_.ShowSubWnd(SubWindow::kRoom);
}

void CLobbyPanelHost::RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                                            const std::string& newDigest) {
  lobby_.Core().requests.RequestModifyPassword(kind, oldDigest, newDigest);
}

void CLobbyPanelHost::ShowPasswordNotice(const std::string& text) {
  ShowNotice(0, text);
}

bool CLobbyPanelHost::RedSkin() {
  return lobby_.RedSkin();
}

void CLobbyPanelHost::RequestModifyInfo(char sex, const std::string& nickname, int32_t head) {
  // The cast keeps the byte but drops the sign: a char of -1 is sent as 255.
  lobby_.Core().requests.RequestModifyInfo(static_cast<uint8_t>(sex), nickname, head);
}

void CLobbyPanelHost::ShowPlayerNotice(int32_t face, const std::string& text) {
  ShowNotice(face, text);
}

bool CLobbyPanelHost::HasShieldedWords(const std::string& text) {
  // The shielded words are UTF-8.
  std::string utf8 = platform::GbkToUtf8(text);
  // Only the local converted copy is handed to the filter, so the caller's GBK text stays as it
  // was.
  return lobby_.Core().store.FilterWords(utf8);
}

void CLobbyPanelHost::OpenSafePassword() {
  // The bank shows its safe-password page: the change, or the first setting.
  if (controls::CSkinWnd* data = lobby_.BuiltSubWnd(SubWindow::kPlayerData))
    static_cast<CPlayerDataWnd*>(data)->ShowWindow(false);
  // The bank is shown before its tab is pressed, so the press acts on a bank that is already up. A
  // player data window that was never built is not created just to be hidden.
  lobby_.ShowSubWnd(SubWindow::kBank);
  // With a safe password set, tab 10022 is pressed; without one, 10023.
  lobby_.PressBankTab(lobby_.Core().session.hasSafePassword ? kBankTabChangeSafePassword
                                                            : kBankTabSetSafePassword);
}

const CSession& CLobbyPanelHost::Session() {
  return lobby_.Core().session;
}

void CLobbyPanelHost::OpenRewardPage() {
  // Takes the same path as a click on the safety button, the one HideRewardButton hides.
  lobby_.OnBtnClick(kBtnSafety);
}

void CLobbyPanelHost::HideRewardButton() {
  lobby_.ShowLobbyBtn(kBtnSafety, false);
}

std::string CLobbyPanelHost::UserSettingsFile() {
  const std::string& account = lobby_.Core().session.account;
  // The account becomes a file name, so one that is not a plain path component gives an empty
  // string, which callers must take as no file. Account "abc" gives "UserConfig/abc.ini" under the
  // program folder.
  if (!Utility::IsPlainPathComponent(account))
    return {};
  return lobby_.ProgramFolder() + "UserConfig/" + account + ".ini";
}

void CLobbyPanelHost::ShowReminder() {
  if (auto* reminder = static_cast<CCompleteDlg*>(lobby_.SubWnd(SubWindow::kComplete)))
    reminder->ShowReminder();
}

void CLobbyPanelHost::ShowNotice(int32_t face, const std::string& text) {
  lobby_.ShowNotice({kNoticePlain, 0, face, kMsgBtnOk, text});
}

}  // namespace lobby
