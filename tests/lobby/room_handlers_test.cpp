// The room messages on the table view: the table list's locks, captions and stake list, the
// player list's seats, seat changes, statuses and multiples, and server numbers outside the
// room's tables, which change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "lobby/room/room_handlers.h"
#include "lobby/room/table_model.h"
#include "lobby/room/tables_view.h"

namespace {

using namespace lobby;

// Runs the handlers against a real table model and records the calls they make on the view, so a
// test can check both the resulting state and the redraws, relayouts and stake lists.
class FakeView : public ITablesView {
 public:
  // Held by pointer so that a test can reset it; TableModel() then returns null, as for a room
  // with no model.
  std::unique_ptr<CTableModel> model = std::make_unique<CTableModel>();
  std::vector<int32_t> redrawn;
  int relayouts = 0;
  std::vector<std::vector<int32_t>> stakeLists;

  // Each table has four seats, so valid seats are 0 to 3 and valid tables 0 to tables - 1.
  FakeView(int tables, int type) { model->SetRoom(tables, type, 31, 4); }
  CTableModel* TableModel() override { return model.get(); }
  void RedrawTable(int32_t table) override { redrawn.push_back(table); }
  void Relayout() override { ++relayouts; }
  void SetStakeLevels(const std::vector<int32_t>& levels) override { stakeLists.push_back(levels); }
};

// Builds one table list entry: value0 carries the table number, flag the lock and extra[3] the
// multiple.
TableInfo Table(int32_t number, bool locked, const char* name, int32_t multiple) {
  TableInfo t;
  t.value0 = number;
  t.flag = locked;
  std::strncpy(t.text, name, sizeof t.text - 1);
  t.extra[3] = multiple;
  return t;
}

// Every player gets areaId 1, so the user id is what tells them apart. A table and seat of -1 mean
// that he sits nowhere.
UserInfo Player(int32_t user, const char* nick, int32_t table, int32_t seat, int32_t state,
                int32_t vip = 0) {
  UserInfo p;
  p.areaId = 1;
  p.userId = user;
  std::strncpy(p.nickname, nick, sizeof p.nickname - 1);
  p.value[UserInfo::kHead] = user % 12;
  p.value[UserInfo::kVipLevel] = vip;
  p.gameInfo.value[PlayerGameInfo::kState] = state;
  p.gameInfo.value[PlayerGameInfo::kTable] = table;
  p.gameInfo.value[PlayerGameInfo::kSeat] = seat;
  return p;
}

TEST(RoomHandlers, TableListSetsLocksCaptionsAndTheStakeList) {
  FakeView v(4, 2);
  auto msg = std::make_unique<MsgTableList>();
  // All five entries are within the count, so the last two must be dropped for their table
  // numbers, not for their position in the list.
  msg->count = 5;
  msg->tables[0] = Table(0, true, "(300-900)", 3);
  msg->tables[1] = Table(1, false, "(100-500)", 1);
  msg->tables[2] = Table(2, false, "(300-600)", 0);
  msg->tables[3] = Table(4, true, "(50-60)", 9);   // past the room's 4 tables
  msg->tables[4] = Table(-3, true, "(70-80)", 9);  // negative
  OnTableList(*msg, 2, v);
  EXPECT_TRUE(v.model->Ready());
  EXPECT_EQ(v.relayouts, 1);
  ASSERT_EQ(v.stakeLists.size(), 1u);
  // The levels are the lower bounds from the names, sorted and without repeats: 300, 100 and 300
  // give {100, 300}. The 50 and 70 of the two entries outside the room are left out.
  EXPECT_EQ(v.stakeLists[0], (std::vector<int32_t>{100, 300}));
  EXPECT_TRUE(v.model->IsTableLocked(0));
  EXPECT_FALSE(v.model->IsTableLocked(1));
  EXPECT_EQ(v.model->Tables()[0].caption, "3倍");
  EXPECT_EQ(v.model->Tables()[1].caption, "") << "multiple 1 shows nothing";
  EXPECT_EQ(v.model->Tables()[2].name, "(300-600)");
  EXPECT_FALSE(v.model->IsTableLocked(3)) << "untouched by the entry for table 4";

  FakeView t3(2, 3);
  msg->count = 1;
  msg->tables[0] = Table(1, false, "快速桌", 5);
  OnTableList(*msg, 3, t3);
  EXPECT_EQ(t3.model->Tables()[1].caption, "快速桌") << "rooms of type 3 show the name";
  // This name holds no stake range, yet the view is still given a list, an empty one.
  EXPECT_EQ(t3.stakeLists[0], std::vector<int32_t>{});

  FakeView none(0, 2);
  // With no model the handler must stop before it touches the view, although the message still
  // holds a valid entry.
  none.model.reset();
  OnTableList(*msg, 2, none);
  EXPECT_TRUE(none.stakeLists.empty());
}

TEST(RoomHandlers, PlayerListSeatsPlayersAndLaysOutOnItsLastPart) {
  FakeView v(3, 2);
  auto msg = std::make_unique<MsgPlayerList>();
  msg->count = 5;
  // Players are seated as each part arrives; only the relayout waits until part equals partCount.
  msg->part = 1;
  msg->partCount = 2;
  msg->users[0] = Player(10, "playing", 0, 0, 4);
  msg->users[1] = Player(11, "waiting", 1, 2, 1, 3);
  msg->users[2] = Player(12, "hidden", 2, 1, 5);
  msg->users[3] = Player(13, "standing", -1, -1, 0);
  msg->users[4] = Player(14, "beyond", 7, 1, 4);
  OnPlayerListTables(*msg, v);
  EXPECT_EQ(v.relayouts, 0) << "not the last part";
  EXPECT_EQ(v.model->FindUserSeat(PlayerKey(msg->users[0])), std::make_pair(0, 0));
  // The status follows from the seated player's state: state 4 at table 0 gives 2, state 1 at
  // table 1 gives 1, and table 2, whose only player is not drawn, stays at 0.
  EXPECT_EQ(v.model->GetTableStatus(0), 2);
  EXPECT_EQ(v.model->GetTableStatus(1), 1);
  EXPECT_TRUE(v.model->Tables()[1].seats[2].vip);
  EXPECT_FALSE(v.model->FindUserSeat(PlayerKey(msg->users[2]))) << "state 5 is not drawn";
  EXPECT_EQ(v.model->GetTableStatus(2), 0);
  EXPECT_FALSE(v.model->FindUserSeat(PlayerKey(msg->users[4])));

  msg->part = 2;
  // The last part triggers the relayout even when it brings no players.
  msg->count = 0;
  OnPlayerListTables(*msg, v);
  EXPECT_EQ(v.relayouts, 1);
}

TEST(RoomHandlers, SeatChangesMoveWatchAndStandUp) {
  FakeView v(3, 2);
  UserInfo p = Player(20, "mover", 0, 1, 1);
  // The last two arguments are table and seat; they must match the old place that the message
  // names below.
  v.model->SeatUser(PlayerKey(p), "mover", 0, false, 1, 0, 1);

  MsgPlayerChangeSeat m;
  m.table = 0;
  m.seat = 1;
  m.wantedTable = 2;
  m.wantedSeat = 3;
  m.flag1 = 1;  // the new table is locked
  OnSeatChangeTables(m, 2, p, v);
  EXPECT_EQ(v.model->FindUserSeat(PlayerKey(p)), std::make_pair(2, 3));
  EXPECT_TRUE(v.model->IsTableLocked(2));
  // Both the table he left and the one he joined need a redraw; comparing as sets ignores order
  // and repeats.
  EXPECT_EQ(std::set<int32_t>(v.redrawn.begin(), v.redrawn.end()), (std::set<int32_t>{0, 2}));

  // Standing up: off the view, and the table unlocks with its last player.
  m.table = 2;
  m.seat = 3;
  m.wantedTable = -1;
  m.wantedSeat = -1;
  m.flag1 = 0;
  OnSeatChangeTables(m, 2, p, v);
  EXPECT_FALSE(v.model->FindUserSeat(PlayerKey(p)));
  EXPECT_FALSE(v.model->IsTableLocked(2));

  // A watcher leaves his old seat and takes none.
  v.model->SeatUser(PlayerKey(p), "mover", 0, false, 1, 1, 0);
  m.table = 1;
  m.seat = 0;
  m.wantedTable = 2;
  m.wantedSeat = 0;
  // flag2 marks a watcher: the wanted seat 2/0 is valid and free, so only this flag keeps him from
  // taking it.
  m.flag2 = 1;
  OnSeatChangeTables(m, 2, p, v);
  EXPECT_FALSE(v.model->FindUserSeat(PlayerKey(p)));
  EXPECT_EQ(v.model->Tables()[2].OccupiedSeats(), 0);

  // A seat out of range, and a room without tables, change nothing.
  m.flag2 = 0;
  // One past the last table, as the room has tables 0 to 2; seat 4 further down is likewise one
  // past the last seat.
  m.wantedTable = 3;
  m.wantedSeat = 0;
  // With the lock flag set, a handler that applied the lock before checking the seat would be
  // caught by the last check.
  m.flag1 = 1;
  // Drops the redraws of the earlier steps, so that the list stays empty only if all three calls
  // below change nothing.
  v.redrawn.clear();
  OnSeatChangeTables(m, 2, p, v);
  m.wantedTable = 1;
  m.wantedSeat = 4;
  OnSeatChangeTables(m, 2, p, v);
  m.wantedSeat = 0;
  // Table 1 and seat 0 are valid here, so the room type alone makes the handler ignore the change.
  OnSeatChangeTables(m, 1, p, v);
  EXPECT_FALSE(v.model->FindUserSeat(PlayerKey(p)));
  EXPECT_TRUE(v.redrawn.empty());
  EXPECT_FALSE(v.model->IsTableLocked(1));
}

TEST(RoomHandlers, StatusAndMultipleOnlyInRoomsOfType2AndWithinTheTables) {
  struct Case {
    int32_t roomType, table, status;
    // Only the first case has both the right type and a table within 0 to 2; each of the others
    // breaks one condition.
    bool applied;
  } cases[] = {{2, 1, 2, true}, {3, 1, 2, false}, {2, 5, 2, false}, {2, -1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roomType * 100 + c.table);
    FakeView v(3, c.roomType);
    MsgTableStatus s;
    s.value[0] = 99;  // the message's own room id is not used
    s.value[1] = c.table;
    s.value[2] = c.status;
    OnTableStatus(s, c.roomType, v);
    MsgTableMultiple m;
    m.value[1] = c.table;
    m.value[3] = 4;
    OnTableMultiple(m, c.roomType, v);
    // For tables 5 and -1 this also checks that asking for the status of a table outside the room
    // gives 0.
    EXPECT_EQ(v.model->GetTableStatus(c.table), c.applied ? c.status : 0);
    const TableCell* t = v.model->Table(c.table);
    if (t) {
      EXPECT_EQ(t->caption, c.applied ? "4倍" : "");
    }
    // The status and the multiple together cause two redraws when applied, and none when ignored.
    EXPECT_EQ(v.redrawn.size(), c.applied ? 2u : 0u);
  }
  EXPECT_EQ(MultipleCaption(1), "");
  EXPECT_EQ(MultipleCaption(0), "");
  EXPECT_EQ(MultipleCaption(12), "12倍");
}

}  // namespace
