// The road of a player through the running lobby against the test centre: sign in, open the
// sample game's rooms, click a room's icon, see the demo players at their tables while the
// room's game starts behind them (the game window built hidden, the sample module
// (games/tablesample) loaded and the game server told it has loaded), click a free seat, get
// the game window, play a round whose game messages, notice and result reach the module
// through the lobby's own routing, stand up from the game window, and leave the room from the
// table view. Then the entry's own faults: a player who leaves and opens the room again
// faster than the server answers, and a room whose table list never comes, whose game starts
// all the same.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/game_windows.h"
#include "lobby/play/room_road.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_chat_dlg.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "platform/ui/frame_hook.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "tests/lobby/room/centre_room_fixture.h"
#include "utility/draw/picture_cache.h"
#include "utility/text/fields.h"

namespace lobby {
namespace {

using lobby_test::ClickAt;
using lobby_test::ClickIn;
using lobby_test::kDemoTable;
using lobby_test::kFreeSeat;
using lobby_test::PumpUntil;
using lobby_test::ShowsTurn;

constexpr int32_t kRoom = lobby_test::kSampleRoom;
constexpr int kModuleWindowId = 2001;  // the sample module's view inside the game window

class LobbyRoomRoadTest : public lobby_test::CentreRoomTest {
 protected:
  // From the game classes to the sample game's room list.
  CRoomShowWnd* OpenRoomList() {
    CRoomWnd* rooms = dlg_->RoomWnd();
    if (!rooms)
      return nullptr;
    dlg_->Show(platform::ShowMode::kShow);
    platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, 1, 0);
    if (!PumpUntil([&] { return rooms->ViewMode() == 1; }))
      return nullptr;
    return rooms->RoomList();
  }
  // The player's click on the first room's icon.
  void ClickFirstRoom() {
    CRoomShowWnd* list = dlg_->RoomWnd()->RoomList();
    ClickIn(*list, list->Buttons()->GetBtnRect(CRoomShowWnd::kBtnFirstRoom));
  }
  // The room's tables shown with the demo players in them.
  bool TablesShown() {
    CRoomWnd* rooms = dlg_->RoomWnd();
    const CTableModel& model = rooms->Tables()->View2D()->Model();
    return rooms->ViewMode() == 3 && model.Ready() &&
           model.Tables()[kDemoTable].OccupiedSeats() == 2;
  }
  game::CGameDlg* GameWindow() {
    return dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kRoom));
  }
  // Where in the centre's lines the first one that begins with `prefix` stands; -1 when none.
  long LineIndex(const std::string& prefix) {
    const std::vector<std::string>& seen = centre_.Seen();
    const auto at = std::find_if(seen.begin(), seen.end(), [&](const std::string& line) {
      return line.rfind(prefix, 0) == 0;
    });
    return at == seen.end() ? -1 : long(at - seen.begin());
  }
};

// Runs its step when it goes: hooks that hold a test's locals are taken out however the
// test ends, also by a failed assertion.
class AtExit {
 public:
  explicit AtExit(std::function<void()> step) : step_(std::move(step)) {}
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;
  ~AtExit() { step_(); }

 private:
  std::function<void()> step_;
};

// Whether the room's game window exists at the table view's first paint of the room's
// tables.
class TablesPaintWatch : public platform::FrameHook {
 public:
  TablesPaintWatch(std::function<bool()> complete, std::function<bool()> gameBuilt)
      : complete_(std::move(complete)), gameBuilt_(std::move(gameBuilt)) {}
  void OnFramePaint(platform::Window&, platform::DeviceContext&) override {
    if (painted || !complete_())
      return;
    painted = true;
    gameAtPaint = gameBuilt_();
  }
  bool painted = false;
  bool gameAtPaint = false;

 private:
  std::function<bool()> complete_;
  std::function<bool()> gameBuilt_;
};

std::set<std::string> HeldPicturePaths() {
  std::set<std::string> paths;
  for (const Utility::HeldPicture& p : Utility::HeldPictures())
    paths.insert(p.path);
  return paths;
}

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
  // The room's game starts behind the tables: its window is made hidden with the module
  // loaded, which tells the game server it has loaded before any seat is taken.
  EXPECT_EQ(Line("GAMELOADED "), "GAMELOADED " + me_ + " 101");
  auto* game = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kRoom));
  ASSERT_NE(game, nullptr) << "the game window is made at the entry";
  ASSERT_NE(game->GameObject(), nullptr) << "with the sample module loaded";
  EXPECT_FALSE(game->IsVisible());
  EXPECT_FALSE(dlg_->RoomRoad().OwesGameDlg(kRoom));
  EXPECT_EQ(dlg_->PaintState().gold.text, goldLabel(gold)) << "the room carries the account's";

  // A click on the free seat of the demo table seats the player; the game window shows with
  // its module seated.
  const SeatInfo& seat = model.Tables()[kDemoTable].seats[kFreeSeat];
  ClickAt(*view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view->ScrollOffset()});
  EXPECT_EQ(Line("SIT " + me_ + " "), "SIT " + me_ + " 0 2 0");
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kRoom), game) << "the same window";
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

// The room's game starts with the entry, once the room's tables are on the screen: the game
// window is built hidden (its pictures wait for its first showing), the module loads and
// tells the game server it has loaded after the room's data was asked for, and the wait
// screen of the game's start ends; all without a seat taken.
TEST_F(LobbyRoomRoadTest, TheRoomsGameStartsAtTheEntryOnceTheTablesArePainted) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NE(OpenRoomList(), nullptr);
  CRoomWnd2D* view = dlg_->RoomWnd()->Tables()->View2D();
  TablesPaintWatch watch([&] { return TablesShown(); }, [&] { return GameWindow() != nullptr; });
  ASSERT_EQ(view->GetFrameHook(), nullptr);
  view->SetFrameHook(&watch);
  // The pictures held when the game window's build begins, and once it is over (a task
  // posted meanwhile runs right after the build, before anything is painted again).
  std::set<std::string> heldBefore, heldAfter;
  bool built = false;
  dlg_->GameWindows().SetDlgMaker([&](int32_t room, game::GameLobbyPort& port) {
    heldBefore = HeldPicturePaths();
    platform::MessageQueue::Current().PostTask([&] {
      heldAfter = HeldPicturePaths();
      built = true;
    });
    return std::make_unique<game::CGameDlg>(room, port);
  });
  const AtExit unhook([&] {
    view->SetFrameHook(nullptr);
    dlg_->GameWindows().SetDlgMaker(nullptr);
  });
  dlg_->waitTexts.clear();
  ClickFirstRoom();
  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
  EXPECT_EQ(Line("GAMELOADED "), "GAMELOADED " + me_ + " 101");
  ASSERT_TRUE(PumpUntil([&] { return built && watch.painted; }));
  view->SetFrameHook(nullptr);
  dlg_->GameWindows().SetDlgMaker(nullptr);
  EXPECT_FALSE(watch.gameAtPaint) << "the game started before the tables' paint";
  game::CGameDlg* game = GameWindow();
  ASSERT_NE(game->GameObject(), nullptr) << "the module is loaded";
  EXPECT_FALSE(game->IsVisible()) << "no seat taken: the window stays hidden";
  EXPECT_FALSE(dlg_->RoomRoad().OwesGameDlg(kRoom));

  // The order the game server saw: the room's data asked for, then the game's load.
  const long players = LineIndex("GETDATA " + me_ + " 13060");
  const long tables = LineIndex("GETDATA " + me_ + " 13050");
  const long loaded = LineIndex("GAMELOADED " + me_ + " 101");
  ASSERT_GE(players, 0);
  ASSERT_GE(tables, 0);
  EXPECT_LT(players, loaded);
  EXPECT_LT(tables, loaded);
  EXPECT_EQ(LineIndex("SIT "), -1) << "no seat taken";

  // The wait screens: the entry's, then the game's start, and none is left up.
  EXPECT_EQ(dlg_->waitTexts,
            (std::vector<std::string>{"正在加载数据，请稍候", "正在启动游戏，请稍候"}));
  EXPECT_FALSE(dlg_->waitUp);

  // The hidden window decoded none of its pictures, nor did anything of its build.
  for (const std::string& path : heldAfter)
    EXPECT_TRUE(heldBefore.count(path)) << path << " decoded by the game's start";
  const std::string gameSkin = game->SkinFolder();
  for (const std::string& path : HeldPicturePaths())
    EXPECT_NE(path.rfind(gameSkin, 0), 0u) << path << " of the hidden game window";

  // The player sits down: the same window shows, and its pictures are decoded now.
  const SeatInfo& seat = view->Model().Tables()[kDemoTable].seats[kFreeSeat];
  ClickAt(*view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view->ScrollOffset()});
  EXPECT_EQ(Line("SIT " + me_ + " "), "SIT " + me_ + " 0 2 0");
  ASSERT_TRUE(PumpUntil([&] { return game->IsVisible(); }));
  EXPECT_EQ(GameWindow(), game);
  game->UpdateNow();
  bool skinHeld = false;
  for (const Utility::HeldPicture& p : Utility::HeldPictures())
    skinHeld = skinHeld || p.path.rfind(gameSkin, 0) == 0;
  EXPECT_TRUE(skinHeld) << "the shown window draws its skin";
  EXPECT_EQ(centre_.CountSeen("GAMELOADED "), 1) << "one load, one notice";
}

// The player leaves the room and opens it again faster than its server answers, several
// times in a row, and clicks the room again while its answer is still on the way: every
// entry ends with the tables shown and the wait screen gone, the link of each entry outlives
// the delayed close of the link left before it, and the second click changes nothing.
TEST_F(LobbyRoomRoadTest, LeavingAndOpeningTheRoomFasterThanItsAnswersLosesNoEntry) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // Each answer comes after the close of the link left before it has fallen due (two ticks
  // of 500 ms at most).
  ASSERT_TRUE(centre_.Order("enterdelay 1500"));
  ASSERT_NE(OpenRoomList(), nullptr);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ClickFirstRoom();
  ASSERT_TRUE(PumpUntil([&] { return TablesShown(); }));
  constexpr int kCycles = 3;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    rooms->Tables()->OnBtnClick(kTableBtnBack);
    ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
    ClickFirstRoom();
    ClickFirstRoom();  // again, before the answer: the room is being connected already
    EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
    ASSERT_TRUE(PumpUntil([&] { return TablesShown(); })) << "the entry was lost";
    EXPECT_FALSE(dlg_->waitUp);
    // The close of the link left before this entry has fallen due meanwhile.
    EXPECT_TRUE(dlg_->DelayedCloseList().empty());
    CGameClient* client = dlg_->Network().Registry()->GetGameClient(kRoom);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->LinkUp()) << "the new entry's link stays up";
    EXPECT_TRUE(PumpUntil([&] { return GameWindow() != nullptr; })) << "and its game starts";
  }
  rooms->Tables()->OnBtnClick(kTableBtnBack);
  EXPECT_TRUE(
      PumpUntil([&] { return dlg_->Network().Registry()->GetGameClient(kRoom) == nullptr; }));
  ASSERT_TRUE(centre_.Order("enterdelay 0"));
}

// Whether a link's message waits for the user-interface thread (a cross-thread send that
// the queue has not served yet), waited for without serving anything.
bool MessageWaitsForTheUi() {
  const std::shared_ptr<platform::detail::QueueState> queue =
      platform::MessageQueue::Current().State();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> hold(queue->mutex);
      if (!queue->sends.empty())
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The server answers the player's leave only once he has opened the room again: the late
// answer, the end of the entry he left, changes nothing of the new one. Its wait screen
// stays until the tables show, the room stays among the rooms being connected (a click
// more connects nothing), and the new entry's link outlives every delayed close.
TEST_F(LobbyRoomRoadTest, ALateAnswerToALeaveLosesNothingOfTheNextEntry) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NE(OpenRoomList(), nullptr);
  CRoomWnd* rooms = dlg_->RoomWnd();
  CRoomConnections& connecting = dlg_->Network().Connecting();
  ClickFirstRoom();
  ASSERT_TRUE(PumpUntil([&] { return TablesShown(); }));
  ASSERT_TRUE(centre_.Order("leaveanswer hold"));
  ASSERT_TRUE(centre_.Order("enterdelay 1500"));
  const AtExit restore([&] {
    centre_.Order("leaveanswer send");
    centre_.Order("enterdelay 0");
  });

  rooms->Tables()->OnBtnClick(kTableBtnBack);
  EXPECT_EQ(Line("GAMELEAVE "), "GAMELEAVE " + me_ + " 101");
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
  EXPECT_FALSE(connecting.Contains(kRoom));
  // The answer leaves the server now and waits for the lobby, which serves the player's
  // click on the room first.
  ASSERT_TRUE(centre_.Order("leaveanswer send"));
  ASSERT_TRUE(MessageWaitsForTheUi());
  rooms->RoomList()->OnBtnClick(CRoomShowWnd::kBtnFirstRoom);
  ASSERT_TRUE(dlg_->waitUp);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(dlg_->waitUp) << "the late answer ended the new entry's wait screen";
  EXPECT_TRUE(connecting.Contains(kRoom)) << "the late answer took the room out";
  rooms->RoomList()->OnBtnClick(CRoomShowWnd::kBtnFirstRoom);  // the room is being connected

  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
  ASSERT_TRUE(PumpUntil([&] { return TablesShown() && GameWindow() != nullptr; }));
  EXPECT_FALSE(dlg_->waitUp);
  EXPECT_TRUE(PumpUntil([&] { return dlg_->DelayedCloseList().empty(); }));
  CGameClient* client = dlg_->Network().Registry()->GetGameClient(kRoom);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->LinkUp()) << "a delayed close ended the new entry's link";
  EXPECT_TRUE(connecting.Contains(kRoom));
  EXPECT_EQ(centre_.CountSeen("GAMEENTER "), 2) << "one entry, one re-entry: no double connect";
  EXPECT_EQ(rooms->ViewMode(), 3);
}

// A room whose server lets the player in but never sends its table list: the player sees the
// room's (empty) tables view behind the wait screen for a moment, then the room's game starts
// without the tables: its window is built hidden, its module loads and tells the game server
// (13130), and no wait screen is left up. The room can be left from there, and is entered as
// ever once its tables are sent again.
TEST_F(LobbyRoomRoadTest, ARoomWhoseTablesNeverComeStillStartsItsGameAndCanBeLeft) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_TRUE(centre_.Order("tablelist 101 off"));
  const AtExit restore([&] { centre_.Order("tablelist 101 on"); });
  ASSERT_NE(OpenRoomList(), nullptr);
  CRoomWnd* rooms = dlg_->RoomWnd();
  dlg_->waitTexts.clear();
  ClickFirstRoom();
  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + me_ + " 101 0");
  EXPECT_EQ(Line("GETDATA " + me_ + " 13050"), "GETDATA " + me_ + " 13050");
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 3; }));
  EXPECT_EQ(Line("GAMELOADED "), "GAMELOADED " + me_ + " 101") << "the game never started";
  ASSERT_TRUE(PumpUntil([&] { return GameWindow() != nullptr && !dlg_->waitUp; }))
      << "a wait screen outlived the game's start";
  EXPECT_NE(GameWindow()->GameObject(), nullptr) << "the module is loaded";
  EXPECT_FALSE(GameWindow()->IsVisible()) << "no seat taken: the window stays hidden";
  EXPECT_FALSE(rooms->Tables()->View2D()->Model().Ready()) << "the tables never came";
  EXPECT_EQ(dlg_->waitTexts,
            (std::vector<std::string>{"正在加载数据，请稍候", "正在启动游戏，请稍候"}));

  // The player's click on the table view's back button leaves the room: the room list
  // shows, the game window closes and the game link ends.
  CTableWnd* tables = rooms->Tables();
  ClickIn(*tables, tables->Buttons()->GetBtnRect(kTableBtnBack));
  EXPECT_EQ(Line("GAMELEAVE "), "GAMELEAVE " + me_ + " 101");
  ASSERT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; }));
  EXPECT_EQ(GameWindow(), nullptr);
  EXPECT_FALSE(dlg_->waitUp);
  EXPECT_TRUE(
      PumpUntil([&] { return dlg_->Network().Registry()->GetGameClient(kRoom) == nullptr; }));

  // With its tables sent again, the room is entered as ever; its game loads once more.
  ASSERT_TRUE(centre_.Order("tablelist 101 on"));
  ClickFirstRoom();
  ASSERT_TRUE(PumpUntil([&] { return TablesShown() && GameWindow() != nullptr; }));
  EXPECT_FALSE(dlg_->waitUp);
  EXPECT_EQ(Line("GAMELOADED "), "GAMELOADED " + me_ + " 101");
}

}  // namespace
}  // namespace lobby
