// A match through the running lobby against the test centre: the main window's match button
// lists the centre's match, a click on its row opens the sign-up card and its button signs
// the player up; when the centre starts the match the player is taken into the match room,
// the game window opens on its match pane with the step's lines, the player plays the sample
// game's round, and the score and the award reach the sample game. The game window's close
// button asks the leave question while the match runs and leaves at once when it is over; the
// question's OK leaves the running match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/main_window/lobby_buttons.h"
#include "lobby/matches/out_match_dlg.h"
#include "lobby/matches/sign_up_dlg.h"
#include "lobby/room/game_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

using lobby_test::ClickAt;
using lobby_test::ClickIn;
using lobby_test::PumpUntil;

constexpr int kModuleWindowId = 2001;  // the sample module's view inside the game window

constexpr uint32_t kPaneColour = 0xECF2FA;  // the generated skin's [matchwnd] bkgcolor

// The pane's columns inside `rect` (its own coordinates) where its top-level window's
// picture holds ink (anything but the pane's colour), left to right.
std::vector<int> InkColumns(platform::Window& pane, const platform::Rect& rect) {
  platform::Window& top = *pane.TopLevel();
  pane.UpdateNow();
  const platform::Surface& s = top.GetSurface();
  const platform::Point at = top.ScreenToClient(pane.ClientToScreen(platform::Point{0, 0}));
  std::vector<int> columns;
  for (int x = rect.left; x < rect.right; ++x)
    for (int y = rect.top; y < rect.bottom; ++y)
      if ((s.PixelAt(at.x + x, at.y + y) & 0xFFFFFF) != kPaneColour) {
        columns.push_back(x);
        break;
      }
  return columns;
}

class MatchGameRoadTest : public lobby_test::CentreRoomTest {
 protected:
  // Lists the centre's match through the main window's match button, signs up through its
  // card and has the centre start it with the player on seat 0 of its one table, dealt the
  // best card. Leaves game_ as the shown game window with the step's lines on its match pane
  // and matchRoom_ as its room. Call with ASSERT_NO_FATAL_FAILURE.
  void PlayStartedMatch() {
    ASSERT_NO_FATAL_FAILURE(SignIn());
    dlg_->Show(platform::ShowMode::kShow);
    CRoomWnd* rooms = dlg_->RoomWnd();
    ASSERT_NE(rooms, nullptr);
    CRoomShowWnd* list = rooms->RoomList();

    // Once the sign-up server let the player in, the match button lists the match class's
    // items: one open instance of the centre's match.
    EXPECT_EQ(Line("SIGNUPLOGIN "), "SIGNUPLOGIN " + me_ + " 0");
    dlg_->OnBtnClick(kBtnMatch);
    // (How many matches it names depends on whether the server has opened the next one yet.)
    EXPECT_EQ(Line("MATCHLIST " + me_ + " ").rfind("MATCHLIST " + me_ + " ", 0), 0u);
    ASSERT_TRUE(PumpUntil([&] {
      return rooms->ViewMode() == 2 && list->IsVisible() && list->MatchRows().size() == 1 &&
             list->MatchRows()[0].roomId != 0;
    }));
    matchRoom_ = list->MatchRows()[0].roomId;
    room_ = std::to_string(matchRoom_);

    // A click on its row opens the card, whose button signs the player up.
    ClickIn(*list, list->MatchRowRect(0));
    CSignUpDlg* card = list->SignUpCard();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->IsShown());
    EXPECT_EQ(card->RoomId(), matchRoom_);
    ClickIn(*card, card->BtnGroup()->GetBtnRect(kSignUpSign));
    EXPECT_EQ(Line("MATCHIO " + me_), "MATCHIO " + me_ + " " + room_ + " 1 0");
    ASSERT_TRUE(PumpUntil([&] { return dlg_->Core().store.GetRoomInfo(matchRoom_).bsignup; }));
    // The centre's status update brings the new count: the row counts the player in.
    EXPECT_TRUE(PumpUntil([&] {
      return list->MatchRows()[0].text.find("#1人") != std::string::npos;
    })) << list->MatchRows()[0].text;

    ASSERT_TRUE(centre_.Order("match start"));
    EXPECT_TRUE(centre_.Saw("MATCHSTART " + room_ + " 1"));
    ASSERT_TRUE(centre_.Order("deal " + room_ + " 0 9 5 2"));
    EXPECT_EQ(Line("GAMELOADED " + me_), "GAMELOADED " + me_ + " " + room_);
    ASSERT_TRUE(PumpUntil([&] {
      game_ = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(matchRoom_));
      return game_ && game_->IsVisible();
    }));
    // The day's gift bag, which the sign-in opened over the screen, is closed first.
    if (controls::CSkinWnd* giftBag = dlg_->SubWnd(SubWindow::kGiftBag))
      giftBag->Show(platform::ShowMode::kHide);

    // The match step's lines reach the match pane, which the sample game shows.
    CMatchWnd* pane = game_->Panel().MatchPanel();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !pane->LineAt(CMatchWnd::kTitleLine).text.empty(); }));
    EXPECT_EQ(pane->LineAt(CMatchWnd::kTitleLine).text, "比大小快速赛");
    EXPECT_EQ(pane->LineAt(CMatchWnd::kSecondLine).text, "第1轮");
    EXPECT_EQ(pane->LineAt(CMatchWnd::kThirdLine).text, "牌大者胜");
    EXPECT_EQ(pane->LineAt(CMatchWnd::kFourthLine).text, "冠军奖励1000金币");
    EXPECT_TRUE(PumpUntil([&] { return pane->IsVisible(); }));
  }

  game::CGameDlg* game_ = nullptr;
  int32_t matchRoom_ = 0;
  std::string room_;
};

TEST_F(MatchGameRoadTest, ASignedUpPlayerPlaysTheStartedMatchToHisAward) {
  ASSERT_NO_FATAL_FAILURE(PlayStartedMatch());
  game::CGameDlg* game = game_;
  const int32_t matchRoom = matchRoom_;
  const std::string& room = room_;

  // The pane draws its lines: the title centred between x 15 and 230, the step's line from
  // the left.
  CMatchWnd& pane = *game->Panel().MatchPanel();
  const std::vector<int> title = InkColumns(pane, pane.LineAt(CMatchWnd::kTitleLine).rect);
  ASSERT_FALSE(title.empty()) << "the title is not drawn";
  EXPECT_NEAR((title.front() + title.back()) / 2, (15 + 230) / 2, 3);
  const std::vector<int> step = InkColumns(pane, pane.LineAt(CMatchWnd::kSecondLine).rect);
  ASSERT_FALSE(step.empty()) << "the step's line is not drawn";
  EXPECT_LE(step.front(), 15 + 3);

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

// The leave question's OK while the match runs: the started match (sign-up status 2) tells the
// game server the player leaves the room (his own action, not only his link closing), the game
// window goes, and the sign-up server hears no quit.
TEST_F(MatchGameRoadTest, TheLeaveQuestionsOkLeavesTheRunningMatch) {
  ASSERT_NO_FATAL_FAILURE(PlayStartedMatch());
  ASSERT_EQ(dlg_->Core().store.GetRoomInfo(matchRoom_).status, 2);

  game_->OnBtnClick(game::kGameClose);
  COutMatchDlg& question = game_->OutMatch();
  ASSERT_TRUE(question.IsShown());
  question.OnBtnClick(kOutMatchOk);
  EXPECT_FALSE(question.IsShown());

  EXPECT_EQ(Line("PLAYERACT " + me_), "PLAYERACT " + me_ + " " + room_ + " 0");
  EXPECT_EQ(Line("GAMELEAVE " + me_), "GAMELEAVE " + me_ + " " + room_);
  EXPECT_TRUE(PumpUntil([&] { return dlg_->Core().store.FindGameDlg(matchRoom_) == nullptr; }));

  // A match list asked afterwards on the same sign-up link marks the end: a quit sent by the
  // leave would have been logged before its answer.
  ASSERT_TRUE(
      dlg_->Core().requests.RequestMatchList(1, dlg_->RoomWnd()->RoomList()->MatchItemIds()));
  // (How many matches it names depends on whether the server has opened the next one yet.)
  EXPECT_EQ(Line("MATCHLIST " + me_ + " ").rfind("MATCHLIST " + me_ + " ", 0), 0u);
  EXPECT_FALSE(centre_.Saw("MATCHIO " + me_ + " " + room_ + " 0 "));
}

}  // namespace
}  // namespace lobby
