// The room messages through the lobby's router: the table list, the player list and seat
// changes reach the store and the table view's port; a room without tables, a player the
// room does not list and a table view that does not exist change nothing there.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "lobby/room/table_model.h"
#include "lobby/room/tables_view.h"
#include "lobby/sums/lobby_core.h"
#include "net/clients.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/game_link_test.h"

namespace {

using namespace lobby;
using lobby_test::Deliver;

class Tables : public ITablesView {
 public:
  CTableModel model;
  std::vector<std::vector<int32_t>> stakes;
  CTableModel* TableModel() override { return &model; }
  void RedrawTable(int32_t) override {}
  void Relayout() override {}
  void SetStakeLevels(const std::vector<int32_t>& levels) override { stakes.push_back(levels); }
};

UserInfo Player(int32_t user, int32_t table, int32_t seat) {
  UserInfo p;
  p.areaId = 1;
  p.userId = user;
  std::strcpy(p.nickname, "demo");
  p.gameInfo.value[PlayerGameInfo::kState] = 1;
  p.gameInfo.value[PlayerGameInfo::kRoomId] = 101;  // the store files the record by it
  p.gameInfo.value[PlayerGameInfo::kTable] = table;
  p.gameInfo.value[PlayerGameInfo::kSeat] = seat;
  return p;
}

class RoomMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RoomInfo room;
    room.roomid = 101;
    room.roomtype = 2;
    core_.store.AddRoomInfo(101, room);
    tables_.model.SetRoom(4, 2, 101, 3);
    core_.views.tables = &tables_;
  }
  LobbyCore core_;
  Tables tables_;
};

TEST_F(RoomMessagesTest, TableAndPlayerListsReachTheStoreAndTheTableView) {
  auto list = std::make_unique<MsgTableList>();
  list->roomId = 101;
  list->count = 2;
  list->tables[0].value0 = 1;
  list->tables[0].flag = 1;
  std::strcpy(list->tables[0].text, "(300-900)");
  list->tables[1].value0 = 9;  // beyond the room's tables
  list->tables[1].flag = 1;
  Deliver(core_, MSGTABLELIST, *list, 101);
  EXPECT_TRUE(tables_.model.Ready());
  EXPECT_TRUE(tables_.model.IsTableLocked(1));
  ASSERT_EQ(tables_.stakes.size(), 1u);
  EXPECT_EQ(tables_.stakes[0], std::vector<int32_t>{300});

  auto players = std::make_unique<MsgPlayerList>();
  players->count = 2;
  players->part = players->partCount = 1;
  players->users[0] = Player(7, 1, 2);
  players->users[1] = Player(8, -1, -1);
  Deliver(core_, MSGPLAYERLIST, *players, 101);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 8)).userId, 8);
  EXPECT_EQ(tables_.model.FindUserSeat(CSession::MakeKey(1, 7)), std::make_pair(1, 2));

  // Player 8 sits down at table 3 seat 0; the store keeps his seat.
  MsgPlayerChangeSeat seat;
  seat.areaId = 1;
  seat.userId = 8;
  seat.table = seat.seat = -1;
  seat.wantedTable = 3;
  seat.wantedSeat = 0;
  Deliver(core_, MSGPLAYERCHANGESEAT, seat, 101);
  EXPECT_EQ(tables_.model.FindUserSeat(CSession::MakeKey(1, 8)), std::make_pair(3, 0));
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 8))
                .gameInfo.value[PlayerGameInfo::kTable],
            3);

  // A player the room does not list: ignored completely.
  seat.userId = 99;
  seat.wantedTable = 2;
  Deliver(core_, MSGPLAYERCHANGESEAT, seat, 101);
  EXPECT_EQ(tables_.model.Tables()[2].OccupiedSeats(), 0);

  // Without the table view the store still follows.
  core_.views.tables = nullptr;
  seat.userId = 7;
  seat.wantedTable = 0;
  Deliver(core_, MSGPLAYERCHANGESEAT, seat, 101);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 7))
                .gameInfo.value[PlayerGameInfo::kTable],
            0);
  EXPECT_EQ(tables_.model.FindUserSeat(CSession::MakeKey(1, 7)), std::make_pair(1, 2));
}

TEST_F(RoomMessagesTest, StatusAndMultipleFollowTheRoomOfTheirLink) {
  MsgTableStatus status;
  status.value[1] = 2;
  status.value[2] = 2;
  Deliver(core_, MSGTABLESTATUS, status, 101);
  EXPECT_EQ(tables_.model.GetTableStatus(2), 2);
  status.value[1] = 3;
  Deliver(core_, MSGTABLESTATUS, status, 555);  // a link of an unknown room (type 0)
  EXPECT_EQ(tables_.model.GetTableStatus(3), 0);

  MsgTableMultiple multiple;
  multiple.value[0] = 101;
  multiple.value[1] = 0;
  multiple.value[3] = 5;
  Deliver(core_, MSGTABLEMULTIPLE, multiple, 101);
  EXPECT_EQ(tables_.model.Tables()[0].caption, "5倍");
}

}  // namespace

// A game server names its own room only, and cannot grow the room's players past what a
// room seats (100 tables of 100 seats, and as many watchers): the records past that are
// dropped, while the players already listed still change.
TEST_F(RoomMessagesTest, AGameServerCannotNameAnotherRoomNorGrowTheStoreWithoutBound) {
  RoomInfo other;
  other.roomid = 102;
  other.roomtype = 2;
  core_.store.AddRoomInfo(102, other);
  MsgPlayerInfoRoom info;
  info.roomId = 102;
  info.user = Player(5, -1, -1);
  Deliver(core_, MSGPLAYERINFOROOM, info, 101);  // the link of room 101 names room 102
  EXPECT_EQ(core_.store.GetRoomPlayer(102, CSession::MakeKey(1, 5)).userId, 0);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 5)).userId, 0);
  info.roomId = 101;
  Deliver(core_, MSGPLAYERINFOROOM, info, 101);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 5)).userId, 5);

  constexpr int32_t kRoomSeats = 2 * 100 * 100;
  auto players = std::make_unique<MsgPlayerList>();
  players->part = players->partCount = 1;
  int32_t user = 1000;
  while (user < 1000 + kRoomSeats + 400) {
    players->count = MsgPlayerList::kMax;
    for (int32_t i = 0; i < MsgPlayerList::kMax; ++i)
      players->users[i] = Player(user++, -1, -1);
    Deliver(core_, MSGPLAYERLIST, *players, 101);
  }
  // Player 5 and the first 19,999 of the list fill the room.
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 1000 + kRoomSeats - 2)).userId,
            1000 + kRoomSeats - 2);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 1000 + kRoomSeats - 1)).userId, 0);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, user - 1)).userId, 0);
  // A listed player still changes.
  info.user = Player(5, -1, -1);
  info.user.value[UserInfo::kGold] = 77;
  Deliver(core_, MSGPLAYERINFOROOM, info, 101);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 5)).value[UserInfo::kGold], 77);
  // The player's own first record still comes into the full room: the session's gold is
  // taken from it.
  core_.session.areaId = 1;
  core_.session.userId = 4;
  info.user = Player(4, -1, -1);
  info.user.value[UserInfo::kGold] = 1234;
  Deliver(core_, MSGPLAYERINFOROOM, info, 101);
  EXPECT_EQ(core_.store.GetRoomPlayer(101, CSession::MakeKey(1, 4)).userId, 4);
  EXPECT_EQ(core_.session.values.value[PlayerValue::kGold], 1234);
}
