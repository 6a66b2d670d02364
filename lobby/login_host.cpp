// The main window's side of the login panel (ILoginHost): its notices, its saved
// accounts, its configured texts and links, the repair button and the text tip; and of the
// sign-in chain (ISignInHost): the road back to the login panel, the refusal, the saved
// accounts and the configuration read again.
#include "base/log_thread.h"
#include "controls/combo_box.h"
#include "lobby/core/notice.h"
#include "lobby/core/open_link.h"
#include "lobby/lobby_dlg.h"
#include "lobby/panels/text_tip_dlg.h"
#include "lobby/saved_accounts.h"
#include "platform/files.h"
#include "utility/files/ini_profile.h"

namespace lobby {

void CLobbyDlg::ShowLoginNotice(const std::string& text) {
  ShowNotice({3, 0, 0, kMsgBtnOk, text});
}

std::pair<std::string, std::string> CLobbyDlg::LoadSavedAccountsInto(controls::CMyComboBox* combo) {
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(programFolder_);
  if (combo) {
    combo->ResetContent();
    for (const std::string& account : loaded.comboItems)
      if (!account.empty())
        combo->AddString(account);
  }
  return {loaded.account, loaded.passwordHash};
}

bool CLobbyDlg::StartLinkOpener(const std::string& url) {
  return lobby::OpenLink(url);
}

void CLobbyDlg::OpenLink(const std::string& url) {
  // Only web pages: a link from a configuration file must not open a local file or run a
  // program. The link is not logged (some carry the player's token).
  if (!IsOpenableLink(url)) {
    Base::CLogThread::Write(Base::CLogThread::kWarning, "OpenLink refused: not an http(s) link");
    return;
  }
  StartLinkOpener(url);
}

std::string CLobbyDlg::LoginConfigText(const std::string& key) const {
  return IniGetString("login", key, ConfigPath());
}

void CLobbyDlg::OpenLoginLink(const std::string& key) {
  OpenLink(LoginConfigText(key));
}

void CLobbyDlg::HideTextTip() {
  if (textTip_ && textTip_->IsShown())
    textTip_->HideTip();
}

void CLobbyDlg::RepairLobby() {
  platform::RemoveFile(programFolder_ + "config/versions.dat");
}

// ---- the sign-in chain's host (ISignInHost) and the login panel's road back ----

void CLobbyDlg::ReturnToLoginPanel(const std::string& text) {
  ShowWaitScreen(false, {});
  ResetLoginButton();
  ShowLoginPanel();
  if (!text.empty())
    ShowNotice({3, 0, 1, kMsgBtnOk, text});
}

void CLobbyDlg::ShowAuthRefusal(const std::string& text) {
  ShowWaitScreen(false, {});
  if (login_) {
    ResetLoginButton();
    ShowLoginPanel();
  }
  ShowNotice({24, 0, 0, kMsgBtnOk, text});
}

void CLobbyDlg::OnConfigurationRead() {
  LoadLobbyConfig();
  InitGameList();
}

void CLobbyDlg::ShowNotice(const Notice& notice) {
  msgBoxPool_.ShowMsgBox(notice.kind, notice.param, notice.face, notice.buttons, notice.text,
                         notice.value, notice.text1, notice.text2);
}

void CLobbyDlg::SaveAccounts(const std::string& account, const std::string& hash) {
  SavedAccounts::Save(programFolder_, account, hash);
}

bool CLobbyDlg::IsRememberChecked() {
  return login_ && login_->IsRememberChecked();
}

void CLobbyDlg::ResetLoginButton() {
  if (login_)
    login_->ResetLoginButton();
}

void CLobbyDlg::ShowLoginPanel() {
  // Every road back to the panel ends the wait for the login's answer.
  signIn_.StopWaiting();
  if (login_)
    login_->Show(platform::ShowMode::kShow);
}

void CLobbyDlg::ShowNetworkFailure(const std::string& text) {
  ShowNotice({3, 0, 0, kMsgBtnOk, text});
}

void CLobbyDlg::ShowLoginButton() {
  ResetLoginButton();
  ShowLoginPanel();
}

}  // namespace lobby
