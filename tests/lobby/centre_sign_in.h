// A main window that signs in at the local game centre, as the tests that need a signed-in
// lobby start one: its config.ini names the centre's web login, and player1 signs in on the
// login panel.
#pragma once

#include <fstream>
#include <string>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/lobby_dlg.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/signin_centre.h"

namespace lobby_test {

// The starting config.ini in `programFolder`; `extra` adds lines to its [config] section.
inline void WriteCentreConfig(const std::string& programFolder,
                              const signintest::GameCentre& centre, const std::string& extra = {}) {
  std::ofstream(programFolder + "config.ini")
      << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\n"
      << extra << "linknum=1\nlink0=" << centre.WebBase() << "/weblogin?t=\n";
}

// Signs player1 in on the login panel; true once the lobby is entered (a minute at most).
inline bool SignInPlayer1(lobby::CLobbyDlg& dlg) {
  lobby::CLoginDlg* login = dlg.LoginDlg();
  if (!login)
    return false;
  login->AccountCombo()->Edit().SetText("player1");
  login->PasswordEdit()->SetText("123456");
  login->OnBtnClick(lobby::kLoginBtnLogin);
  return PumpUntil([&] { return dlg.LobbyEntered(); });
}

}  // namespace lobby_test
