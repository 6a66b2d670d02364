// A room's seat, action and game messages through the lobby's router, as they reach the
// room's game window and its game object, the store and the main window: the own player
// sitting down and standing up, other players joining and leaving his table, the player
// actions, a watcher leaving, the game data, notices, results, match messages and the
// recording stream of a round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "games/sdk/game_recording.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/room_view.h"
#include "lobby/room/player_act.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "net/clients.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/fake_game_test.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/lobby/game_link_test.h"
#include "tests/support/dated_files.h"

namespace {

using namespace lobby;
using lobby_test::Deliver;
using lobby_test::FakeGameDlg;

// A player is known by area and user id together, so kArea with kOwn is the own player, and the
// logs write him as 1:50. What makes 101 a table room and 901 a match room is the roomtype given
// to them in SetUp.
constexpr int32_t kArea = 1, kOwn = 50, kTableRoom = 101, kMatchRoom = 901;

// The main window, the room side, the bag and the bank, noting what the handlers asked of
// them.
class Windows : public lobby_test::FakeLobbyWindows {
 public:
  // One list takes the calls to the main window, the bank and the room side, so a test can check
  // their order across windows, such as a bank tab pressed before the lobby button. Notices and
  // player rows are kept apart in their own lists.
  std::vector<std::string> log;
  std::vector<Notice> notices;
  std::vector<std::pair<int32_t, UserInfo>> rows;
  // What RunGameMsgBox returns at once, in place of a player's click. The default -1 stands for
  // none of the buttons that the action cases answer with.
  int boxAnswer = -1;
  bool sound = true, autosave = true, program = false;
  // The count given for prop 22, and so the 3 in the expected "SetPropCount 3".
  int32_t horns = 3;
  std::vector<game::RecordingInfo> saved;
  std::vector<std::vector<uint8_t>> savedData;

  // IMainWindow
  void ShowNotice(const Notice& n) override { notices.push_back(n); }
  void PressLobbyButton(int id) override { log.push_back("button " + std::to_string(id)); }
  // IBankView
  void PressTab(int id) override { log.push_back("tab " + std::to_string(id)); }
  // IRoomView
  void LeaveRoomCleanup(int32_t room) override { log.push_back("leave " + std::to_string(room)); }
  std::set<int32_t> notEntered;  // rooms left, or only being connected
  // Rooms count as entered unless a test says otherwise, so only the test of the late answer has
  // to fill the set.
  bool IsRoomEntered(int32_t room) override { return notEntered.count(room) == 0; }
  void LeaveMatchRoom(int32_t room) override {
    log.push_back("leave match " + std::to_string(room));
  }
  void UpdatePlayerRow(int32_t room, const UserInfo& p) override { rows.emplace_back(room, p); }
  void RemovePlayerRow(int32_t room, const UserInfo& p) override {
    log.push_back("row gone " + std::to_string(p.userId));
  }
  bool RelayToGameProgram(int32_t room, const MsgGameMsg& m) override {
    // Logged only when the relay is taken, so an empty log shows that nobody got the data. The
    // bytes have no terminator, which is why the string is built from the message's length.
    if (program)
      log.push_back("program " + std::to_string(room) + " " +
                    std::string(reinterpret_cast<const char*>(m.data), size_t(m.length)));
    return program;
  }
  bool IsSoundRunning() override { return sound; }
  void FreeSoundGroup(int32_t room) override { log.push_back("sound " + std::to_string(room)); }
  int RunGameMsgBox(int32_t room, int32_t buttons, const std::string& text) override {
    log.push_back("box " + std::to_string(buttons) + " " + text);
    return boxAnswer;
  }
  bool AutosaveChecked() override { return autosave; }
  void SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                     const std::vector<SaveGamePlayer>&) override {
    // An info and its data are added together, so saved[i] and savedData[i] belong to the same
    // round. The bytes are copied because the span only views memory that the caller owns.
    saved.push_back(info);
    savedData.emplace_back(data.begin(), data.end());
  }
  // IBagView
  int32_t PropCount(int32_t id) override { return id == 22 ? horns : 0; }
  // The game windows rooms owe, built by `build` when something needs one.
  std::set<int32_t> owed;
  // Left empty by the tests that owe no window; a debt is then only struck off and nothing is
  // built.
  std::function<void(int32_t)> build;
  bool OwesGameDlg(int32_t room) override { return owed.count(room) != 0; }
  void BuildOwedGameDlg(int32_t room) override {
    // The debt is struck off before the callback runs, so a request made while the window is being
    // built finds nothing owed and cannot build a second one.
    if (owed.erase(room) != 0 && build)
      build(room);
  }
};

// Fills the seat in the statistics block, which table rooms go by; -1 for table and seat means
// standing. Match rooms go by the separate seat block, which a test has to set itself.
UserInfo Player(int32_t user, const char* name, int32_t room, int32_t table, int32_t seat) {
  UserInfo p;
  p.areaId = kArea;
  p.userId = user;
  std::strcpy(p.nickname, name);
  p.gameInfo.value[PlayerGameInfo::kState] = 1;
  p.gameInfo.value[PlayerGameInfo::kRoomId] = room;
  p.gameInfo.value[PlayerGameInfo::kTable] = table;
  p.gameInfo.value[PlayerGameInfo::kSeat] = seat;
  return p;
}

// The message's plain table and seat are the ones being left, the wanted ones the new. Seat(61, 4,
// 0, 3, 1) moves user 61 from table 4, seat 0 to table 3, seat 1; a wanted pair of -1, -1 is
// standing up, and an old pair of -1, -1 is sitting down from standing.
MsgPlayerChangeSeat Seat(int32_t user, int32_t oldTable, int32_t oldSeat, int32_t table,
                         int32_t seat, uint8_t watching = 0) {
  MsgPlayerChangeSeat m;
  m.areaId = kArea;
  m.userId = user;
  m.table = oldTable;
  m.seat = oldSeat;
  m.wantedTable = table;
  m.wantedSeat = seat;
  m.flag2 = watching;
  return m;
}

class RoomGameMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core_.session.areaId = kArea;
    core_.session.userId = kOwn;
    struct Room {
      int32_t id, type, filetype;
    };
    // Room 102 differs in both type and filetype: its filetype 1 is what keeps the game window
    // hidden when the own player sits down. The other values are shared by all three rooms and
    // come back in the saved recordings and in the short-of-gold text.
    for (const Room& r : {Room{kTableRoom, 2, 0}, Room{kMatchRoom, 0, 0}, Room{102, 1, 1}}) {
      RoomInfo room;
      room.roomid = r.id;
      room.roomtype = r.type;
      room.filetype = r.filetype;
      room.gamename = "斗地主";
      room.gamekey = "zelpo";
      room.tally = 10;
      room.needgold = "1000";
      core_.store.AddRoomInfo(r.id, room);
    }
    // The same object stands behind all four views, which puts their calls into one log. The core
    // holds plain pointers, so a test can take a view away by setting its pointer to null, as the
    // case without a bag does.
    core_.views.main = &windows_;
    core_.views.room = &windows_;
    core_.views.bag = &windows_;
    core_.views.bank = &windows_;
  }
  // A game window for `room` whose calls go to the test's log.
  FakeGameDlg* OpenGame(int32_t room, bool hasGame = true) {
    auto dlg = std::make_unique<FakeGameDlg>(&calls_, hasGame);
    // The store owns the window after the move, so the plain pointer is taken first. It may be
    // used only until the room's game is closed.
    FakeGameDlg* raw = dlg.get();
    core_.store.AddGameDlg(room, std::move(dlg));
    return raw;
  }
  // Writes the players straight into the store, with no message sent. Tests list them before they
  // open the game window, because a window that is already there is told of changes at the own
  // table and would add lines to the expected calls.
  void List(int32_t room, std::vector<UserInfo> players) {
    for (const UserInfo& p : players)
      core_.store.SetRoomPlayer(room, CSession::MakeKey(p.areaId, p.userId), p);
  }

  // The log and the windows outlive the store, whose game windows write to them as they go.
  std::vector<std::string> calls_;
  Windows windows_;
  LobbyCore core_;
};

// (The store tells the game window of every change of a player at the own table first:
// the "dlg UpdatePlayer" lines.)
TEST_F(RoomGameMessagesTest, TheOwnPlayerSitsDownAndTheGameGetsHisTable) {
  // In the expected calls, lines that begin with "dlg" are the window's own and the others reach
  // the game object, so a window whose module is not loaded gives only the former. The own player
  // joins before those already seated, and "far" at table 3 is never named.
  struct Case {
    const char* name;
    int32_t room;
    bool bag, hasGame;
    std::vector<std::string> calls;
  } cases[] = {
      {"table room",
       kTableRoom,
       true,
       true,
       {"dlg UpdatePlayer me", "SetSeat 4,2,0", "SetPropCount 3", "PlayerJoinGame me",
        "dlg AddPlayer me", "PlayerJoinGame other", "dlg AddPlayer other", "Show 1",
        "dlg ShowGameWindow", "dlg ClearChatText"}},
      {"no bag: no horn count",
       kTableRoom,
       false,
       true,
       {"dlg UpdatePlayer me", "SetSeat 4,2,0", "PlayerJoinGame me", "dlg AddPlayer me",
        "PlayerJoinGame other", "dlg AddPlayer other", "Show 1", "dlg ShowGameWindow",
        "dlg ClearChatText"}},
      {"module not loaded",
       kTableRoom,
       true,
       false,
       {"dlg UpdatePlayer me", "dlg AddPlayer me", "dlg AddPlayer other", "dlg ShowGameWindow",
        "dlg ClearChatText"}},
      {"filetype 1: the window stays hidden",
       102,
       true,
       true,
       {"dlg UpdatePlayer me", "SetSeat 4,2,0", "SetPropCount 3", "PlayerJoinGame me",
        "dlg AddPlayer me", "PlayerJoinGame other", "dlg AddPlayer other", "Show 1",
        "dlg ClearChatText"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    // Seats taken in one case would otherwise still be in the store for the next case in the same
    // room.
    core_.store.EraseRoomPlayers(c.room);
    core_.views.bag = c.bag ? &windows_ : nullptr;
    List(c.room, {Player(60, "other", c.room, 4, 0), Player(kOwn, "me", c.room, -1, -1),
                  Player(61, "far", c.room, 3, 1)});
    OpenGame(c.room, c.hasGame);
    // The own player is listed as standing, so this takes him to table 4, seat 2, and the game is
    // told "SetSeat 4,2,0" before it hears of any player.
    Deliver(core_, MSGPLAYERCHANGESEAT, Seat(kOwn, -1, -1, 4, 2), c.room);
    EXPECT_EQ(calls_, c.calls);
    core_.store.CloseRoomGame(c.room);
  }
}

TEST_F(RoomGameMessagesTest, OtherPlayersJoinAndLeaveTheOwnTable) {
  List(kTableRoom, {Player(kOwn, "me", kTableRoom, 4, 2), Player(60, "a", kTableRoom, -1, -1),
                    Player(61, "b", kTableRoom, 4, 0), Player(62, "c", kTableRoom, 3, 0)});
  OpenGame(kTableRoom);
  // The cases share one store and must stay in this order. User 60 stands up in the fourth from
  // the seat he took in the first, and user 62 in the fifth from the one he took in the third. The
  // own player sits at table 4 throughout, which makes it the own table.
  struct Case {
    const char* name;
    MsgPlayerChangeSeat seat;
    std::vector<std::string> calls;
  } cases[] = {
      {"sits down at the own table",
       Seat(60, -1, -1, 4, 1),
       {"dlg UpdatePlayer a", "dlg PlayerJoinGame a", "dlg AddPlayer a"}},
      {"moves from the own table to another", Seat(61, 4, 0, 3, 1), {"dlg RemovePlayer 1:61"}},
      {"sits down at another table", Seat(62, -1, -1, 3, 2), {}},
      {"stands up at the own table", Seat(60, 4, 1, -1, -1), {"dlg RemovePlayer 1:60"}},
      {"stands up at another table", Seat(62, 3, 2, -1, -1), {}},
  };
  // Only the log is cleared between cases; the seats carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    Deliver(core_, MSGPLAYERCHANGESEAT, c.seat, kTableRoom);
    EXPECT_EQ(calls_, c.calls);
  }
  EXPECT_TRUE(windows_.log.empty()) << "nothing for the lobby: no sound freed, no room left";
}

TEST_F(RoomGameMessagesTest, TheOwnPlayerStandsUp) {
  struct Case {
    const char* name;
    int32_t room;
    bool window, sound;
    std::vector<std::string> calls, lobby;
  } cases[] = {
      {"table room",
       kTableRoom,
       true,
       true,
       {"dlg RemovePlayer 1:50", "dlg Hide", "Show 0"},
       {"sound 101"}},
      {"without a sound player",
       kTableRoom,
       true,
       false,
       {"dlg RemovePlayer 1:50", "dlg Hide", "Show 0"},
       {}},
      {"without a game window", kTableRoom, false, true, {}, {"sound 101"}},
      {"match room: only the store's update", kMatchRoom, true, true, {"dlg UpdatePlayer me"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    windows_.log.clear();
    // With no sound running the lobby is not asked to free the room's sounds. The case without a
    // game window shows that freeing them does not depend on that window.
    windows_.sound = c.sound;
    UserInfo me = Player(kOwn, "me", c.room, 4, 2);
    me.seat[UserInfo::kSeatRoomId] = c.room;
    // The case before may have left him standing, so he is put back at table 4, seat 2 while no
    // window is open to report it.
    List(c.room, {me});
    if (c.window)
      OpenGame(c.room);
    Deliver(core_, MSGPLAYERCHANGESEAT, Seat(kOwn, 4, 2, -1, -1), c.room);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(windows_.log, c.lobby);
    core_.store.CloseRoomGame(c.room);
  }
}

TEST_F(RoomGameMessagesTest, AMatchRoomKeepsTheSeatBlockAndItsPlayerList) {
  UserInfo me = Player(kOwn, "me", kMatchRoom, -1, -1);
  me.kind = 1;
  me.seat[UserInfo::kSeatRoomId] = kMatchRoom;
  // Match table 7 is what makes a player a neighbour here: "mate" is copied with it and reaches
  // the game, while "other" is moved to table 8 and appears only in the window's list.
  me.seat[UserInfo::kSeatMatchTable] = 7;
  UserInfo mate = me;
  mate.userId = 60;
  std::strcpy(mate.nickname, "mate");
  UserInfo other = me;
  other.userId = 61;
  std::strcpy(other.nickname, "other");
  other.seat[UserInfo::kSeatMatchTable] = 8;
  OpenGame(kMatchRoom);
  auto list = std::make_unique<MsgPlayerList>();
  list->part = 1;
  list->partCount = 2;
  list->count = 2;
  list->users[0] = me;
  list->users[1] = mate;
  Deliver(core_, MSGPLAYERLIST, *list, kMatchRoom);
  list->part = 2;
  // The second user slot still holds "mate" from part 1. The count of 1 keeps it from being read,
  // and the expected calls add him once only.
  list->count = 1;
  list->users[0] = other;
  Deliver(core_, MSGPLAYERLIST, *list, kMatchRoom);
  EXPECT_EQ(calls_, (std::vector<std::string>{"dlg ClearPlayerList", "dlg AddPlayer me",
                                              "UpdatePlayer me", "dlg AddPlayer mate",
                                              "UpdatePlayer mate", "dlg AddPlayer other"}))
      << "part 1 clears the list; only players at the own match table reach the game";

  // A seat change in a match room keeps the seat block, not the statistics' seat.
  calls_.clear();
  const int64_t key = CSession::MakeKey(kArea, 61);
  // Read before the message, because the statistics' table must come out of the seat change as it
  // went in, although the message asks for table 2.
  const int32_t before =
      core_.store.GetRoomPlayer(kMatchRoom, key).gameInfo.value[PlayerGameInfo::kTable];
  Deliver(core_, MSGPLAYERCHANGESEAT, Seat(61, -1, -1, 2, 1), kMatchRoom);
  const UserInfo stored = core_.store.GetRoomPlayer(kMatchRoom, key);
  EXPECT_EQ(stored.seat[UserInfo::kSeatMatchTable], 8);
  EXPECT_EQ(stored.gameInfo.value[PlayerGameInfo::kTable], before);
  EXPECT_EQ(calls_, std::vector<std::string>{"dlg UpdatePlayer other"})
      << "the store's update of a match room's seat block; not the own match table";
  EXPECT_TRUE(windows_.rows.empty()) << "no room rows in a match room";
}

// The players the game list names join the room's own in its player list: once the game
// list was read, in rooms with tables, for a message that lists anybody.
TEST_F(RoomGameMessagesTest, ARoomsPlayerListShowsTheGameListsPlayersToo) {
  testsupport::ScratchFolder program("listed");
  ASSERT_FALSE(program.Path().empty());
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the store reads it.
  std::ofstream(program.Path() + "/gamelist.lua")
      << "playerNum = 1\nplayerinfo01 = { uid = 20001, vipLevel = 1, nickname = \"demo\", "
         "gold = 5000 }\n";
  struct Case {
    const char* name;
    // The row with false has to come first: once read, the game list stays in the store, which the
    // fixture keeps for the whole test.
    bool listRead;
    int32_t room, count;
    std::vector<int32_t> rows;  // the user ids of the rows, in order
  } cases[] = {
      {"before the game list was read", false, kTableRoom, 1, {60}},
      {"a room with tables", true, kTableRoom, 1, {60, 20001}},
      {"a room of type 1", true, 102, 1, {60, 20001}},
      {"a part that lists nobody", true, kTableRoom, 0, {}},
      {"a match room", true, kMatchRoom, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.listRead) {
      ASSERT_TRUE(core_.store.ReadGameList(program.Path() + "/"));
    }
    windows_.rows.clear();
    auto list = std::make_unique<MsgPlayerList>();
    list->part = list->partCount = 1;
    // The first user slot is filled even when the count is 0, so that case also shows that the
    // count decides what is listed: neither user 60 nor the game list's player gets a row.
    list->count = c.count;
    list->users[0] = Player(60, "boss", c.room, -1, -1);
    Deliver(core_, MSGPLAYERLIST, *list, c.room);
    std::vector<int32_t> rows;
    for (const auto& [room, player] : windows_.rows) {
      EXPECT_EQ(room, c.room);
      rows.push_back(player.userId);
    }
    EXPECT_EQ(rows, c.rows);
  }
  // A key that the room does not hold gives a record with user id 0, which is how the absence is
  // seen.
  EXPECT_EQ(core_.store.GetRoomPlayer(kTableRoom, CSession::MakeKey(0, 20001)).userId, 0)
      << "the listed players are not the room's";
}

TEST_F(RoomGameMessagesTest, PlayerActions) {
  List(kTableRoom, {Player(kOwn, "me", kTableRoom, 4, 2), Player(60, "boss", kTableRoom, 4, 0)});
  // In the match room this player has no seat in the statistics block; the seat block carries the
  // room's id instead.
  UserInfo matchMate = Player(60, "boss", kMatchRoom, -1, -1);
  matchMate.seat[UserInfo::kSeatRoomId] = kMatchRoom;
  List(kMatchRoom, {matchMate});
  struct Case {
    const char* name;
    // The code goes into value[2], whose meaning depends on the action: a reason when the player
    // is put off the table or out of the room, the table number for an invitation.
    int32_t room, action, user, code;
    bool window;
    // The bank gold chooses the box when the own player is put off the table short of gold. With
    // 500 the text tells him to take gold out of the bank, and answer 1001 opens bank tab 10010
    // before button 11 is pressed. With 0 it is the other box, where 1003 presses button 18 and
    // 1004 button 28.
    int32_t bank;
    int answer;
    std::vector<std::string> lobby, calls;
    // Compared whole, so the numbers count as well as the text. The invitation with code 6 carries
    // that table as its second number. The test puts only ids into the message, so the [boss] in
    // the texts comes from the player listed above.
    std::vector<Notice> notices;
  } cases[] = {
      {"another player left the table room",
       kTableRoom,
       0,
       60,
       0,
       false,
       0,
       -1,
       {"row gone 60"},
       {},
       {}},
      {"the own player left the table room",
       kTableRoom,
       0,
       kOwn,
       0,
       false,
       0,
       -1,
       {"row gone 50", "leave 101"},
       {},
       {}},
      {"another player left the match",
       kMatchRoom,
       0,
       60,
       0,
       true,
       0,
       -1,
       {},
       {"dlg RemovePlayerRow 1:60"},
       {}},
      {"the own player left the match",
       kMatchRoom,
       0,
       kOwn,
       0,
       true,
       0,
       -1,
       {"leave match 901"},
       {"dlg RemovePlayerRow 1:50"},
       {}},
      {"kicked",
       kTableRoom,
       2,
       60,
       0,
       false,
       0,
       -1,
       {},
       {},
       {{3, 0, 1, kMsgBtnOk, "[boss]将您踢出桌子"}}},
      {"invited to table 6",
       kTableRoom,
       3,
       60,
       6,
       false,
       0,
       -1,
       {},
       {},
       {{12, 6, 0, kMsgBtnOk | kMsgBtnCancel, "[boss]邀请您加入游戏"}}},
      {"off the table, short of gold, gold in the bank, OK",
       kTableRoom,
       4,
       kOwn,
       113016,
       true,
       500,
       1001,
       {"box 129 余额不足，请取出银行金币再试", "tab 10010", "button 11"},
       {},
       {}},
      {"off the table, short of gold, bank empty, recharge",
       kTableRoom,
       4,
       kOwn,
       113016,
       true,
       0,
       1003,
       {"box 6 金币余额不足", "button 18"},
       {},
       {}},
      {"off the table, short of gold, allowance",
       kTableRoom,
       4,
       kOwn,
       113016,
       true,
       0,
       1004,
       {"box 6 金币余额不足", "button 28"},
       {},
       {}},
      {"off the table, short of gold, closed",
       kTableRoom,
       4,
       kOwn,
       113016,
       true,
       500,
       1000,
       {"box 129 余额不足，请取出银行金币再试"},
       {},
       {}},
      {"off the table, short of gold, no game window",
       kTableRoom,
       4,
       kOwn,
       113016,
       false,
       0,
       -1,
       {},
       {},
       {}},
      {"off the table for another reason",
       kTableRoom,
       4,
       kOwn,
       1,
       false,
       0,
       -1,
       {},
       {},
       {{3, 0, 1, kMsgBtnOk, "被强制离开桌子"}}},
      {"out of the room, short of gold",
       kTableRoom,
       5,
       kOwn,
       113016,
       true,
       0,
       -1,
       {"box 6 余额不足1000\n您可通过充值或者领低保获得金币"},
       {},
       {}},
      {"out of the table room",
       kTableRoom,
       5,
       kOwn,
       7,
       false,
       0,
       -1,
       {},
       {},
       {{3, 0, 1, kMsgBtnOk, "被强制离开房间"}}},
      {"out of the match",
       kMatchRoom,
       5,
       kOwn,
       7,
       false,
       0,
       -1,
       {},
       {},
       {{3, 0, 1, kMsgBtnOk, "被强制离开比赛"}}},
      {"an action the lobby does not know", kTableRoom, 1, 60, 0, true, 0, -1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    windows_.log.clear();
    windows_.notices.clear();
    // Set before the message is delivered, because the fake box returns within that call and the
    // handler acts on the answer at once.
    windows_.boxAnswer = c.answer;
    core_.session.values.value[PlayerValue::kBankGold] = c.bank;
    if (c.window)
      OpenGame(c.room);
    MsgPlayerAct act;
    act.roomId = c.room;
    act.action = c.action;
    act.areaId = kArea;
    act.userId = c.user;
    act.value[2] = c.code;
    Deliver(core_, MSGPLAYERACT, act, c.room);
    EXPECT_EQ(windows_.log, c.lobby);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(windows_.notices, c.notices);
    // Closes the window that this case may have opened, so that a case with window = false really
    // has none.
    core_.store.CloseRoomGame(c.room);
  }
}

// The answer to the player's own leave of a table room he has left already (and may be
// connecting again): the row goes, the room is not left a second time.
TEST_F(RoomGameMessagesTest, ALateAnswerToTheOwnLeaveLeavesNoRoomAgain) {
  List(kTableRoom, {Player(kOwn, "me", kTableRoom, 4, 2)});
  // Marks the room as left while its player list is still in the store, the state in which a late
  // answer arrives.
  windows_.notEntered.insert(kTableRoom);
  MsgPlayerAct act;
  act.roomId = kTableRoom;
  act.action = 0;
  act.areaId = kArea;
  act.userId = kOwn;
  Deliver(core_, MSGPLAYERACT, act, kTableRoom);
  EXPECT_EQ(windows_.log, (std::vector<std::string>{"row gone " + std::to_string(kOwn)}));
  // Entered again: the same answer leaves it.
  windows_.log.clear();
  windows_.notEntered.clear();
  // Listed once more so that the second answer starts from the same player list as the first, with
  // only the entered state changed.
  List(kTableRoom, {Player(kOwn, "me", kTableRoom, 4, 2)});
  Deliver(core_, MSGPLAYERACT, act, kTableRoom);
  EXPECT_EQ(windows_.log, (std::vector<std::string>{"row gone " + std::to_string(kOwn),
                                                    "leave " + std::to_string(kTableRoom)}));
}

// A table room's game window is built once the room's tables are painted. Before that the
// room only owes it: what merely asks about the window finds none and builds nothing (the
// window, hidden when it comes, reads the room from the store then); what needs the window
// builds it first and then reaches it.
TEST_F(RoomGameMessagesTest, AnOwedGameWindowIsBuiltForWhatNeedsItOnly) {
  // Stands in for the room side's building of a window. The log line comes first, so a build can
  // be counted even if the window then gets no call.
  windows_.build = [&](int32_t room) {
    windows_.log.push_back("build");
    OpenGame(room);
  };
  MsgGameMsg data;
  data.length = 3;
  std::memcpy(data.data, "WIN", 3);
  // Not one of the table's cases: it is delivered after them, for the box that needs a window to
  // stand over.
  MsgPlayerAct shortOfGold;
  shortOfGold.roomId = kTableRoom;
  shortOfGold.action = 4;
  shortOfGold.areaId = kArea;
  shortOfGold.userId = kOwn;
  shortOfGold.value[2] = kReasonShortOfGold;
  MsgPlayerGameInfo ready;
  ready.areaId = kArea;
  ready.userId = 60;
  ready.info = Player(60, "other", kTableRoom, -1, -1).gameInfo;
  ready.info.value[PlayerGameInfo::kState] = 3;
  // Only the room and the table are filled in. The other values stay at zero, which gives the
  // expected "SetTableMultiple 4,0,0,0".
  MsgTableMultiple multiple;
  multiple.value[0] = kTableRoom;
  multiple.value[1] = 4;
  // A result names the request it answers, here the seat change, and carries the room in value1.
  MsgResult timedOut;
  timedOut.request = MSGPLAYERCHANGESEAT;
  timedOut.code = 113019;
  timedOut.value1 = kTableRoom;
  MsgGsNotifyClient notify;
  notify.value[0] = kTableRoom;
  struct Case {
    const char* name;
    // The deliveries are wrapped as functions because they must run inside the loop, after the
    // store, the debt and the logs have been reset for the case.
    std::function<void()> deliver;
    bool builds;
    std::vector<std::string> calls;  // what the window got
  } cases[] = {
      {"another player sits down",
       [&] { Deliver(core_, MSGPLAYERCHANGESEAT, Seat(61, -1, -1, 4, 1), kTableRoom); },
       false,
       {}},
      {"the own player stands up",
       [&] { Deliver(core_, MSGPLAYERCHANGESEAT, Seat(kOwn, 4, 2, -1, -1), kTableRoom); },
       false,
       {}},
      {"a standing player's state",
       [&] { Deliver(core_, MSGPLAYERGAMEINFO, ready, kTableRoom); },
       false,
       {}},
      {"a table's multiple (the game keeps every table's)",
       [&] { Deliver(core_, MSGTABLEMULTIPLE, multiple, kTableRoom); },
       true,
       {"SetTableMultiple 4,0,0,0"}},
      {"the seat is taken back for want of readiness",
       [&] { Deliver(core_, MSGRESULT, timedOut, kTableRoom); },
       false,
       {}},
      {"the own player sits down",
       [&] { Deliver(core_, MSGPLAYERCHANGESEAT, Seat(kOwn, -1, -1, 4, 2), kTableRoom); },
       true,
       // (Built after the store's change of the player: the window gets him from the table.)
       {"SetSeat 4,2,0", "SetPropCount 3", "PlayerJoinGame me", "dlg AddPlayer me",
        "PlayerJoinGame other", "dlg AddPlayer other", "Show 1", "dlg ShowGameWindow",
        "dlg ClearChatText"}},
      {"a game message",
       [&] { Deliver(core_, MSGGAMEMSG, data, kTableRoom); },
       true,
       {"OnGameMsg WIN"}},
      {"the server's notice to the game",
       [&] { Deliver(core_, MSGGSNOTIFYCLIENT, notify, kTableRoom); },
       true,
       {"OnServerNotify"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core_.store.EraseRoomPlayers(kTableRoom);
    List(kTableRoom,
         {Player(kOwn, "me", kTableRoom, -1, -1), Player(60, "other", kTableRoom, 4, 0)});
    // Each case begins with the window owed and not built, since the close at the loop's end
    // removes one that the case before had built.
    windows_.owed = {kTableRoom};
    windows_.log.clear();
    calls_.clear();
    c.deliver();
    EXPECT_EQ(core_.store.FindGameDlg(kTableRoom) != nullptr, c.builds);
    // The debt and the window exclude each other: a message that builds nothing must leave the
    // room owing, or a later one that needs the window would find none.
    EXPECT_EQ(windows_.OwesGameDlg(kTableRoom), !c.builds);
    // Counts exactly one build, since a single message may ask for the window more than once on
    // its way.
    EXPECT_EQ(std::count(windows_.log.begin(), windows_.log.end(), "build"), c.builds ? 1 : 0);
    EXPECT_EQ(calls_, c.calls);
    core_.store.CloseRoomGame(kTableRoom);
  }
  // The short-of-gold box stands over the game window: an owed window counts as one (the box
  // builds it), as a built one does; a room without either gets no box.
  for (bool owes : {true, false}) {
    SCOPED_TRACE(owes ? "owed" : "none");
    windows_.owed.clear();
    if (owes)
      windows_.owed.insert(kTableRoom);
    windows_.log.clear();
    core_.session.values.value[PlayerValue::kBankGold] = 0;
    Deliver(core_, MSGPLAYERACT, shortOfGold, kTableRoom);
    // The fake box only logs its call and does not build the owed window, so one line is expected
    // and not a "build" as well. Its answer is still -1, so no button follows.
    EXPECT_EQ(windows_.log.size(), owes ? 1u : 0u);
    if (owes) {
      EXPECT_EQ(windows_.log[0].rfind("box ", 0), 0u) << windows_.log[0];
    }
  }
}

TEST_F(RoomGameMessagesTest, AWatcherLeavingChangesTheRowNotTheStore) {
  List(kTableRoom, {Player(60, "w", kTableRoom, 4, 1)});
  // The values used are the new table in 1, the new seat in 2, the area in 5 and the user id in 6.
  // The -1 pair shows up in the row, while the stored player stays at table 4.
  MsgWatcherLeave m;
  m.value[1] = -1;
  m.value[2] = -1;
  m.value[5] = kArea;
  m.value[6] = 60;
  Deliver(core_, MSGWATCHERLEAVE, m, kTableRoom);
  ASSERT_EQ(windows_.rows.size(), 1u);
  EXPECT_EQ(windows_.rows[0].second.gameInfo.value[PlayerGameInfo::kTable], -1);
  EXPECT_EQ(core_.store.GetRoomPlayer(kTableRoom, CSession::MakeKey(kArea, 60))
                .gameInfo.value[PlayerGameInfo::kTable],
            4);
  m.value[6] = 99;  // not listed in the room
  Deliver(core_, MSGWATCHERLEAVE, m, kTableRoom);
  List(kMatchRoom, {Player(60, "w", kMatchRoom, 4, 1)});
  m.value[6] = 60;
  Deliver(core_, MSGWATCHERLEAVE, m, kMatchRoom);  // no rows in a match room
  // Still the one row from the first message: neither the user the room does not list nor the
  // watcher in the match room added another.
  EXPECT_EQ(windows_.rows.size(), 1u);
}

TEST_F(RoomGameMessagesTest, GameDataReachesTheGameTheProgramOrNobody) {
  // A loaded game object gets the data first. Without one, with or without a window, it is offered
  // to the room's own program, and if that does not take it the data is dropped without a trace in
  // either log.
  struct Case {
    const char* name;
    bool window, hasGame, program;
    std::vector<std::string> calls, lobby;
  } cases[] = {
      {"the game object", true, true, false, {"OnGameMsg WIN"}, {}},
      {"a window whose module is not loaded drops it", true, false, false, {}, {}},
      // A game that runs as its own program has no module in the room's window.
      {"a window without a module, with the room's program",
       true,
       false,
       true,
       {},
       {"program 101 WIN"}},
      {"the room's game program", false, false, true, {}, {"program 101 WIN"}},
      {"nobody", false, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    windows_.log.clear();
    // Makes RelayToGameProgram accept or decline, which is how the handler learns whether the room
    // has a program running.
    windows_.program = c.program;
    if (c.window)
      OpenGame(kTableRoom, c.hasGame);
    MsgGameMsg m;
    m.length = 3;
    std::memcpy(m.data, "WIN", 3);
    Deliver(core_, MSGGAMEMSG, m, kTableRoom);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(windows_.log, c.lobby);
    core_.store.CloseRoomGame(kTableRoom);
  }
}

TEST_F(RoomGameMessagesTest, NoticesResultsAndMatchMessagesReachTheGameOfTheirLink) {
  List(kTableRoom, {Player(60, "a", kTableRoom, 4, 1)});
  OpenGame(kTableRoom);
  MsgGsNotifyClient notify;
  notify.value[0] = kTableRoom;
  Deliver(core_, MSGGSNOTIFYCLIENT, notify, kTableRoom);
  notify.value[0] = 555;  // names another room than its link's
  Deliver(core_, MSGGSNOTIFYCLIENT, notify, kTableRoom);
  notify.value[0] = kTableRoom;
  // This one is carried out on the stored players and not passed on: of the three notices sent,
  // only the first shows up as "OnServerNotify".
  notify.value[1] = 10;  // every player loses his seat
  Deliver(core_, MSGGSNOTIFYCLIENT, notify, kTableRoom);
  EXPECT_EQ(core_.store.GetRoomPlayer(kTableRoom, CSession::MakeKey(kArea, 60))
                .gameInfo.value[PlayerGameInfo::kTable],
            -1);

  auto result = std::make_unique<MsgGameResult>();
  // The count and length are still zero, which the game sees as "OnGameResult []": an empty result
  // is passed on, not dropped.
  Deliver(core_, MSGGAMERESULT, *result, kTableRoom);  // no values: an empty map
  // Values are handed over by position, so 10 and -10 become 0=10 and 1=-10. The two bytes of data
  // have their own length and no terminator.
  result->count = 2;
  result->values[0] = 10;
  result->values[1] = -10;
  result->length = 2;
  std::memcpy(result->data, "ok", 2);
  Deliver(core_, MSGGAMERESULT, *result, kTableRoom);
  Deliver(core_, MSGGAMERESULT, *result, 555);  // a room without a game window

  MsgGsMatchStart start;
  start.value[0] = 3;
  start.value[1] = 4;
  Deliver(core_, MSGGSMATCHSTART, start, kTableRoom);
  // Five different values show which are picked: of 100 to 104 the game gets 101 and 104, the
  // second and the last.
  MsgMatchScore score;
  for (int i = 0; i < 5; ++i)
    score.value[i] = 100 + i;
  Deliver(core_, MSGMATCHSCORE, score, kTableRoom);
  // Texts 1 to 4 reach the match pane; the fourth fills its 50 bytes with no terminator, of
  // which the record keeps the first 49 as a text.
  MsgMatchStep step;
  step.roomId = kTableRoom;
  std::strcpy(step.text[0], "第1轮");
  std::strcpy(step.text[1], "a");
  std::memset(step.text[3], 'x', sizeof step.text[3]);
  // This text must not show up in the expected match lines, which hold the four entries of the
  // array only. The third of those is left unset and gives the empty place between the two bars.
  std::strcpy(step.text5, "hidden");
  Deliver(core_, MSGMATCHSTEP, step, kTableRoom);
  Deliver(core_, MSGMATCHDATA, MsgMatchData{}, kTableRoom);
  // The second number the game gets is a product: values 2 and 3 are 10 and 3, so table 4 is told
  // 30, followed by the 9 from value 4.
  MsgTableMultiple multiple;
  multiple.value[0] = kTableRoom;
  multiple.value[1] = 4;
  multiple.value[2] = 10;
  multiple.value[3] = 3;
  multiple.value[4] = 9;
  Deliver(core_, MSGTABLEMULTIPLE, multiple, kTableRoom);
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "OnServerNotify", "OnGameResult []", "OnGameResult 0=10 1=-10 [ok]",
                        "OnMatchStart 3,4", "OnMatchScore 101,104",
                        "dlg SetMatchLines 第1轮|a||" + std::string(49, 'x'), "OnMatchStep",
                        "OnMatchData", "SetTableMultiple 4,30,9,0"}));
}

TEST_F(RoomGameMessagesTest, AMatchStepReachesTheMatchPaneBeforeTheGameIsLoaded) {
  // The window exists without its game module, so only the pane's lines are expected and no
  // "OnMatchStep" after them.
  OpenGame(kMatchRoom, false);
  MsgMatchStep step;
  std::strcpy(step.text[0], "预赛");
  std::strcpy(step.text[2], "排名 1/3");
  // The step's own room id is not set here; the room of the link it came over picks the window.
  Deliver(core_, MSGMATCHSTEP, step, kMatchRoom);
  Deliver(core_, MSGMATCHSTEP, step, 555);  // a room without a game window
  EXPECT_EQ(calls_, std::vector<std::string>{"dlg SetMatchLines 预赛||排名 1/3|"});
}

TEST_F(RoomGameMessagesTest, ARoundIsRecordedByTheGameWindowAndSavedWithTheOwnSeat) {
  FakeGameDlg* dlg = OpenGame(kTableRoom);
  // Builds one piece of the recording stream. Flag 0 adds bytes to the round and flag 1 adds the
  // last ones and ends it. The seats are pairs of user id and seat, all in the own area.
  auto save = [](uint8_t flag, const char* data, std::vector<std::pair<int32_t, int32_t>> seats) {
    auto m = std::make_unique<MsgGsSaveGame>();
    m->flag = flag;
    // The length leaves out the terminator, so the pieces join without a gap: "abc" and then "de"
    // are saved as five bytes.
    m->length = int32_t(std::strlen(data));
    std::memcpy(m->data, data, size_t(m->length));
    m->count = int32_t(seats.size());
    for (size_t i = 0; i < seats.size(); ++i) {
      m->players[i].areaId = kArea;
      m->players[i].userId = seats[i].first;
      m->players[i].value[SaveGamePlayer::kSeat] = seats[i].second;
    }
    return m;
  };
  Deliver(core_, MSGGSSAVEGAME, *save(0, "abc", {}), kTableRoom);
  EXPECT_EQ(dlg->Recording()->Data().size(), 3u);
  // The own player is not among the seats of this round, and the recording is saved all the same,
  // with seat 0.
  Deliver(core_, MSGGSSAVEGAME, *save(1, "de", {{60, 1}}), kTableRoom);  // no own entry
  Deliver(core_, MSGGSSAVEGAME, *save(1, "f", {{kOwn, 2}, {60, 0}}), kTableRoom);
  // Three messages but two rounds: the first only collected bytes, and each of those with flag 1
  // saved one recording.
  ASSERT_EQ(windows_.saved.size(), 2u);
  EXPECT_EQ(windows_.saved[0].seat, 0);
  EXPECT_EQ(windows_.savedData[0], (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(windows_.saved[1].seat, 2);
  // The type, tally, title and key are not in the messages; they come from the room's entry made
  // in SetUp.
  EXPECT_EQ(windows_.saved[1].roomType, 2);
  EXPECT_EQ(windows_.saved[1].tally, 10);
  EXPECT_EQ(windows_.saved[1].title, "斗地主");
  EXPECT_EQ(windows_.saved[1].gameKey, "zelpo");
  // Saving empties the recording, so the next round does not begin with the bytes of the last.
  EXPECT_TRUE(dlg->Recording()->Data().empty());
  windows_.autosave = false;
  Deliver(core_, MSGGSSAVEGAME, *save(0, "abc", {}), kTableRoom);
  EXPECT_TRUE(dlg->Recording()->Data().empty()) << "autosave off: nothing is kept";
}

}  // namespace
