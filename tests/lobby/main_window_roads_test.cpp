// Roads of the signed-in main window against the test centre that end in a window: every web
// page's back button brings the room window back in place of the page, the notes of a new
// version show once after the player's base data, and a header link the desktop opens
// nothing for is told in a box.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "controls/btn_group.h"
#include "lobby/account/account_pages.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/room_wnd.h"
#include "lobby/web/web_page_wnd.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/main_window_fixture.h"
#include "tests/lobby/quiet_lobby_dlg.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;
using lobby_test::SignedInTest;

TEST_F(SignedInTest, EveryWebPagesBackButtonBringsTheRoomWindowBack) {
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  struct Case {
    const char* page;
    int lobbyButton;
    SubWindow id;
    int back;  // the page's back button
  } cases[] = {
      {"activity", kBtnActivity, SubWindow::kActivity, 1001},
      {"wages", kBtnGetPaid, SubWindow::kGetPaid, 10100},
      {"quick recharge", kBtnQuickCharge, SubWindow::kQuickCharge, 10200},
      {"recharge", kBtnNoviceCard, SubWindow::kRecharge, 1001},
      {"allowance", kBtnGetLow, SubWindow::kGetLow, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    dlg_->OnBtnClick(c.lobbyButton);
    auto* page = dynamic_cast<CWebPageWnd*>(dlg_->SubWnd(c.id));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShown());
    EXPECT_FALSE(rooms->IsShown()) << "the page takes the room window's place";
    const platform::Rect back = page->BtnGroup()->GetBtnRect(c.back);
    ASSERT_FALSE(back.IsEmpty());
    lobby_test::ClickIn(*page, back);
    EXPECT_FALSE(page->IsShown());
    EXPECT_TRUE(rooms->IsShown()) << "no empty content area";
  }
}

// A lobby whose update flag is set in set.lock, as the updater leaves it after a new version.
class UpdateNotesTest : public lobby_test::CentreTest {};

TEST_F(UpdateNotesTest, ANewVersionsNotesShowOnceAfterSignIn) {
  const std::string setLock = scratch.Program() + "set.lock";
  IniWriteString("lobby", "respath", "resource\\", setLock);
  IniWriteString("game", "respath", "game\\resource\\", setLock);
  IniWriteString("update", "show", "1", setLock);
  std::ofstream(scratch.Program() + "config.ini", std::ios::app)
      << "[update]\nlink=" << centre.WebBase() << "/page/notes\n";
  lobby_test::QuietLobbyDlg dlg(scratch.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(dlg));
  ASSERT_TRUE(PumpUntil([&] { return dlg.UpdateNotes() != nullptr; }))
      << "the player's base data bring the notes";
  EXPECT_TRUE(dlg.UpdateNotes()->IsShown());
  EXPECT_EQ(IniGetInt("update", "show", setLock), 0) << "once: the flag is cleared";
  ASSERT_NE(dlg.UpdateNotes()->View(), nullptr);
  EXPECT_EQ(dlg.UpdateNotes()->View()->LocationUrl(), centre.WebBase() + "/page/notes");
  dlg.Destroy();
}

class HeaderLinkRoad : public lobby_test::CentreTest {};

// The player clicks 帮助 in the header of a lobby whose desktop has no browser (its opener
// ends with 3, as xdg-open does then): a box tells him the page could not be opened, with the
// address the game centre's package configured.
TEST_F(HeaderLinkRoad, AHeaderLinkTheDesktopOpensNothingForIsToldInABox) {
  lobby_test::QuietLobbyDlg dlg(scratch.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(dlg));
  dlg.Show(platform::ShowMode::kShow);
  // A fresh centre makes this the day's first sign-in: its gift bag pops up over the window
  // half a second later, and the player closes it first.
  ASSERT_TRUE(PumpUntil([&] {
    controls::CSkinWnd* giftBag = dlg.SubWnd(SubWindow::kGiftBag);
    return giftBag && giftBag->IsVisible();
  }));
  dlg.SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  const std::string help = IniGetString("main", "helplink", scratch.Program() + "config.ini");
  ASSERT_EQ(help, centre.WebBase() + "/web/help") << "from the centre's package";

  const lobby_test::ScriptedOpener noBrowser(scratch.Program() + "xdg-open", "exit 3");
  ASSERT_NE(dlg.LobbyButtons(), nullptr);
  lobby_test::ClickIn(dlg, dlg.LobbyButtons()->GetBtnRect(kBtnHelp));
  CMsgbox* box = lobby_test::BoxShowing(dlg, "无法打开网页：" + help);
  ASSERT_NE(box, nullptr) << "the player is not told";
  EXPECT_EQ(box->Face(), 1);
  lobby_test::AnswerBoxes(dlg);
  dlg.Destroy();
}

}  // namespace
}  // namespace lobby
