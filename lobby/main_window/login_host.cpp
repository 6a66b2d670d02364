// The login panel's and the sign-in chain's hosts, and the main window's own side of the
// login panel: its notices, the saved accounts and the road back to it.
#include "lobby/main_window/login_host.h"

#include "base/log_thread.h"
#include "controls/combo_box.h"
#include "lobby/account/login_dlg.h"
#include "lobby/core/notice.h"
#include "lobby/core/open_link.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/popups/msgbox_pool.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sign_in/saved_accounts.h"
#include "lobby/sign_in/sign_in.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "utility/files/ini_profile.h"

namespace lobby {

// ---- the login panel's host (ILoginHost) ----

void CLoginPanelHost::ShowLoginNotice(const std::string& text) {
  // The same notice kind as in ReturnToLoginPanel, but with face 0 instead of 1.
  lobby_.ShowNotice({3, 0, 0, kMsgBtnOk, text});
}

std::pair<std::string, std::string> CLoginPanelHost::LoadSavedAccountsInto(
    controls::CMyComboBox* combo) {
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(lobby_.ProgramFolder());
  // A null combo skips only the filling; the account and its digest are still returned.
  if (combo) {
    // Cleared first, so a repeated load does not list an account twice.
    combo->ResetContent();
    for (const std::string& account : loaded.comboItems)
      if (!account.empty())
        combo->AddString(account);
  }
  return {loaded.account, loaded.passwordHash};
}

bool CLoginPanelHost::RedSkin() const {
  return lobby_.RedSkin();
}

std::string CLoginPanelHost::LoginConfigText(const std::string& key) const {
  return IniGetString("login", key, lobby_.ProgramFolder() + "config.ini");
}

void CLoginPanelHost::OpenLoginLink(const std::string& key) {
  lobby_.OpenLink(LoginConfigText(key));
}

void CLoginPanelHost::RepairLobby() {
  // Removes this one file and does nothing more: no update or restart begins here.
  platform::RemoveFile(lobby_.ProgramFolder() + "config/versions.dat");
}

void CLoginPanelHost::HideTextTip() {
  lobby_.HideTextTip();
}

void CLoginPanelHost::PostRoomGameClick(int32_t gameId) {
  // Posted, so the room window handles the click after this call has returned; without a room
  // window the click is dropped.
  if (CRoomWnd* rooms = lobby_.RoomWnd())
    platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, static_cast<platform::WParam>(gameId), 0);
}

int CLoginPanelHost::RunAccountDialog(platform::Window& dlg) {
  return platform::MessageQueue::Current().RunModal(dlg);
}

// ---- the sign-in chain's host (ISignInHost) ----

void CSignInHost::ShowWaitScreen(bool show, const std::string& text) {
  lobby_.ShowWaitScreen(show, text);
}

void CSignInHost::ReturnToLoginPanel(const std::string& text) {
  lobby_.ReturnToLoginPanel(text);
}

void CSignInHost::ShowAuthRefusal(const std::string& text) {
  // Taken down first, which also stops a wait screen still held back by its timer from coming up
  // over the notice.
  lobby_.ShowWaitScreen(false, {});
  // Without a login panel the whole step is skipped, including the end of the wait and of the gift
  // timer in ShowLoginPanel; ReturnToLoginPanel does those either way. The notice is shown in both
  // cases.
  if (lobby_.LoginDlg()) {
    lobby_.ResetLoginButton();
    lobby_.ShowLoginPanel();
  }
  lobby_.ShowNotice({24, 0, 0, kMsgBtnOk, text});
}

void CSignInHost::ShowNotice(const std::string& text) {
  lobby_.ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, text});
}

bool CSignInHost::IsRememberChecked() {
  return lobby_.IsRememberChecked();
}

void CSignInHost::SaveAccounts(const std::string& account, const std::string& hash) {
  lobby_.SaveAccounts(account, hash);
}

void CSignInHost::OnConfigurationRead() {
  lobby_.ReadGameCatalogue();
  lobby_.CheckFontPackage();
}

// ---- the main window's side ----

void CLobbyDlg::HideTextTip() {
  // The tip exists from opening step 7 until OnDestroy; outside that span this does nothing.
  if (textTip_ && textTip_->IsShown())
    textTip_->HideTip();
}

void CLobbyDlg::ReturnToLoginPanel(const std::string& text) {
  ShowWaitScreen(false, {});
  ResetLoginButton();
  ShowLoginPanel();
  // An empty text means a silent return: the panel comes back without a box.
  if (!text.empty())
    ShowNotice({3, 0, 1, kMsgBtnOk, text});
}

void CLobbyDlg::ShowNotice(const Notice& notice) {
  // Notices written with only their first five fields leave value, text1 and text2 at their
  // defaults.
  msgBoxPool_.ShowMsgBox(notice.kind, notice.param, notice.face, notice.buttons, notice.text,
                         notice.value, notice.text1, notice.text2);
}

void CLobbyDlg::SaveAccounts(const std::string& account, const std::string& hash) {
  SavedAccounts::Save(programFolder_, account, hash);
}

bool CLobbyDlg::IsRememberChecked() {
  // False while there is no login panel, so a caller needs no check of its own.
  return login_ && login_->IsRememberChecked();
}

void CLobbyDlg::ResetLoginButton() {
  if (login_)
    login_->ResetLoginButton();
}

void CLobbyDlg::ShowLoginPanel() {
  // Every road back to the panel ends the wait for the login's answer, and the session's
  // day gift with it: neither its pending pop-up nor a shown bag outlives the session.
  signIn_.StopWaiting();
  // The day's first login sets this timer for half a second later; a return to the panel within
  // that time would otherwise be followed by the pop-up.
  KillTimer(kTimerGiftBag);
  if (controls::CSkinWnd* gift = BuiltSubWnd(SubWindow::kGiftBag))
    gift->Show(platform::ShowMode::kHide);
  // Only the showing depends on the panel; the wait and the gift bag have ended by now even
  // without one.
  if (login_)
    login_->Show(platform::ShowMode::kShow);
}

}  // namespace lobby
