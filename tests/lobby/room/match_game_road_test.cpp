// A match through the running lobby against the test centre: the main window's match button
// lists the centre's match, a click on its row opens the sign-up card and its button signs
// the player up; when the centre starts the match the player is taken into the match room,
// the game window opens on its match pane with the step's lines, the player plays the sample
// game's round, and the score and the award reach the sample game. The game window's close
// button asks the leave question while the match runs and leaves at once when it is over.
#include <gtest/gtest.h>

#include <string>

#include "lobby/main_window/lobby_buttons.h"
#include "lobby/panels/out_match_dlg.h"
#include "lobby/panels/sign_up_dlg.h"
#include "lobby/room/game_dlg.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

using lobby_test::ClickAt;
using lobby_test::ClickIn;
using lobby_test::PumpUntil;

constexpr int kModuleWindowId = 2001;  // the sample module's view inside the game window

using MatchGameRoadTest = lobby_test::CentreRoomTest;

TEST_F(MatchGameRoadTest, ASignedUpPlayerPlaysTheStartedMatchToHisAward) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  CRoomShowWnd* list = rooms->RoomList();

  // Once the sign-up server let the player in, the match button lists the match class's
  // items: one open instance of the centre's match.
  EXPECT_EQ(Line("SIGNUPLOGIN "), "SIGNUPLOGIN " + me_ + " 0");
  dlg_->OnBtnClick(kBtnMatch);
  EXPECT_EQ(Line("MATCHLIST " + me_), "MATCHLIST " + me_ + " 1");
  ASSERT_TRUE(PumpUntil([&] {
    return rooms->ViewMode() == 2 && list->IsVisible() && list->MatchRows().size() == 1 &&
           list->MatchRows()[0].roomId != 0;
  }));
  const int32_t matchRoom = list->MatchRows()[0].roomId;
  const std::string room = std::to_string(matchRoom);

  // A click on its row opens the card, whose button signs the player up.
  ClickIn(*list, CRoomShowWnd::MatchRowRect(0));
  CSignUpDlg* card = list->SignUpCard();
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->IsShown());
  EXPECT_EQ(card->RoomId(), matchRoom);
  ClickIn(*card, card->BtnGroup()->GetBtnRect(kSignUpSign));
  EXPECT_EQ(Line("MATCHIO " + me_), "MATCHIO " + me_ + " " + room + " 1 0");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Core().store.GetRoomInfo(matchRoom).bsignup; }));

  // The centre starts it with the player on seat 0 of its one table, dealt the best card.
  ASSERT_TRUE(centre_.Order("match start"));
  EXPECT_TRUE(centre_.Saw("MATCHSTART " + room + " 1"));
  ASSERT_TRUE(centre_.Order("deal " + room + " 0 9 5 2"));
  EXPECT_EQ(Line("GAMELOADED " + me_), "GAMELOADED " + me_ + " " + room);
  game::CGameDlg* game = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    game = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(matchRoom));
    return game && game->IsVisible();
  }));
  // The day's gift bag, which the sign-in opened over the screen, is closed first.
  if (controls::CSkinWnd* giftBag = dlg_->SubWnd(SubWindow::kGiftBag))
    giftBag->Show(platform::ShowMode::kHide);

  // The match step's lines reach the match pane, which the sample game shows.
  CMatchWnd* pane = game->Panel().MatchPanel();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !pane->LineAt(CMatchWnd::kTitleLine).text.empty(); }));
  EXPECT_EQ(pane->LineAt(CMatchWnd::kTitleLine).text, "比大小快速赛");
  EXPECT_EQ(pane->LineAt(CMatchWnd::kSecondLine).text, "第1轮");
  EXPECT_EQ(pane->LineAt(CMatchWnd::kThirdLine).text, "牌大者胜");
  EXPECT_EQ(pane->LineAt(CMatchWnd::kFourthLine).text, "冠军奖励1000金币");
  EXPECT_TRUE(PumpUntil([&] { return pane->IsVisible(); }));

  // While the match runs the close button asks first; cancel keeps the player in it.
  game->OnBtnClick(game::kGameClose);
  COutMatchDlg& question = game->OutMatch();
  ASSERT_TRUE(question.IsShown());
  question.OnBtnClick(kOutMatchCancel);
  EXPECT_FALSE(question.IsShown());
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(matchRoom), game);

  // The server got the player ready; on his turn the module's button plays his card.
  EXPECT_EQ(Line("GAMETURN " + room + " 0 0"), "GAMETURN " + room + " 0 0");
  platform::Window* module = game->Child(kModuleWindowId);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return lobby_test::ShowsTurn(*module); })) << "a game message";
  ClickAt(*module, {module->GetSize().width - 60, module->GetSize().height - 27});
  EXPECT_EQ(Line("GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " PLAYED");

  // He wins: his score and his award reach the sample game, which tells the chat.
  EXPECT_EQ(Line("MATCHOVER " + room), "MATCHOVER " + room + " " + me_);
  controls::CRichEditCtrlEx* chat = game->Panel().ChatText();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(PumpUntil([&] {
    const std::string text = chat->GetTextWithFaces();
    return text.find("第1名") != std::string::npos &&
           text.find("奖励：1000金币") != std::string::npos;
  })) << chat->GetTextWithFaces();

  // The match is over: the close button leaves its room without asking.
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Core().store.GetRoomInfo(matchRoom).status == 3; }));
  game->OnBtnClick(game::kGameClose);
  EXPECT_FALSE(question.IsShown());
  EXPECT_TRUE(PumpUntil([&] { return dlg_->Core().store.FindGameDlg(matchRoom) == nullptr; }));
}

}  // namespace
}  // namespace lobby
