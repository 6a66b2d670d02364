// The lobby's pages across a room on a real X server (Xvfb), signed in against the local game
// centre, which serves the pages and logs each request: the right-top page is loaded when the
// lobby is entered and reloaded once by timer 1013; the view is then given the centre's
// "state" page, entering room 101 hides the view and leaving shows it again, the same page on
// the screen, with no request at the centre in between. The room side panel's pages (game 11007's
// form) are never shown in the sample game's room and are never asked for. Skipped when Xvfb,
// xdotool or ImageMagick's import is missing.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_wnd.h"
#include "platform/web/html_view.h"
#include "tests/lobby/x11_centre_test.h"

namespace lobby {
namespace {

// The background of the centre's information pages and the top band of its "state" page
// (0xRRGGBB).
constexpr uint32_t kPageBackground = 0xFFF8E8;
constexpr uint32_t kStateTop = 0x1E90FF;

class LobbyPagesOnX11 : public lobby_test::X11CentreTest {
 protected:
  void SetUp() override {
    X11CentreTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ReadySampleRooms();
  }
  // The requests for `path` the centre has logged so far.
  int Requests(const std::string& path) {
    centre.Drain(std::chrono::milliseconds(5));
    return centre.CountSeen("GET " + path);
  }
  // `rgb` shows on the screen in `view`, across its middle 300 pixels below its top: below the
  // text of the right-top page, inside the "state" page's top band.
  bool OnTheScreen(const platform::Window& view, uint32_t rgb = kPageBackground) {
    const platform::Rect r = view.WindowRect();
    return x11_test::Screenshot(xvfb_.Name()).At((r.left + r.right) / 2, r.top + 300) == rgb;
  }
};

TEST_F(LobbyPagesOnX11, TheRightTopViewKeepsItsPageAcrossARoomWithoutANewRequest) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(SignInAndShow(*dlg));

  // The page at the entry, reloaded once by timer 1013 five seconds later. Whether that
  // reload asks the centre again depends on how far the browser had got with the first load,
  // so the view is then given a page whose requests alone are counted: its one request is
  // logged before its answer leaves, so before the page is on the screen.
  platform::web::WebView* web = dlg->RightTopWeb();
  ASSERT_NE(web, nullptr);
  const std::string link = web->LocationUrl();
  ASSERT_NE(link.find("/page/righttop"), std::string::npos);
  ASSERT_TRUE(Serve([&] { return web->Refreshes() == 1 && OnTheScreen(*web); }));
  EXPECT_GE(Requests("/page/righttop"), 1);
  const std::string kept = "/web/state";
  ASSERT_TRUE(web->Navigate(centre.WebBase() + kept));
  ASSERT_TRUE(Serve([&] { return OnTheScreen(*web, kStateTop); }));
  EXPECT_EQ(Requests(kept), 1);
  EXPECT_EQ(web->Navigations().size(), 2u);

  // Into room 101: its tables take the screen, the side panel the page's place.
  CRoomWnd* rooms = dlg->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, 1, 0);
  ASSERT_TRUE(Serve([&] { return rooms->ViewMode() == 1; }));
  CRoomShowWnd& list = *rooms->RoomList();
  lobby_test::ClickIn(list, list.Buttons()->GetBtnRect(CRoomShowWnd::kBtnFirstRoom));
  CTableWnd& tables = *rooms->Tables();
  ASSERT_TRUE(Serve([&] { return rooms->ViewMode() == 3 && tables.View2D()->Model().Ready(); }));
  ASSERT_TRUE(Serve([&] { return !OnTheScreen(*web, kStateTop); })) << "the room hides the page";
  EXPECT_FALSE(web->IsVisible());
  EXPECT_TRUE(web->HasBrowser()) << "the page is kept while hidden";

  // Back to the room list: the page shows again as it was. The view is then given its own
  // page back: a request the kept page made on coming back would have left before that
  // page's, which is on the screen once its answer came.
  lobby_test::ClickIn(tables, tables.Buttons()->GetBtnRect(kTableBtnBack));
  ASSERT_TRUE(Serve([&] { return rooms->ViewMode() == 1 && web->IsVisible(); }));
  ASSERT_TRUE(Serve([&] { return OnTheScreen(*web, kStateTop); }));
  EXPECT_TRUE(web->HasBrowser());
  EXPECT_EQ(web->Navigations().size(), 2u);
  EXPECT_EQ(web->Refreshes(), 1);
  ASSERT_TRUE(web->Navigate(link));
  ASSERT_TRUE(Serve([&] { return OnTheScreen(*web); }));
  EXPECT_EQ(Requests(kept), 1) << "no request across the room";
  // The side panel's pages, made with the panel at the entry, were never on the screen.
  EXPECT_EQ(Requests("/page/rank"), 0);
  EXPECT_EQ(Requests("/page/brnnlink"), 0);
  dlg->Destroy();
}

}  // namespace
}  // namespace lobby
