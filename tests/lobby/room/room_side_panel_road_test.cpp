// The room side panel through the running lobby against the test centre: the sign-in and
// the room list make none of it; the first room entered makes it, in its place at the right
// of the main window, with the room's welcome text (from the room's record, which the store
// held before the panel was made) and the room's players that came after.
#include <gtest/gtest.h>

#include <string>

#include "controls/player_list_wnd.h"
#include "controls/rich_edit_ctrl_ex.h"
#include "lobby/chat/chat_windows.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

using RoomSidePanelRoadTest = lobby_test::CentreRoomTest;

TEST_F(RoomSidePanelRoadTest, TheFirstRoomEnteredMakesItWithTheRoomsWelcomeAndPlayers) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kRoomRight), nullptr) << "the sign-in makes no panel";
  const RoomInfo room = dlg_->Core().store.GetRoomInfo(lobby_test::kSampleRoom);
  ASSERT_FALSE(room.welcome.empty()) << "the room's record came with the sign-in";

  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  auto* panel = static_cast<CRoomRightWnd*>(dlg_->BuiltSubWnd(SubWindow::kRoomRight));
  ASSERT_NE(panel, nullptr) << "the room's entry makes the panel";
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->RoomId(), lobby_test::kSampleRoom);
  EXPECT_EQ(panel->GameId(), room.gameid);
  // Its place: 256 pixels from the main window's right edge in the big layout, at y 143.
  const platform::Rect at = panel->RectInParent();
  EXPECT_EQ(at.left, dlg_->ClientRect().Width() - 256);
  EXPECT_EQ(at.top, 143);
  EXPECT_GT(at.Width(), 0);
  // The room's welcome, as the room's record held it, is the chat's first line.
  ASSERT_NE(panel->Chat(), nullptr);
  EXPECT_EQ(panel->Chat()->GetTextWithFaces().rfind(room.welcome, 0), 0u)
      << panel->Chat()->GetTextWithFaces();
  // The players the room listed after the entry: the player himself and the demo players.
  controls::CPlayerListWnd* list = panel->PlayerList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->RowCount() >= 3; })) << list->RowCount();
  const UserInfo me =
      dlg_->Core().store.GetRoomPlayer(lobby_test::kSampleRoom, dlg_->Session().Key());
  EXPECT_FALSE(list->GetTexts(controls::MakePlayerKey(me.areaId, me.userId)).empty());
  // The right-top web view gave the panel its place.
  if (platform::web::WebView* web = dlg_->RightTopWeb()) {
    EXPECT_FALSE(web->IsShown());
  }
  // The chat port answers with the panel made.
  EXPECT_EQ(dlg_->Core().views.chat->RoomRight(), panel);
}

}  // namespace
}  // namespace lobby
