// The player's steps on the login panel, as the tests and benches that sign in take them.
#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/signin_centre.h"

namespace signintest {

void TypeLogin(lobby::CLoginDlg& login, const std::string& account, const std::string& password) {
  login.AccountCombo()->Edit().SetText(account);
  login.PasswordEdit()->SetText(password);
  login.OnBtnClick(lobby::kLoginBtnLogin);
}

}  // namespace signintest

namespace lobby_test {

bool SignInAs(lobby::CLobbyDlg& dlg, const std::string& account, const std::string& password) {
  lobby::CLoginDlg* login = dlg.LoginDlg();
  if (!login)
    return false;
  signintest::TypeLogin(*login, account, password);
  return PumpUntil([&] { return dlg.SignIn().Entered(); });
}

}  // namespace lobby_test
