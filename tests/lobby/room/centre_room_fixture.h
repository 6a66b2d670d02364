// The running lobby against the test centre, ready to walk into the sample game's rooms: the
// program folder holds the sample games (a link to the build's games/), every module counts
// as current, and the demo players at the centre move at once. SignIn opens a main window
// signed in as player1 (or another account of the centre), SignInOn one the test made;
// EnterSampleRoom walks from the game classes into a room and waits until its tables are
// listed with the demo players at table 0 and the room's game started.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/game_windows.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/input.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/linked_games.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby_test {

inline constexpr int32_t kSampleRoom = 101;  // the sample game's room with tables of 3 seats
inline constexpr int32_t kDemoTable = 0;     // two demo players wait there, ready to play
inline constexpr int32_t kFreeSeat = 2;

// Whether the sample module frames a seat as the one whose turn it is (in gold, a colour
// nothing else of the table takes before a round's result), as the game server's "TURN" line
// tells it. The module paints into its game window's picture. A click on its button before
// the turn has reached it plays nothing.
inline bool ShowsTurn(platform::Window& module) {
  platform::Window& game = *module.TopLevel();
  module.UpdateNow();
  const platform::Surface& s = game.GetSurface();
  const platform::Point at = game.ScreenToClient(module.ClientToScreen(platform::Point{0, 0}));
  constexpr uint32_t kTurnFrame = 0xFFD700;
  for (int y = 0; y < module.GetSize().height; ++y)
    for (int x = 0; x < module.GetSize().width; ++x)
      if ((s.PixelAt(at.x + x, at.y + y) & 0xFFFFFF) == kTurnFrame)
        return true;
  return false;
}

class CentreRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1600, 1200}, platform::Rect{0, 0, 1600, 1160});
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    ASSERT_TRUE(centre_.Start());
    ASSERT_TRUE(centre_.Order("pace 100"));
    lobby_test::LinkGames(scratch_);
    WriteCentreConfig(scratch_.Program(), centre_);
    // Every game module is current: no updater is asked.
    Novate::SetNovateProxyFactory([] { return std::make_unique<CheckingNovate>(); });
  }
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
  }
  // The centre's next line that starts with `prefix`; empty when none came within a minute.
  std::string Line(const std::string& prefix) {
    std::string line;
    PumpUntil([&] {
      line = centre_.WaitFor(prefix, std::chrono::milliseconds(5));
      return !line.empty();
    });
    return line;
  }
  void SignIn(const std::string& account = "player1", const std::string& password = "123456") {
    SignInOn(std::make_unique<QuietLobbyDlg>(scratch_.Program()), account, password);
  }
  // As SignIn, on a main window the test has made itself.
  void SignInOn(std::unique_ptr<QuietLobbyDlg> dlg, const std::string& account = "player1",
                const std::string& password = "123456") {
    dlg_ = std::move(dlg);
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(SignInAs(*dlg_, account, password));
    me_ = std::to_string(dlg_->Session().userId);
    // A fresh centre makes every sign-in the day's first: its gift bag pops up half a second
    // later, over whatever the test looks at then. The player closes it first.
    ASSERT_TRUE(PumpUntil([&] {
      controls::CSkinWnd* giftBag = dlg_->SubWnd(lobby::SubWindow::kGiftBag);
      return giftBag && giftBag->IsVisible();
    }));
    dlg_->SubWnd(lobby::SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  }
  // From the game classes into the first room of the sample game: its tables listed, the demo
  // players seated. Call with ASSERT_NO_FATAL_FAILURE.
  void EnterSampleRoom() {
    lobby::CRoomWnd* rooms = dlg_->RoomWnd();
    ASSERT_NE(rooms, nullptr);
    dlg_->Show(platform::ShowMode::kShow);
    platform::PostMessage(rooms->Handle(), lobby::WM_GAME_CLICK, 1, 0);
    // Handled before the room is clicked: from the room list already shown (a return from a
    // room) the click would otherwise come first, and the class's click after it would take
    // the player back out to the list.
    platform::MessageQueue::Current().PumpPending();
    ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
    lobby::CRoomShowWnd* list = rooms->RoomList();
    ClickIn(*list, list->Buttons()->GetBtnRect(lobby::CRoomShowWnd::kBtnFirstRoom));
    const lobby::CTableModel& model = rooms->Tables()->View2D()->Model();
    ASSERT_TRUE(PumpUntil([&] {
      return rooms->ViewMode() == 3 && model.Ready() &&
             model.Tables()[kDemoTable].OccupiedSeats() == 2;
    }));
    // The room's game starts once its tables are painted, before anything the player clicks
    // is handled: the test waits for it as well.
    ASSERT_TRUE(PumpUntil([&] {
      return !dlg_->GameWindows().OwesGame(kSampleRoom) &&
             dlg_->Core().store.FindGameDlg(kSampleRoom) != nullptr;
    }));
  }

  // Sits down at the demo table's free seat and waits for the shown game window with the
  // sample module; null when it did not come within a minute. The day's gift bag, which the
  // sign-in opened over the screen, is closed.
  lobby::game::CGameDlg* SitDownInSampleGame() {
    lobby::CRoomWnd2D& view = *dlg_->RoomWnd()->Tables()->View2D();
    const lobby::SeatInfo& seat = view.Model().Tables()[kDemoTable].seats[kFreeSeat];
    ClickAt(view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view.ScrollOffset()});
    if (Line("SIT " + me_ + " ") != "SIT " + me_ + " 0 2 0")
      return nullptr;
    auto* game = dynamic_cast<lobby::game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kSampleRoom));
    if (!game || !PumpUntil([&] { return game->IsVisible(); }))
      return nullptr;
    if (controls::CSkinWnd* giftBag = dlg_->SubWnd(lobby::SubWindow::kGiftBag))
      giftBag->Show(platform::ShowMode::kHide);
    return game;
  }

  signintest::GameCentre centre_;
  ScratchFolder scratch_;
  std::unique_ptr<QuietLobbyDlg> dlg_;
  std::string me_;
};

}  // namespace lobby_test
