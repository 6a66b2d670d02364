// The main window's side of the login panel (ILoginHost: its notices, its saved accounts,
// its configured texts and links, the repair button, the text tip, the registration page's
// game click and the modal run of its dialogs) and of the sign-in chain (ISignInHost: the
// wait screen, the road back to the login panel, the refusal, the saved accounts and the
// configuration read again). Small members of the main window.
//
// User-interface thread only.
#pragma once

#include <string>
#include <utility>

#include "lobby/account/login_host_port.h"
#include "lobby/sign_in/sign_in.h"

namespace lobby {

class CLobbyDlg;

class CLoginPanelHost : public ILoginHost {
 public:
  explicit CLoginPanelHost(CLobbyDlg& lobby) : lobby_(lobby) {}

  void ShowLoginNotice(const std::string& text) override;
  // The combo gets the saved accounts; the last account and its digest come back.
  std::pair<std::string, std::string> LoadSavedAccountsInto(controls::CMyComboBox* combo) override;
  bool RedSkin() const override;
  std::string LoginConfigText(const std::string& key) const override;
  void OpenLoginLink(const std::string& key) override;
  void RepairLobby() override;
  void HideTextTip() override;
  void PostRoomGameClick(int32_t gameId) override;
  int RunAccountDialog(platform::Window& dlg) override;

 private:
  CLobbyDlg& lobby_;
};

class CSignInHost : public ISignInHost {
 public:
  explicit CSignInHost(CLobbyDlg& lobby) : lobby_(lobby) {}

  void ShowWaitScreen(bool show, const std::string& text) override;
  void ReturnToLoginPanel(const std::string& text) override;
  void ShowAuthRefusal(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  bool IsRememberChecked() override;
  void SaveAccounts(const std::string& account, const std::string& hash) override;
  void OnConfigurationRead() override;

 private:
  CLobbyDlg& lobby_;
};

}  // namespace lobby
