// The matches through the real main window against the test centre: the match list asked
// for the centre's item ends the wait screen, switches the room window to the match view
// and lists the open instance; its sign-up card signs the player up and withdraws him, each
// answer reaching the row, the card's button and the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/matches/sign_up_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

constexpr int32_t kCentreMatchItem = 501;

// The main window that keeps the wait screen's state instead of showing it.
class WaitWatchingDlg : public lobby_test::QuietLobbyDlg {
 public:
  using QuietLobbyDlg::QuietLobbyDlg;
  void ShowWaitScreen(bool show, const std::string& text) override {
    waiting = show;
    waitText = text;
  }
  bool waiting = false;
  std::string waitText;
};

class MatchRoad : public lobby_test::CentreTest {
 protected:
  std::string CentreLine(const std::string& prefix) {
    return centretest::AwaitLine(centre, prefix);
  }
};

TEST_F(MatchRoad, TheListShowsTheMatchAndItsCardSignsUpAndWithdraws) {
  auto dlg = std::make_unique<WaitWatchingDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  // The sign-up server let the player in.
  const std::string uid = std::to_string(dlg->Session().userId);
  EXPECT_EQ(CentreLine("SIGNUPLOGIN "), "SIGNUPLOGIN " + uid + " 0");
  CRoomWnd* rooms = dlg->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  CRoomShowWnd* list = rooms->RoomList();

  // The match class's click asks for its items; the wait screen shows until the list comes.
  ASSERT_TRUE(dlg->Core().requests.RequestMatchList(1, {kCentreMatchItem}));
  EXPECT_TRUE(dlg->waiting);
  EXPECT_EQ(dlg->waitText, "正在获取列表，请稍候");
  ASSERT_TRUE(PumpUntil([&] { return !dlg->waiting; }));
  EXPECT_EQ(rooms->ViewMode(), 2);
  EXPECT_TRUE(list->IsShown());
  ASSERT_EQ(list->MatchRows().size(), 1u);
  const CRoomShowWnd::MatchRow row = list->MatchRows()[0];
  EXPECT_EQ(row.itemId, kCentreMatchItem);
  ASSERT_NE(row.roomId, 0);
  EXPECT_EQ(row.kind, 2) << "the centre's match starts on time";
  EXPECT_EQ(row.title, "快速赛(比大小)");
  EXPECT_EQ(row.text.rfind("准点开赛#", 0), 0u) << row.text;
  EXPECT_EQ(row.state, 1) << "open, with a fee text";
  const RoomInfo stored = dlg->Core().store.GetRoomInfo(row.roomId);
  EXPECT_EQ(stored.itemid, kCentreMatchItem);
  EXPECT_EQ(stored.status, 1);
  EXPECT_FALSE(stored.bsignup);

  // The row's card shows the sign-up button; it signs the player up.
  list->ShowSignUpCard(row.roomId);
  CSignUpDlg* card = list->SignUpCard();
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->IsShown());
  EXPECT_EQ(card->ValueText(CSignUpDlg::kTitle), "比大小 - 快速赛");
  EXPECT_TRUE(card->BtnGroup()->IsBtnVisible(kSignUpSign));
  EXPECT_FALSE(card->BtnGroup()->IsBtnVisible(kSignUpOut));
  card->OnBtnClick(kSignUpSign);
  EXPECT_FALSE(card->IsShown());
  const std::string room = std::to_string(row.roomId);
  EXPECT_EQ(CentreLine("MATCHIO "), "MATCHIO " + uid + " " + room + " 1 0");
  ASSERT_TRUE(PumpUntil([&] { return dlg->Core().store.GetRoomInfo(row.roomId).bsignup; }));
  EXPECT_EQ(list->MatchRows()[0].state, 3);
  // The centre tells every lobby the instance's status with its new count, then the sign-up
  // number; the row's count text is built again with the status entry's count.
  const std::string nobody = "#0人";
  ASSERT_TRUE(row.text.ends_with(nobody)) << row.text;
  const std::string one = row.text.substr(0, row.text.size() - nobody.size()) + "#1人";
  ASSERT_TRUE(PumpUntil([&] { return dlg->Core().store.GetRoomInfo(row.roomId).number == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return list->MatchRows()[0].text == one; }))
      << list->MatchRows()[0].text;

  // Shown again, the card offers the withdrawal, which takes the player off.
  list->ShowSignUpCard(row.roomId);
  EXPECT_TRUE(card->BtnGroup()->IsBtnVisible(kSignUpOut));
  EXPECT_FALSE(card->BtnGroup()->IsBtnVisible(kSignUpSign));
  card->OnBtnClick(kSignUpOut);
  EXPECT_EQ(CentreLine("MATCHIO " + uid + " " + room + " 0"),
            "MATCHIO " + uid + " " + room + " 0 0");
  ASSERT_TRUE(PumpUntil([&] { return !dlg->Core().store.GetRoomInfo(row.roomId).bsignup; }));
  EXPECT_EQ(list->MatchRows()[0].state, 1);
  EXPECT_TRUE(PumpUntil([&] { return list->MatchRows()[0].text == row.text; }))
      << list->MatchRows()[0].text;
}

}  // namespace
}  // namespace lobby
