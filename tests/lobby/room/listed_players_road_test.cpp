// The game list's players through the running lobby against the test centre: the sample
// game's room of type 2 lists, beside the players its game server names, the player the
// centre's game list names ("示例玩家"), in the room side panel's player list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/player_list_wnd.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

using ListedPlayersRoadTest = lobby_test::CentreRoomTest;

TEST_F(ListedPlayersRoadTest, TheGameListsPlayerShowsInTheRoomsSidePanel) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  CRoomRightWnd* panel = dlg_->ChatWindows()->RoomRightWnd();
  ASSERT_NE(panel, nullptr);
  controls::CPlayerListWnd* list = panel->PlayerList();
  ASSERT_NE(list, nullptr);
  // The game list's player: no area, its user id, VIP level, nickname and gold.
  const controls::PlayerKey listed = controls::MakePlayerKey(0, 20001);
  ASSERT_TRUE(PumpUntil([&] { return !list->GetTexts(listed).empty(); }))
      << "the game list's player has no row";
  std::vector<std::string> texts = list->GetTexts(listed);
  texts.resize(3);  // the columns past the three shown are empty
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "示例玩家", "5000"}));
  EXPECT_TRUE(panel->IsVisible());
  // Beside the room's own players: the demo players and the player himself.
  const UserInfo me =
      dlg_->Core().store.GetRoomPlayer(lobby_test::kSampleRoom, dlg_->Session().Key());
  EXPECT_FALSE(list->GetTexts(controls::MakePlayerKey(me.areaId, me.userId)).empty());
  EXPECT_GT(list->RowCount(), 2u);
  // The listed player is shown only: the room does not count him among its players.
  EXPECT_EQ(
      dlg_->Core().store.GetRoomPlayer(lobby_test::kSampleRoom, CSession::MakeKey(0, 20001)).userId,
      0);
}

}  // namespace
}  // namespace lobby
