// The right-top page through the running lobby against the test centre, without a display
// (the view records what it is asked to open): opened once when the lobby is entered and
// reloaded once by timer 1013; every room entry hides it and every return shows the same
// view again, neither navigated nor reloaded; a skin switch opens it again.
// Without a display this guards the view's navigations only; the requests are counted on Xvfb.
#include <gtest/gtest.h>

#include <string>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "platform/web/html_view.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

using RightTopPageRoadTest = lobby_test::CentreRoomTest;

TEST_F(RightTopPageRoadTest, EachRoomHidesItAndEachReturnShowsTheSamePageUnloaded) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  platform::web::WebView* const web = dlg_->RightTopWeb();
  ASSERT_NE(web, nullptr);
  const platform::WindowHandle handle = web->Handle();
  ASSERT_EQ(web->Navigations().size(), 1u);
  const std::string page = web->Navigations().front();
  // Timer 1013's one reload, five seconds after the entry.
  ASSERT_TRUE(PumpUntil([&] { return web->Refreshes() == 1; }));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first room" : "second room");
    ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
    EXPECT_FALSE(web->IsShown());
    CTableWnd& tables = *dlg_->RoomWnd()->Tables();
    lobby_test::ClickIn(tables, tables.Buttons()->GetBtnRect(kTableBtnBack));
    ASSERT_TRUE(PumpUntil([&] { return dlg_->RoomWnd()->ViewMode() == 1; }));
    EXPECT_TRUE(web->IsShown());
    EXPECT_EQ(dlg_->RightTopWeb(), web);
    EXPECT_EQ(web->Handle(), handle);
    EXPECT_EQ(web->Navigations(), std::vector<std::string>{page});
    EXPECT_EQ(web->Refreshes(), 1);
  }

  // The skin switch opens it again, in the new skin's colours.
  dlg_->SwitchSkin();
  EXPECT_EQ(dlg_->RightTopWeb(), web);
  ASSERT_EQ(web->Navigations().size(), 2u);
  EXPECT_NE(web->Navigations().back(), page);
  EXPECT_EQ(web->Refreshes(), 1);
}

}  // namespace
}  // namespace lobby
