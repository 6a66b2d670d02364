// The road of a player through the running lobby against the test centre: sign in, open the
// sample game's rooms, click a room's icon, see the demo players at their tables, click a
// free seat, get the game window with the sample module (games/tablesample) loaded, play a
// round whose game messages, notice and result reach the module through the lobby's own
// routing, stand up from the game window, and leave the room from the table view.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/room_road.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_chat_dlg.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "platform/ui/input.h"
#include "tests/lobby/room/centre_room_fixture.h"
#include "utility/text/fields.h"

namespace lobby {
namespace {

using lobby_test::ClickAt;
using lobby_test::kDemoTable;
using lobby_test::kFreeSeat;
using lobby_test::PumpUntil;
using lobby_test::ShowsTurn;

constexpr int32_t kRoom = lobby_test::kSampleRoom;
constexpr int kModuleWindowId = 2001;  // the sample module's view inside the game window

using LobbyRoomRoadTest = lobby_test::CentreRoomTest;

TEST_F(LobbyRoomRoadTest, EnterSitPlayStandUpAndLeaveThroughTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_TRUE(centre_.Order("deal 101 0 5 9 2"));  // the demo players win with a 9
  // The header's gold: the account's at sign-in, the same in the room (the room's record of
  // the player carries it), and the round's result once the game server settles it.
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Session().valuesArrived; }));
  const int32_t gold = dlg_->Session().values.value[PlayerValue::kGold];
  ASSERT_GT(gold, 0) << "the account carries gold";
  auto goldLabel = [&](int64_t amount) { return "金币:" + Utility::FormatThousands(amount); };
  EXPECT_TRUE(PumpUntil([&] { return dlg_->PaintState().gold.text == goldLabel(gold); }))
      << dlg_->PaintState().gold.text;

  // The room window shows the game classes; a click on the sample game's class opens its
  // rooms (the carousel posts the click to the room window).
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  dlg_->Show(platform::ShowMode::kShow);
  EXPECT_TRUE(rooms->IsVisible());
  EXPECT_EQ(rooms->ViewMode(), 0);
  // The sample, its program, the recorded sample, the lucky wheel and the matches.
  ASSERT_EQ(rooms->Carousel()->Classes().size(), 5u);
  platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));

  // The first room's icon enters room 101 on the game server of its game list entry.
  CRoomShowWnd* list = rooms->RoomList();
  const platform::Rect icon = list->Buttons()->GetBtnRect(CRoomShowWnd::kBtnFirstRoom);
  ClickAt(*list, {icon.left + icon.Width() / 2, icon.top + icon.Height() / 2});
  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
  EXPECT_EQ(Line("RULE " + me_ + " ").rfind("RULE " + me_ + " ok ", 0), 0u);
  CRoomWnd2D* view = rooms->Tables()->View2D();
  const CTableModel& model = view->Model();
  ASSERT_TRUE(PumpUntil([&] {
    return rooms->ViewMode() == 3 && model.Ready() &&
           model.Tables()[kDemoTable].OccupiedSeats() == 2;
  }));
  EXPECT_TRUE(rooms->Tables()->IsVisible());
  // The game window waits for the player to sit down: the tables alone build none.
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kRoom), nullptr);
  EXPECT_TRUE(dlg_->RoomRoad().OwesGameDlg(kRoom));
  EXPECT_EQ(dlg_->PaintState().gold.text, goldLabel(gold)) << "the room carries the account's";

  // A click on the free seat of the demo table seats the player; the game window is made
  // and shows, its module is seated and tells the server it has loaded.
  const SeatInfo& seat = model.Tables()[kDemoTable].seats[kFreeSeat];
  ClickAt(*view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view->ScrollOffset()});
  EXPECT_EQ(Line("SIT " + me_ + " "), "SIT " + me_ + " 0 2 0");
  EXPECT_EQ(Line("GAMELOADED "), "GAMELOADED " + me_ + " 101");
  auto* game = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kRoom));
  ASSERT_NE(game, nullptr) << "the game window is made at the sit-down";
  ASSERT_NE(game->GameObject(), nullptr) << "with the sample module loaded";
  ASSERT_TRUE(PumpUntil([&] { return game->IsVisible(); }));
  ASSERT_NE(game->Panel().PlayerList(), nullptr);
  EXPECT_EQ(game->Panel().PlayerList()->RowCount(), 3u) << "the three players of the table";

  // The module's button gets the player ready; the round starts, the demo players move and
  // the server's lines reach the module; his card is played and the result comes.
  platform::Window* module = game->Child(kModuleWindowId);
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(ShowsTurn(*module));
  const platform::Point button{module->GetSize().width - 60, module->GetSize().height - 27};
  ClickAt(*module, button);  // "准备"
  EXPECT_EQ(Line("GAMEREADY " + me_ + " "), "GAMEREADY " + me_ + " 101 0 2");
  EXPECT_EQ(Line("GAMESTART "), "GAMESTART 101 0");
  EXPECT_EQ(Line("GAMETURN 101 0 2"), "GAMETURN 101 0 2");
  EXPECT_TRUE(PumpUntil([&] { return ShowsTurn(*module); })) << "a game message";
  ClickAt(*module, button);  // "出牌": the module was told the round started
  EXPECT_EQ(Line("GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " PLAYED");
  controls::CRichEditCtrlEx* chat = game->Panel().ChatText();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(PumpUntil([&] {
    return chat->GetTextWithFaces().find("你输了 10 金币") != std::string::npos;
  })) << chat->GetTextWithFaces();
  EXPECT_TRUE(PumpUntil([&] { return dlg_->PaintState().gold.text == goldLabel(gold - 10); }))
      << dlg_->PaintState().gold.text;

  // The game window's minimise button takes it off the screen with its chat panel; a click
  // on the player's own seat in the room brings the whole of it back.
  ASSERT_TRUE(game->Panel().IsVisible());
  const platform::Rect panel = game->Panel().WindowRect();
  const platform::Point inPanel{panel.left + panel.Width() / 2, panel.top + 2};
  auto topAt = [](platform::Point p) {
    platform::Window* w = platform::WindowFromPoint(p);
    return w ? w->TopLevel() : nullptr;
  };
  ASSERT_EQ(topAt(inPanel), &game->Panel());
  game->OnBtnClick(game::kGameMinimise);
  EXPECT_TRUE(game->IsMinimized());
  EXPECT_FALSE(game->IsGameWindowVisible());
  EXPECT_NE(topAt(inPanel), &game->Panel());
  ClickAt(*view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view->ScrollOffset()});
  EXPECT_TRUE(PumpUntil([&] { return game->IsGameWindowVisible(); }));
  EXPECT_FALSE(game->IsMinimized());
  EXPECT_EQ(topAt(inPanel), &game->Panel());
  EXPECT_TRUE(game->IsActive()) << "on top of the lobby";

  // The game window's close button stands the player up; the window hides again.
  ASSERT_TRUE(PumpUntil([&] {
    return dlg_->Core()
               .store.GetRoomPlayer(kRoom, dlg_->Session().Key())
               .gameInfo.value[PlayerGameInfo::kState] == 1;
  })) << "the round is over";
  game->OnBtnClick(game::kGameClose);
  EXPECT_EQ(Line("STAND " + me_ + " "), "STAND " + me_ + " 0 2");
  ASSERT_TRUE(PumpUntil([&] { return !game->IsVisible(); }));
  EXPECT_EQ(model.Tables()[kDemoTable].OccupiedSeats(), 2);

  // The table view's back button leaves the room: the room list shows again, the game
  // window is closed and the game link ends a moment later.
  rooms->Tables()->OnBtnClick(kTableBtnBack);
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kRoom), nullptr);
  EXPECT_EQ(Line("GAMELEAVE "), "GAMELEAVE " + me_ + " 101");
  EXPECT_TRUE(
      PumpUntil([&] { return dlg_->Network().Registry()->GetGameClient(kRoom) == nullptr; }));
}

// A room whose server answers slowly shows the wait screen while the player waits, and the
// wait screen ends when the room's tables show. (A quick answer starts none: see the main
// window's test of the wait screen's delay.)
TEST_F(LobbyRoomRoadTest, ASlowRoomEntryShowsTheWaitScreenUntilTheTablesShow) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // A stand-in wait screen that names its process and its parameter, and stays until ended.
  const std::filesystem::path started = scratch_.Program() + "splashy.started";
  {
    std::ofstream script(scratch_.Program() + "Splashy");
    script << "#!/bin/sh\necho \"$$ $1\" > '" << started.string() << ".tmp'\nmv '"
           << started.string() << ".tmp' '" << started.string() << "'\nexec sleep 120\n";
  }
  std::filesystem::permissions(scratch_.Program() + "Splashy", std::filesystem::perms::owner_all);
  dlg_->realWaitScreen = true;
  ASSERT_TRUE(centre_.Order("enterdelay 3000"));

  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  dlg_->Show(platform::ShowMode::kShow);
  platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
  CRoomShowWnd* list = rooms->RoomList();
  const platform::Rect icon = list->Buttons()->GetBtnRect(CRoomShowWnd::kBtnFirstRoom);
  ClickAt(*list, {icon.left + icon.Width() / 2, icon.top + icon.Height() / 2});
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(started); }))
      << "no wait screen for a slow entry";
  const CTableModel& model = rooms->Tables()->View2D()->Model();
  EXPECT_FALSE(rooms->ViewMode() == 3 && model.Ready()) << "shown while the player waits";
  pid_t waitScreen = 0;
  std::string parameter;
  std::ifstream(started) >> waitScreen >> parameter;
  ASSERT_GT(waitScreen, 0);
  EXPECT_EQ(parameter.substr(parameter.find('#')), "#60#正在加载数据，请稍候");
  const int waitScreenFd = int(syscall(SYS_pidfd_open, waitScreen, 0));
  ASSERT_GE(waitScreenFd, 0);

  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
  ASSERT_TRUE(PumpUntil([&] {
    return rooms->ViewMode() == 3 && model.Ready() &&
           model.Tables()[kDemoTable].OccupiedSeats() == 2;
  }));
  pollfd ended{waitScreenFd, POLLIN, 0};
  EXPECT_TRUE(PumpUntil([&] { return poll(&ended, 1, 0) == 1; }))
      << "the wait screen outlived the wait";
  close(waitScreenFd);
  ASSERT_TRUE(centre_.Order("enterdelay 0"));
}

}  // namespace
}  // namespace lobby
