// The reward reminder through the real main window against the test centre: an account
// without contact data sees it with button 7 after the lobby login, it follows the main
// window, closing it without the box keeps nothing (the next base data brings it back), and
// closing it with the box checked keeps the put-off time in the account's settings file; an
// account with contact data never sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "lobby/account/complete_dlg.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/centre_sign_in.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using lobby_test::PumpUntil;

constexpr int32_t kContactDataFlag = 0x200;  // what the centre gives player1

class RewardReminderRoad : public lobby_test::CentreTest {
 protected:
  bool SignIn(CLobbyDlg& dlg, const std::string& account, const std::string& password) {
    return lobby_test::SignInAs(dlg, account, password);
  }
};

TEST_F(RewardReminderRoad, AnAccountWithoutContactDataIsRemindedUntilItPutsItOff) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(SignIn(*dlg, "newbie", "newbie1"));
  // Made when the base data first show it.
  ASSERT_TRUE(PumpUntil([&] { return dlg->CompleteDlg() && dlg->CompleteDlg()->IsShown(); }));
  CCompleteDlg* reminder = dlg->CompleteDlg();
  EXPECT_TRUE(dlg->LobbyButtons()->IsBtnVisible(kBtnSafety));
  const platform::Rect main = dlg->WindowRect();
  EXPECT_EQ(reminder->WindowRect().TopLeft(), (platform::Point{main.left + 3, main.top + 54}));

  // The main window's move takes the reminder along.
  dlg->SetPosition({main.left + 40, main.top + 30});
  EXPECT_EQ(reminder->WindowRect().TopLeft(), (platform::Point{main.left + 43, main.top + 84}));

  // Closed without the box: nothing is kept, and the next base data brings it back (here
  // the centre's answer to a changed sex).
  const std::string file = scratch.Program() + "UserConfig/newbie.ini";
  fs::remove_all(scratch.Program() + "UserConfig");
  reminder->Claim()->OnBtnClick(CCompltDlg::kBtnClose);
  EXPECT_FALSE(reminder->IsShown());
  EXPECT_FALSE(dlg->LobbyButtons()->IsBtnVisible(kBtnSafety));
  EXPECT_FALSE(fs::exists(file));
  CPlayerBaseDataWnd& page = *dlg->PlayerDataWnd()->BasePage();
  page.OnCheckClick(
      page.Sex() == '1' ? CPlayerBaseDataWnd::kCheckFemale : CPlayerBaseDataWnd::kCheckMale, true);
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  ASSERT_TRUE(PumpUntil([&] { return reminder->IsShown(); })) << "reminded again";
  EXPECT_TRUE(dlg->LobbyButtons()->IsBtnVisible(kBtnSafety));

  // Put off: the time is kept in the account's own settings file.
  reminder->Claim()->Checks()->SetCheck(CCompltDlg::kCheckLater, true);
  reminder->Claim()->OnBtnClick(CCompltDlg::kBtnClose);
  EXPECT_FALSE(reminder->IsShown());
  EXPECT_FALSE(dlg->LobbyButtons()->IsBtnVisible(kBtnSafety));
  EXPECT_FALSE(IniGetString("config", "remind", file).empty());
}

TEST_F(RewardReminderRoad, AnAccountWithContactDataIsNeverReminded) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  // The base data, which decides, has been handled: the session holds its contact flag.
  ASSERT_TRUE(PumpUntil([&] {
    return (dlg->Session().baseInfo.value[PlayerBaseInfo::kFlags] & kContactDataFlag) != 0;
  }));
  EXPECT_EQ(dlg->CompleteDlg(), nullptr) << "never shown, so never made";
  EXPECT_FALSE(dlg->LobbyButtons()->IsBtnVisible(kBtnSafety));
}

}  // namespace
}  // namespace lobby
