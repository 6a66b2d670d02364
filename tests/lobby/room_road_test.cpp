// The main window's road into a room and out again, with its panels built and recording
// links under its server clients: the room-state bits, the room entry's requests and game
// window, the leave, the boxes' answers and the buttons that reach the rooms.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/chat/chat_windows.h"
#include "lobby/core/caches.h"
#include "lobby/core/game_store.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/game_windows.h"
#include "lobby/play/room_road.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_model.h"
#include "lobby/room/table_settings.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "net/clients.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/fake_game_test.h"
#include "tests/net/client_test_support.h"
#include "tests/protocol/encode.h"

namespace lobby {
namespace {

using clienttest::FakeLink;
using lobby_test::FakeGameDlg;

constexpr int32_t kArea = 1, kOwn = 50, kTableRoom = 101, kMatchRoom = 901, kClass = 1;

class RoadLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  std::vector<Notice> notices;
  std::vector<std::string> waits;
  int waitEnds = 0;
  void ShowWaitScreen(bool show, const std::string& text) override {
    if (show)
      waits.push_back(text);
    else
      ++waitEnds;
  }
  void ShowNotice(const Notice& n) override { notices.push_back(n); }
  void Build() { BuildPanels(); }

 protected:
  void EndProcess(int) override {}
};

std::vector<int> Ids(FakeLink& link) {
  std::vector<int> ids;
  for (const clienttest::SentPacket& p : link.Sent())
    ids.push_back(p.type);
  return ids;
}

class RoomRoadTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::ofstream(scratch_.Program() + "config.ini") << "[config]\nareaid=1\nconnectcnt=4\n";
    dlg_ = std::make_unique<RoadLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    CSession& s = dlg_->Session();
    s.areaId = kArea;
    s.userId = kOwn;
    s.account = "player1";
    struct Room {
      int32_t id, type;
    };
    for (const Room& r : {Room{kTableRoom, 2}, Room{kMatchRoom, 0}}) {
      RoomInfo room;
      room.roomid = r.id;
      room.roomtype = r.type;
      room.itemid = 501;
      room.roomname = "新手场";
      room.gamename = "斗地主";
      room.gamekey = "sample";
      room.tablenum = 10;
      room.playernum = 3;
      room.gameid = 7;
      room.welcome = "欢迎光临";
      dlg_->Core().store.AddRoomInfo(r.id, room);
    }
    dlg_->Build();
    signUp_ = &Add<CSignUpClient>(0);
  }
  void TearDown() override {
    clients_.Release();
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    WindowTest::TearDown();
  }
  // A client whose link is up; what it sent on coming up (its login) is forgotten.
  template <typename T>
  FakeLink& Add(int32_t room) {
    clients_.Add<T>(dlg_->Network().Registry(), dlg_->Handle(), room)->OnConnect(true);
    Pump();
    FakeLink& link = clients_.LastLink();
    std::lock_guard<std::mutex> hold(link.m);
    link.sent.clear();
    return link;
  }
  // The own player listed in `room` at `table` in `state`, and one other player.
  void Seat(int32_t room, int32_t table, int32_t state) {
    for (int32_t user : {kOwn, 60}) {
      UserInfo p;
      p.areaId = kArea;
      p.userId = user;
      p.gameInfo.value[PlayerGameInfo::kRoomId] = room;
      p.gameInfo.value[PlayerGameInfo::kTable] = table;
      p.gameInfo.value[PlayerGameInfo::kState] = state;
      dlg_->Core().store.SetRoomPlayer(room, CSession::MakeKey(kArea, user), p);
    }
  }
  FakeGameDlg* OpenGame(int32_t room, bool* closed = nullptr) {
    auto dlg = std::make_unique<FakeGameDlg>(&calls_);
    FakeGameDlg* raw = dlg.get();
    raw->WatchClose(closed);
    dlg_->Core().store.AddGameDlg(room, std::move(dlg));
    return raw;
  }
  void Post(uint32_t id, platform::WParam w, platform::LParam l) {
    platform::PostMessage(dlg_->Handle(), id, w, l);
    Pump();
  }
  void Answer(int32_t kind, int32_t param, int button = kMsgIdOk) {
    MsgBoxRequest request;
    request.kind = kind;
    request.param = param;
    dlg_->OnMsgBoxResult(button, request);
    Pump();
  }
  // Enters the table room as the server lets the player in.
  void Enter() {
    dlg_->Core().views.room->ContinueRoomEntry(kTableRoom);
    Pump();
  }
  // The room's ten tables as its game server lists them, handled at once as the link hands
  // them to the main window; the queue is not served.
  void ListTables(FakeLink& game) {
    auto list = std::make_unique<MsgTableList>();
    list->roomId = kTableRoom;
    list->count = 10;
    for (int32_t i = 0; i < list->count; ++i)
      list->tables[i].value0 = i;
    const std::vector<uint8_t> body = testing_records::Encode(*list);
    ASSERT_TRUE(game.Callback()->OnRecv(MSGTABLELIST, reinterpret_cast<const char*>(body.data()),
                                        static_cast<short>(body.size()), 0, 0));
  }
  // The game windows the main window builds, counted.
  void CountBuilds() {
    dlg_->GameWindows().SetDlgMaker([this](int32_t room, game::GameLobbyPort& port) {
      ++builds_;
      return std::make_unique<game::CGameDlg>(room, port);
    });
  }
  // The game server seats the player (or another player) at `table`, `seat`.
  void SeatChange(FakeLink& game, int32_t user, int32_t table, int32_t seat) {
    MsgPlayerChangeSeat m;
    m.roomId = kTableRoom;
    m.areaId = kArea;
    m.userId = user;
    m.table = m.seat = -1;
    m.wantedTable = table;
    m.wantedSeat = seat;
    const std::vector<uint8_t> body = testing_records::Encode(m);
    ASSERT_TRUE(game.Callback()->OnRecv(MSGPLAYERCHANGESEAT,
                                        reinterpret_cast<const char*>(body.data()),
                                        static_cast<short>(body.size()), 0, 0));
  }
  bool Owes() { return dlg_->GameWindows().OwesGame(kTableRoom); }
  game::CGameDlg* GameWindow() {
    return dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kTableRoom));
  }

  std::vector<std::string> calls_;
  std::unique_ptr<RoadLobbyDlg> dlg_;
  clienttest::RegisteredClients clients_;
  FakeLink* signUp_ = nullptr;
  int builds_ = 0;
};

TEST_F(RoomRoadTest, RoomStateBitsByRoomType) {
  struct Case {
    int32_t bits, room;
    std::vector<int> game, signUp;
    bool left;
  } cases[] = {
      {1, kTableRoom, {}, {}, true},
      {2, kTableRoom, {MSGPLAYERACT}, {}, false},
      {3, kTableRoom, {MSGPLAYERACT}, {}, true},
      {4, kTableRoom, {}, {}, false},
      {8, kTableRoom, {}, {}, false},
      {9, kTableRoom, {}, {}, true},
      {1, kMatchRoom, {}, {}, true},
      {2, kMatchRoom, {MSGPLAYERACT}, {}, false},
      {3, kMatchRoom, {MSGPLAYERACT}, {}, true},
      {4, kMatchRoom, {}, {MSGSSMATCHIO}, false},
      {8, kMatchRoom, {}, {MSGSSMATCHIO}, false},
      {9, kMatchRoom, {}, {MSGSSMATCHIO}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bits " << c.bits << " room " << c.room);
    FakeLink& game = Add<CGameClient>(c.room);
    const size_t signUpBefore = signUp_->Sent().size();
    Seat(c.room, 2, 1);
    bool closed = false;
    OpenGame(c.room, &closed);
    ASSERT_TRUE(dlg_->Network().AddConnecting(c.room));
    const size_t closesBefore = dlg_->DelayedCloseList().size();
    Post(WM_LOBBY_ROOMSTATE, platform::WParam(c.room), platform::LParam(c.bits));
    EXPECT_EQ(Ids(game), c.game);
    std::vector<int> signUp = Ids(*signUp_);
    signUp.erase(signUp.begin(), signUp.begin() + long(signUpBefore));
    EXPECT_EQ(signUp, c.signUp);
    // Left: out of the rooms being connected, players forgotten, the link closed two ticks
    // later, the game window closed.
    EXPECT_EQ(!dlg_->Network().IsConnecting(c.room), c.left);
    EXPECT_EQ(dlg_->Core().store.GetRoomPlayer(c.room, CSession::MakeKey(kArea, 60)).userId == 0,
              c.left);
    EXPECT_EQ(dlg_->DelayedCloseList().size(), closesBefore + (c.left ? 1 : 0));
    if (c.left) {
      EXPECT_EQ(dlg_->DelayedCloseList().back(), std::make_pair(c.room, 2));
    }
    EXPECT_EQ(closed, c.left);
    // The next case starts afresh.
    dlg_->Core().store.CloseRoomGame(c.room);
    dlg_->Network().Connecting().Erase(c.room);
    dlg_->Network().Registry()->RemoveGameClient(c.room);
  }
}

TEST_F(RoomRoadTest, EnteringARoomShowsItsTablesAsksForItsDataAndStartsItsGameAfterThem) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  Enter();
  EXPECT_EQ(rooms->ViewMode(), 3);
  EXPECT_EQ(rooms->Tables()->View2D()->RoomId(), kTableRoom);
  EXPECT_TRUE(dlg_->RoomRoad().IsInGame());
  EXPECT_EQ(dlg_->RoomRoad().GameRoomId(), kTableRoom);
  EXPECT_EQ(Ids(game), (std::vector<int>{MSG13100, MSGGSGETDATA, MSGGSGETDATA}));
  // Until its tables come the room owes its game.
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kTableRoom), nullptr);
  EXPECT_TRUE(dlg_->RoomRoad().OwesGameDlg(kTableRoom));
  // The tables listed, the game starts behind its wait screen: the window is built hidden.
  ListTables(game);
  Pump();
  EXPECT_EQ(dlg_->waits, std::vector<std::string>{"正在启动游戏，请稍候"});
  auto* window = dynamic_cast<game::CGameDlg*>(dlg_->Core().store.FindGameDlg(kTableRoom));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_FALSE(dlg_->RoomRoad().OwesGameDlg(kTableRoom));
  // No module "sample" in this program folder: the player is told, the window stays, and
  // the start's wait screen ends (a game that did not load never says it has).
  ASSERT_FALSE(dlg_->notices.empty());
  EXPECT_EQ(dlg_->notices.back().text, "游戏加载失败！");
  EXPECT_EQ(dlg_->waitEnds, 2) << "the table list's end, then the start's";
  dlg_->notices.clear();
  // The side panel is set to the room, shown, and greets with the room's welcome text in
  // the colour of system chat.
  CRoomRightWnd* panel = dlg_->ChatWindows()->RoomRightWnd();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->RoomId(), kTableRoom);
  EXPECT_EQ(panel->GameId(), 7);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(dlg_->ChatWindows()->CurrentGameRoom(), kTableRoom);
  EXPECT_EQ(panel->Chat()->GetTextWithFaces(), "欢迎光临\n") << "one line";
  const auto welcome = panel->Chat()->Pieces();
  ASSERT_FALSE(welcome.empty());
  EXPECT_EQ(welcome.front().color, GetChatColor(0));
  // A table chat line from the room's game server reaches the game window's chat.
  MsgChat line;
  line.kind = 6;
  line.target = line.noticeRoomId = kTableRoom;
  line.senderAreaId = kArea;
  line.senderUserId = 60;
  std::strcpy(line.senderNickname, "boss");
  std::strcpy(line.text, "你好");
  const std::vector<uint8_t> body = testing_records::Encode(line);
  ASSERT_TRUE(game.Callback()->OnRecv(MSGCHAT, reinterpret_cast<const char*>(body.data()),
                                      static_cast<short>(body.size()), 0, 0));
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kTableRoom), window) << "the room's one window";
  EXPECT_TRUE(dlg_->notices.empty()) << "the load is not tried again";
  ASSERT_NE(window->Panel().ChatText(), nullptr);
  const auto hasLine = [&] {
    return window->Panel().ChatText()->GetTextWithFaces().find("[boss]: 你好") != std::string::npos;
  };
  EXPECT_TRUE(lobby_test::PumpUntil(hasLine));
  EXPECT_EQ(dlg_->Core().views.chatRooms->GameDlgs().size(), 1u);

  panel->PlayerList()->AddPlayer(controls::MakePlayerKey(kArea, 60), 0, false, {"boss"});
  ASSERT_EQ(panel->PlayerList()->RowCount(), 1u);

  // Leaving takes the room window back to the room list and closes the game window.
  Post(WM_LOBBY_ROOMSTATE, kTableRoom, 3);
  EXPECT_EQ(rooms->ViewMode(), 1);
  EXPECT_FALSE(dlg_->RoomRoad().IsInGame());
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kTableRoom), nullptr);
  EXPECT_EQ(Ids(game).back(), MSGPLAYERACT);
  // The side panel is back on no room, hidden and emptied.
  EXPECT_EQ(panel->RoomId(), 0);
  EXPECT_EQ(panel->GameId(), 0);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(panel->Chat()->GetTextWithFaces(), "");
  EXPECT_EQ(panel->PlayerList()->RowCount(), 0u);
  EXPECT_EQ(dlg_->ChatWindows()->CurrentGameRoom(), 0);
}

// A game window whose creation fails.
class UnbuildableGameDlg : public game::CGameDlg {
 public:
  using CGameDlg::CGameDlg;

 protected:
  bool OnCreate() override { return false; }
};

TEST_F(RoomRoadTest, AGameWindowThatCannotBeBuiltLeavesNothingBehind) {
  dlg_->GameWindows().SetDlgMaker([](int32_t room, game::GameLobbyPort& port) {
    return std::make_unique<UnbuildableGameDlg>(room, port);
  });
  FakeLink& game = Add<CGameClient>(kTableRoom);
  Enter();
  // Needed before the tables came (the player sits down by a quick join): built at once.
  dlg_->RoomRoad().BuildOwedGameDlg(kTableRoom);
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kTableRoom), nullptr);
  EXPECT_TRUE(dlg_->Core().views.chatRooms->GameDlgs().empty());
  // The late build showed no wait screen, so it ends none (the one up may be another
  // room's).
  EXPECT_TRUE(dlg_->waits.empty());
  EXPECT_EQ(dlg_->waitEnds, 0);
  ASSERT_FALSE(dlg_->notices.empty());
  EXPECT_EQ(dlg_->notices.back().text, "游戏加载失败！");
  // Tried once: neither the tables nor what needs the window later try again.
  EXPECT_FALSE(Owes());
  const size_t notices = dlg_->notices.size();
  ListTables(game);
  Pump();
  dlg_->RoomRoad().BuildOwedGameDlg(kTableRoom);
  EXPECT_EQ(dlg_->notices.size(), notices);
  EXPECT_TRUE(dlg_->waits.empty());
  EXPECT_EQ(dlg_->waitEnds, 1) << "the table list's end only";
  // A start that fails ends the wait screen it showed.
  dlg_->GameWindows().StartGame(kTableRoom);
  EXPECT_EQ(dlg_->waits, std::vector<std::string>{"正在启动游戏，请稍候"});
  EXPECT_EQ(dlg_->waitEnds, 2);
  EXPECT_EQ(dlg_->notices.size(), notices + 1);
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kTableRoom), nullptr);
  // The real window again: the next start builds it.
  dlg_->GameWindows().SetDlgMaker(nullptr);
  dlg_->GameWindows().StartGame(kTableRoom);
  EXPECT_NE(dlg_->Core().store.FindGameDlg(kTableRoom), nullptr);
}

TEST_F(RoomRoadTest, TheGameStartsOnceTheTablesArePaintedAndShowsWhenThePlayerSitsDown) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->RoomWnd()->Show(platform::ShowMode::kShow);
  CRoomWnd2D* view = dlg_->RoomWnd()->Tables()->View2D();
  bool tablesPainted = false;  // when the window's build began
  dlg_->GameWindows().SetDlgMaker([&](int32_t room, game::GameLobbyPort& port) {
    ++builds_;
    tablesPainted = view->Model().Ready() && view->InvalidRegion().IsEmpty();
    return std::make_unique<game::CGameDlg>(room, port);
  });
  Seat(kTableRoom, -1, 1);  // the player and another, standing
  Enter();
  EXPECT_EQ(builds_, 0) << "not before the tables";
  EXPECT_TRUE(Owes());
  EXPECT_TRUE(dlg_->waits.empty()) << "the tables show: no wait screen of its own";
  ListTables(game);
  EXPECT_TRUE(view->Model().Ready());
  EXPECT_EQ(builds_, 0) << "not within the table list's handler";
  Pump();
  // The game started in a step of its own, the tables painted first.
  EXPECT_EQ(builds_, 1);
  EXPECT_TRUE(tablesPainted);
  EXPECT_FALSE(Owes());
  ASSERT_NE(GameWindow(), nullptr);
  EXPECT_FALSE(GameWindow()->IsVisible());
  EXPECT_EQ(dlg_->waits, std::vector<std::string>{"正在启动游戏，请稍候"});
  // The tables came in time: the wait for them is over, and its end starts nothing more.
  EXPECT_FALSE(dlg_->HasTimer(kTimerTablesWait));
  Advance(kTablesWaitMs);
  EXPECT_EQ(builds_, 1);
  // A refresh of the tables and another player sitting down start nothing more.
  game::CGameDlg* built = GameWindow();
  ListTables(game);
  Pump();
  ASSERT_NO_FATAL_FAILURE(SeatChange(game, 60, 3, 0));
  Pump();
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(GameWindow(), built);
  EXPECT_FALSE(built->IsVisible());
  // The player sits down: the window shows.
  ASSERT_NO_FATAL_FAILURE(SeatChange(game, kOwn, 2, 1));
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(GameWindow(), built);
  EXPECT_TRUE(built->IsVisible());
}

// A room whose tables are late: its game starts on the main window's timer, kTablesWaitMs
// after the server's answer, behind the wait screen of its start (the entry's ends); the
// tables that come afterwards show and start nothing more.
TEST_F(RoomRoadTest, TheGameStartsWithoutTheTablesWhenTheyAreLateAndOnlyOnce) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->RoomWnd()->Show(platform::ShowMode::kShow);
  CountBuilds();
  Enter();
  EXPECT_TRUE(dlg_->HasTimer(kTimerTablesWait));
  Advance(kTablesWaitMs - 1);
  EXPECT_EQ(builds_, 0) << "not before the wait is over";
  EXPECT_TRUE(Owes());
  EXPECT_EQ(dlg_->waitEnds, 0);
  Advance(1);
  Pump();
  EXPECT_EQ(builds_, 1);
  EXPECT_FALSE(Owes());
  ASSERT_NE(GameWindow(), nullptr);
  EXPECT_FALSE(GameWindow()->IsVisible()) << "no seat taken";
  EXPECT_EQ(dlg_->waits, std::vector<std::string>{"正在启动游戏，请稍候"});
  EXPECT_GE(dlg_->waitEnds, 1) << "the entry's wait screen ended";
  EXPECT_FALSE(dlg_->HasTimer(kTimerTablesWait));
  // The late tables show; the game is not started again.
  CRoomWnd2D* view = dlg_->RoomWnd()->Tables()->View2D();
  EXPECT_FALSE(view->Model().Ready());
  ListTables(game);
  Pump();
  EXPECT_TRUE(view->Model().Ready());
  Advance(kTablesWaitMs);
  EXPECT_EQ(builds_, 1);
  EXPECT_EQ(dlg_->waits.size(), 1u);
}

// The player leaves a room whose tables have not come, with the table view's back button,
// before the wait for them is over: the wait screen ends, and the end of the wait starts no
// game for the left room.
TEST_F(RoomRoadTest, LeavingBeforeTheTablesAndTheirWaitStartsNoGame) {
  Add<CGameClient>(kTableRoom);
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->RoomWnd()->Show(platform::ShowMode::kShow);
  CountBuilds();
  Enter();
  Advance(kTablesWaitMs / 2);
  dlg_->RoomWnd()->Tables()->OnBtnClick(kTableBtnBack);
  Pump();
  EXPECT_EQ(dlg_->RoomWnd()->ViewMode(), 1) << "back at the room list";
  EXPECT_EQ(dlg_->waitEnds, 1) << "the entry's wait screen ended";
  EXPECT_FALSE(dlg_->HasTimer(kTimerTablesWait));
  Advance(kTablesWaitMs);
  EXPECT_EQ(builds_, 0);
  EXPECT_FALSE(Owes());
  EXPECT_EQ(GameWindow(), nullptr);
  EXPECT_TRUE(dlg_->waits.empty());
}

TEST_F(RoomRoadTest, WhatOnlyAsksAboutTheGameWindowBeforeItIsBuiltBuildsNothing) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  dlg_->Session().hasSafePassword = true;
  CountBuilds();
  Seat(kTableRoom, 2, 4);  // the player plays at table 2
  Enter();
  CTableWnd* tables = dlg_->RoomWnd()->Tables();
  controls::CSkinWnd* lobbyShop = dlg_->SubWnd(SubWindow::kShop);
  ASSERT_NE(lobbyShop, nullptr);
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string notice;  // the last notice then, if any
  } cases[] = {
      {"a click on the own seat", [&] { tables->OnSeatClick(kClickOwnSeat, 2, 0); }, ""},
      {"the table view's back button", [&] { tables->OnBtnClick(kTableBtnBack); },
       "您正在游戏，确定离开？"},
      {"the lobby's back button", [&] { dlg_->OnBtnClick(kBtnGameList); },
       "您正在游戏，确定离开？"},
      {"standing up from the game", [&] { Answer(2, kTableRoom); }, ""},
      {"the game's shop", [&] { Answer(17, kTableRoom, kMsgIdBuy); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg_->notices.clear();
    c.act();
    Pump();
    EXPECT_EQ(builds_, 0);
    EXPECT_TRUE(Owes());
    EXPECT_EQ(GameWindow(), nullptr);
    if (!c.notice.empty()) {
      ASSERT_FALSE(dlg_->notices.empty());
      EXPECT_EQ(dlg_->notices.back().text, c.notice);
    }
  }
  EXPECT_TRUE(lobbyShop->IsShown()) << "without a game window the lobby's shop opens";
  // The room's record changes meanwhile: the window, built once the tables come, reads the
  // current one.
  RoomInfo room = dlg_->Core().store.GetRoomInfo(kTableRoom);
  room.roomname = "高手场";
  dlg_->Core().store.UpdateRoomInfo(kTableRoom, room);
  ListTables(game);
  Pump();
  EXPECT_EQ(builds_, 1);
  ASSERT_NE(GameWindow(), nullptr);
  EXPECT_EQ(GameWindow()->Title(), room.gamename + " - 高手场");
  EXPECT_FALSE(GameWindow()->IsVisible());
}

TEST_F(RoomRoadTest, TheOwnSeatBuildsTheOwedGameWindowAtOnceAndShowsIt) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  CountBuilds();
  Seat(kTableRoom, -1, 1);
  Enter();
  MsgPlayerChangeSeat seat;
  seat.roomId = kTableRoom;
  seat.areaId = kArea;
  seat.userId = kOwn;
  seat.table = seat.seat = -1;
  seat.wantedTable = 2;
  seat.wantedSeat = 1;
  const std::vector<uint8_t> body = testing_records::Encode(seat);
  ASSERT_TRUE(game.Callback()->OnRecv(MSGPLAYERCHANGESEAT,
                                      reinterpret_cast<const char*>(body.data()),
                                      static_cast<short>(body.size()), 0, 0));
  EXPECT_EQ(builds_, 1) << "within the seat's own handler";
  ASSERT_NE(GameWindow(), nullptr);
  EXPECT_TRUE(GameWindow()->IsVisible());
  // The tables listed afterwards build no second window.
  ListTables(game);
  Pump();
  EXPECT_EQ(builds_, 1);
}

TEST_F(RoomRoadTest, LeavingWithTheGameWindowOwedLeavesNoWindowAndBuildsNone) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  CountBuilds();
  // Left after the tables: nothing is owed any more, and what would need the window later
  // builds none.
  Enter();
  ListTables(game);
  dlg_->RoomRoad().LeaveRoom(kTableRoom);
  Pump();
  EXPECT_FALSE(Owes());
  dlg_->RoomRoad().BuildOwedGameDlg(kTableRoom);
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(GameWindow(), nullptr);
  // Left before the tables came: the same.
  Enter();
  dlg_->RoomRoad().LeaveRoom(kTableRoom);
  ListTables(game);
  Pump();
  dlg_->RoomRoad().BuildOwedGameDlg(kTableRoom);
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(GameWindow(), nullptr);
  // Entered again before the start its tables posted had run: that start is the left
  // entry's and builds nothing; the new entry's own tables start its game.
  Enter();
  ListTables(game);
  dlg_->RoomRoad().LeaveRoom(kTableRoom);
  Enter();
  Pump();
  EXPECT_EQ(builds_, 0);
  EXPECT_TRUE(Owes());
  ListTables(game);
  Pump();
  EXPECT_EQ(builds_, 1);
  EXPECT_FALSE(Owes());
  EXPECT_NE(GameWindow(), nullptr);
}

TEST_F(RoomRoadTest, ClosingEveryGameWindowLeavesNoneOwed) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  CountBuilds();
  // The quit with the window owed: what would need the window later builds none.
  Enter();
  ListTables(game);
  dlg_->OnQuit();
  EXPECT_FALSE(Owes());
  Pump();
  dlg_->RoomRoad().BuildOwedGameDlg(kTableRoom);
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(GameWindow(), nullptr);
  // The main window's end, the room entered and its window still owed.
  Enter();
  ASSERT_TRUE(Owes());
  dlg_->Destroy();
  ASSERT_FALSE(Owes());
  dlg_->RoomRoad().BuildOwedGameDlg(kTableRoom);
  EXPECT_EQ(builds_, 0);
}

TEST_F(RoomRoadTest, TheSettingsSendTheOneTableRuleOnlyWhenItChanged) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  CRoomSetDlg* dialog = dlg_->RoomWnd()->Tables()->SettingsDlg();
  ASSERT_NE(dialog, nullptr);
  dlg_->Settings().ApplyTableSettings();
  EXPECT_TRUE(Ids(game).empty()) << "unchanged: nothing sent";
  dialog->Boxes()->SetCheck(kSetBoxGold, true);
  dialog->OnCheckClick(kSetBoxGold, true);
  dlg_->Settings().ApplyTableSettings();
  EXPECT_EQ(Ids(game), std::vector<int>{MSG13100}) << "to every room";
  EXPECT_EQ(dlg_->Settings().StoredRule().flags, kRuleGold);
  dlg_->Settings().ApplyTableSettings();
  EXPECT_EQ(Ids(game).size(), 1u);
  // The room entry sends the same rule.
  Enter();
  ASSERT_GE(game.Sent().size(), 2u);
  EXPECT_EQ(game.Sent()[0].body, game.Sent()[1].body);
}

TEST_F(RoomRoadTest, BoxAnswersAndButtonsThatReachTheRooms) {
  FakeLink& game = Add<CGameClient>(kTableRoom);
  Seat(kTableRoom, 2, 1);
  Enter();
  // A recording game window in place of the one the entry made.
  dlg_->Core().store.CloseRoomGame(kTableRoom);
  OpenGame(kTableRoom);
  const size_t sent = game.Sent().size();

  // Kind 2, OK: stand up, the game window hidden and its game told.
  Answer(2, kTableRoom);
  ASSERT_EQ(game.Sent().size(), sent + 1);
  EXPECT_EQ(game.Sent().back().type, MSGPLAYERCHANGESEAT);
  EXPECT_EQ(calls_, (std::vector<std::string>{"dlg Hide", "Show 0"}));
  // Kind 2, cancel: nothing.
  Answer(2, kTableRoom, kMsgIdCancel);
  EXPECT_EQ(game.Sent().size(), sent + 1);

  // Kind 17 (a prop the bag lacks), buy: the shop of the room's game window; cancel does
  // nothing; a room without a game window (or none named) opens the lobby's shop instead.
  dlg_->Session().hasSafePassword = true;
  controls::CSkinWnd* lobbyShop = dlg_->SubWnd(SubWindow::kShop);
  ASSERT_NE(lobbyShop, nullptr);
  calls_.clear();
  Answer(17, kTableRoom, kMsgIdCancel);
  Answer(17, kTableRoom, kMsgIdBuy);
  EXPECT_EQ(calls_, (std::vector<std::string>{"dlg ShowShop"}));
  EXPECT_FALSE(lobbyShop->IsShown());
  for (int32_t room : {kMatchRoom, 0}) {
    lobbyShop->Show(platform::ShowMode::kHide);
    Answer(17, room, kMsgIdBuy);
    EXPECT_TRUE(lobbyShop->IsShown()) << "room " << room;
  }
  EXPECT_EQ(calls_.size(), 1u);
  calls_.clear();

  // Kind 12: the invitation to the own table does nothing; another table is accepted; a
  // busy player is told.
  Answer(12, 2);
  EXPECT_EQ(game.Sent().size(), sent + 1);
  Answer(12, 5);
  EXPECT_EQ(game.Sent().back().type, MSG13091);
  Seat(kTableRoom, 2, 4);
  Answer(12, 6);
  EXPECT_EQ(dlg_->notices.back().text, "您正在游戏中，不能接受邀请");
  EXPECT_EQ(game.Sent().size(), sent + 2);

  // In a room: the hot games' and match button's way into another game is refused.
  dlg_->notices.clear();
  Post(WM_LOBBY_OPENGAME, kClass, 0);
  dlg_->OnBtnClick(kBtnMatch);
  ASSERT_EQ(dlg_->notices.size(), 2u);
  EXPECT_EQ(dlg_->notices[0].text, "请先退出房间再试");

  // Button 17 while playing asks (kind 9); its OK leaves the room and goes back.
  dlg_->OnBtnClick(kBtnGameList);
  EXPECT_EQ(dlg_->notices.back().kind, 9);
  EXPECT_EQ(dlg_->notices.back().text, "您正在游戏，确定离开？\n离开游戏可能承担较多损失");
  Answer(9, kTableRoom);
  EXPECT_EQ(game.Sent().back().type, MSGPLAYERACT);
  EXPECT_EQ(dlg_->RoomWnd()->ViewMode(), 0) << "the carousel";
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kTableRoom), nullptr);

  // Out of the room, the hot games open a class's rooms.
  Post(WM_LOBBY_OPENGAME, kClass, 0);
  EXPECT_TRUE(dlg_->RoomWnd()->IsShown());
  EXPECT_EQ(dlg_->notices.back().kind, 9) << "no refusal this time";
}

}  // namespace
}  // namespace lobby
