// A click on a match row through the running lobby against the test centre: the update
// client is asked about the module of the match's own game first. While it updates the
// module (it was missing), or cannot, no sign-up card opens; once the module is current
// the card opens for the row's match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/main_window/lobby_buttons.h"
#include "lobby/matches/sign_up_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/room/centre_room_fixture.h"
#include "update/novate_proxy.h"

namespace lobby {
namespace {

using lobby_test::ClickIn;
using lobby_test::PumpUntil;

using MatchRowCheckRoadTest = lobby_test::CentreRoomTest;

TEST_F(MatchRowCheckRoadTest, TheMatchsModuleIsCheckedBeforeItsCardOpens) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  dlg_->Show(platform::ShowMode::kShow);
  auto* update = dynamic_cast<lobby_test::CheckingNovate*>(dlg_->SignIn().UpdateClient());
  ASSERT_NE(update, nullptr);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  CRoomShowWnd* list = rooms->RoomList();
  EXPECT_EQ(Line("SIGNUPLOGIN "), "SIGNUPLOGIN " + me_ + " 0");
  dlg_->OnBtnClick(kBtnMatch);
  ASSERT_TRUE(PumpUntil([&] {
    return rooms->ViewMode() == 2 && list->IsVisible() && list->MatchRows().size() == 1 &&
           list->MatchRows()[0].roomId != 0;
  }));
  const int32_t match = list->MatchRows()[0].roomId;
  CSignUpDlg* card = list->SignUpCard();
  ASSERT_NE(card, nullptr);
  ASSERT_FALSE(card->IsShown());

  const struct {
    const char* name;
    int status;
    const char* notice;  // empty: none
    bool card;
  } cases[] = {
      {"the module is missing: its update starts", Novate::kCheckStarted, "", false},
      {"the update cannot start", Novate::kCheckNoUpdater, "无法开启自动更新进程", false},
      {"the module is current", Novate::kCheckCurrent, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    update->status = c.status;
    update->keys.clear();
    lobby_test::AnswerBoxes(*dlg_);
    ClickIn(*list, list->MatchRowRect(0));
    // The match's game, not forced.
    EXPECT_EQ(update->keys, std::vector<std::string>{"tablesample/0"});
    std::vector<std::string> shown;
    for (const auto& box : dlg_->MsgBoxPool())
      if (box->IsShown())
        shown.push_back(box->Text());
    EXPECT_EQ(shown, *c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    EXPECT_EQ(card->IsShown(), c.card);
  }
  EXPECT_EQ(card->RoomId(), match);
}

}  // namespace
}  // namespace lobby
