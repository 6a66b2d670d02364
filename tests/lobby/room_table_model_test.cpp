// The 2-D table view's model without a display: the cell grid for a client width, the seat
// and join rectangles from a room layout, scrolling, hit-testing, the click codes, seating
// and the bounds on every table and seat number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lobby/room/table_model.h"

namespace {

using lobby::CTableModel;
using lobby::RoomLayout;
using lobby::RoomPictureSizes;
using platform::Point;
using platform::Rect;
using platform::Size;

// Four seats around a table: left, top, right, bottom of the centre.
RoomLayout FourSeats() {
  RoomLayout l;
  l.unit = {200, 150};
  // Each pair is the offset of a chair's top-left corner from the table centre. With 40 x 40 chair
  // frames the left chair spans x -80 to -40 and the top one x -20 to 20, y -60 to -20, so no two
  // chairs overlap.
  l.chairs = {{-80, -20}, {-20, -60}, {40, -20}, {-20, 20}};
  l.statuses = {{-80, 10}, {-20, -30}, {40, 10}, {-20, 50}};
  l.nicknameSides = {0, 1, 0, 0};
  l.join = {-30, 20};
  // Unlike the join offset, this is half of a rectangle mirrored around the centre: (-25, -10)
  // gives an area 50 wide and 20 high.
  l.count = {-25, -10};
  return l;
}

RoomPictureSizes Pictures() {
  // Table strip of 3 (mode 2) or 4 (mode 3) frames of 60 x 40; chairs 4 columns of 40 x 40.
  return {{180, 40}, {160, 80}, {16, 16}, {240, 24}};
}

// Rectangles exist only after LayoutFor and clicks are answered only after SetReady, so each test
// makes those calls itself. The default of four seats matches the four chairs of the layout.
CTableModel Room(int tables, int mode, int seats = 4) {
  CTableModel m;
  m.SetRoom(tables, mode, 77, seats);
  m.SetLayout(FourSeats(), Pictures());
  return m;
}

// Columns are the client width divided by the unit width, rounded down: 895 / 200 = 4. The rows
// times 150 give the content height, which is never less than the client height.
TEST(RoomTableModel, CellsFillRowsOfTheClientWidthAndTheContentGrowsByRows) {
  struct Case {
    int tables, clientWidth, clientHeight, columns, contentHeight;
  } cases[] = {
      {10, 895, 673, 4, 673},     // 3 rows of 150 = 450, raised to the client height
      {20, 895, 300, 4, 750},     // 5 rows
      {21, 895, 300, 4, 900},     // the 21st table opens a sixth row
      {7, 199, 300, 0, 0},        // narrower than one unit: nothing is laid out
      {100, 1000, 100, 5, 3000},  // 20 rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables);
    CTableModel m = Room(c.tables, 2);
    const Size content = m.LayoutFor({c.clientWidth, c.clientHeight});
    EXPECT_EQ(m.Columns(), c.columns);
    EXPECT_EQ(content.height, c.contentHeight);
    // Stops here because the cell width below divides by the column count.
    if (c.columns == 0)
      continue;
    // Cells share the whole client width instead of keeping the unit's 200: 895 / 4 = 223, with 3
    // pixels left over at the right. Of 20 tables the last, index 19, is in column 3, row 4, at x
    // 669 to 892 and y 600 to 750.
    const int cellWidth = c.clientWidth / c.columns;
    const lobby::TableCell& last = m.Tables().back();
    const int j = c.tables - 1;
    EXPECT_EQ(last.cell, (Rect{cellWidth * (j % c.columns), 150 * (j / c.columns),
                               cellWidth * (j % c.columns + 1), 150 * (j / c.columns + 1)}));
  }
}

TEST(RoomTableModel, SeatRectanglesSitAroundTheTableCentre) {
  CTableModel m = Room(6, 2);
  m.LayoutFor({600, 400});                    // 3 columns of 200
  const lobby::TableCell& t = m.Tables()[4];  // row 1, column 1
  // Cell (1, 1) spans x 200 to 400 and y 150 to 300, so its middle is (300, 225); mode 2 puts the
  // table centre 10 above that, at y 215.
  const Point centre{300, 150 + 75 - 10};
  EXPECT_EQ(t.table, (Rect{centre.x - 30, centre.y - 20, centre.x + 30, centre.y + 20}));
  for (int s = 0; s < 4; ++s) {
    const Point c = FourSeats().chairs[static_cast<size_t>(s)];
    // The size of 40 x 40 comes from the 160 x 80 chair picture cut into 4 columns and 2 rows.
    EXPECT_EQ(t.seats[static_cast<size_t>(s)].seatRect,
              (Rect{centre.x + c.x, centre.y + c.y, centre.x + c.x + 40, centre.y + c.y + 40}));
  }
  // Mode 3: join and count rectangles around a centre 10 below the cell's.
  CTableModel j = Room(6, 3);
  j.LayoutFor({600, 400});
  const lobby::TableCell& u = j.Tables()[4];
  // The centre is at y 225 + 10 = 235. The join offset is a top-left corner, and the 240 x 24
  // button picture holds four frames, hence a button of 60 x 24.
  EXPECT_EQ(u.join, (Rect{300 - 30, 235 + 20, 300 - 30 + 60, 235 + 20 + 24}));
  EXPECT_EQ(u.count, (Rect{300 - 25, 235 - 10, 300 + 25, 235 + 10}));
}

TEST(RoomTableModel, ATableWhoseSeatCountDiffersFromTheLayoutHasNoSeatsToClick) {
  // One seat fewer and one more than the layout's four chairs, since a mismatch in either
  // direction must leave the seats without rectangles.
  for (int seats : {3, 5}) {
    CTableModel m = Room(2, 2, seats);
    m.LayoutFor({400, 300});
    m.SetReady();
    for (const auto& seat : m.Tables()[0].seats)
      EXPECT_TRUE(seat.seatRect.IsEmpty());
    // The point (25, 50) would be inside seat 0 of a four-seat table, which spans x 20 to 60 and y
    // 45 to 85. With SetReady already called, only the missing rectangle can explain the refusal.
    EXPECT_FALSE(m.Click({100 - 80 + 5, 65 - 20 + 5}).has_value());
  }
}

TEST(RoomTableModel, ClickCodesFollowTheSeatTheLockAndTheOwnKey) {
  CTableModel m = Room(4, 2);
  m.SetOwnKey(42);
  m.LayoutFor({400, 300});  // 2 columns; table 0 centre (100, 65)
  const Point seat0{100 - 80 + 10, 65 - 20 + 10}, seat1{100 - 20 + 10, 65 - 60 + 10};
  EXPECT_FALSE(m.Click(seat0).has_value()) << "nothing before the table list";
  m.SetReady();
  // The lock changes the code of an empty seat and of a seat taken by someone else, but not that
  // of the player's own seat, recognised by the key 42.
  struct Case {
    const char* what;
    int64_t occupant;  // 0: empty
    bool locked;
    int32_t code;
  } cases[] = {
      {"empty seat", 0, false, lobby::kClickEmptySeat},
      {"taken seat", 7, false, lobby::kClickTakenSeat},
      {"own seat", 42, false, lobby::kClickOwnSeat},
      {"own seat, locked", 42, true, lobby::kClickOwnSeat},
      {"taken seat, locked", 7, true, lobby::kClickTakenLocked},
      {"empty seat, locked", 0, true, lobby::kClickEmptyLocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one model, so both seats are emptied before the next case sets them up.
    m.ClearSeat(0, 0);
    m.ClearSeat(0, 1);
    if (c.occupant)
      m.SeatUser(c.occupant, "p", 1, false, 1, 0, 0);
    m.SeatUser(99, "keeps the table occupied", 1, false, 1, 0, 1);
    // Set after the seating and in every case, so that neither the previous case's lock nor the
    // unlocking of an emptied table decides the code.
    m.SetTableLocked(0, c.locked);
    auto click = m.Click(seat0);
    ASSERT_TRUE(click.has_value());
    EXPECT_EQ(click->code, c.code);
    EXPECT_EQ(click->table, 0);
    EXPECT_EQ(click->seat, 0);
  }
  EXPECT_EQ(m.Click(seat1)->seat, 1);
  // The last pixel of table 0's cell, outside all four seat rectangles: in mode 2 a hit on the
  // cell alone is no click.
  EXPECT_FALSE(m.Click({199, 149}).has_value()) << "between the seats";
}

TEST(RoomTableModel, AfterScrollingTheClickHitsWhatIsDrawnUnderThePointer) {
  CTableModel m = Room(40, 2);
  m.LayoutFor({400, 300});  // 20 rows of 150: content 3000
  m.SetReady();
  // The second argument is the height of the view. Offsets are held between 0 and the content
  // height less the view, 3000 - 300 = 2700, so the layout has to come first.
  const int offset = m.ClampScroll(1500, 300);
  EXPECT_EQ(offset, 1500);
  EXPECT_EQ(m.ClampScroll(5000, 300), 2700);
  EXPECT_EQ(m.ClampScroll(-20, 300), 0);
  // Row 10, column 1 is table 21; its seat 2 lies at window y 65 - 20 + 10.
  const Point window{300 + 40 + 5, 65 - 20 + 10};
  // Click takes content coordinates, so the caller adds the scroll offset. Here y is 55 + 1500 =
  // 1555, in row 10, and x 345 is in column 1: table 10 * 2 + 1 = 21.
  auto click = m.Click({window.x, window.y + offset});
  ASSERT_TRUE(click.has_value());
  EXPECT_EQ(click->table, 21);
  EXPECT_EQ(click->seat, 2);

  CTableModel j = Room(40, 3);
  j.LayoutFor({400, 300});
  j.SetReady();
  // In mode 3 the join button is the target and the code names a table, not a seat. The point (71,
  // 1156) is one pixel inside the button of row 7, column 0, which is table 14.
  auto table = j.Click({100 - 30 + 1, 85 + 20 + 1 + 150 * 7});
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->code, lobby::kClickTable);
  EXPECT_EQ(table->table, 14);
}

TEST(RoomTableModel, NumbersOutOfRangeChangeNothing) {
  CTableModel m = Room(3, 2);
  // Seat 0 is valid by itself, so with it the table number alone must cause the refusal.
  for (int32_t table : {-1, 3, 100, 1 << 30})
    for (int32_t seat : {-1, 0, 4, 100}) {
      EXPECT_FALSE(m.SeatUser(5, "x", 0, false, 0, table, seat));
      EXPECT_FALSE(m.ClearSeat(table, seat));
    }
  EXPECT_FALSE(m.SeatUser(5, "x", 0, false, 0, 1, 4)) << "seat past the seat count";
  EXPECT_FALSE(m.SetTableLocked(3, true));
  EXPECT_FALSE(m.SetTableStatus(-1, 2));
  // Getters answer an unknown table with neutral values, and SetTableName returns 0 there even
  // though the name holds a range starting at 5.
  EXPECT_EQ(m.GetTableStatus(7), 0);
  EXPECT_FALSE(m.IsTableLocked(7));
  EXPECT_EQ(m.SetTableName(3, "a(5-10)"), 0);
  for (const auto& t : m.Tables())
    EXPECT_EQ(t.OccupiedSeats(), 0);

  CTableModel big;
  // Counts that are too large are cut to the limits, not refused, so the room still exists
  // afterwards.
  big.SetRoom(500, 2, 1, 300);
  EXPECT_EQ(big.TableCount(), CTableModel::kMaxTables);
  EXPECT_EQ(big.Tables()[0].seatCount, lobby::TableCell::kMaxSeats);
}

TEST(RoomTableModel, SeatingMovesAPlayerAndTheLastLeaverUnlocksTheTable) {
  CTableModel m = Room(3, 2);
  // The result tells whether anything changed, which is why seating the same player in the same
  // seat again gives false.
  EXPECT_TRUE(m.SeatUser(5, "first", 1, true, 3, 1, 2));
  EXPECT_FALSE(m.SeatUser(5, "first", 1, true, 3, 1, 2)) << "the same seat again";
  m.SetTableLocked(1, true);
  // A player has one seat at a time: sitting down at table 2 also clears seat 2 of table 1.
  EXPECT_TRUE(m.SeatUser(5, "first", 1, true, 3, 2, 0));
  EXPECT_FALSE(m.Tables()[1].seats[2].occupied);
  EXPECT_FALSE(m.IsTableLocked(1)) << "its last player left";
  EXPECT_EQ(m.FindUserSeat(5), std::make_pair(2, 0));

  m.SeatUser(6, "second", 1, false, 1, 2, 1);
  m.SetTableLocked(2, true);
  // Returns the table the player left, or nothing for a player who is not seated.
  EXPECT_EQ(m.RemoveUser(5), 2);
  EXPECT_TRUE(m.IsTableLocked(2)) << "one player still sits there";
  EXPECT_EQ(m.RemoveUser(6), 2);
  EXPECT_FALSE(m.IsTableLocked(2));
  EXPECT_FALSE(m.RemoveUser(6).has_value());

  const std::string longName(40, 'n');
  m.SeatUser(8, longName, 0, false, 0, 0, 0);
  // The stored name is cut at 23 bytes without dots; shortening with dots is the separate job of
  // ShortNickname.
  EXPECT_EQ(std::string(m.Tables()[0].seats[0].nickname), std::string(23, 'n'));
}

TEST(RoomTableModel, StakeLevelsComeFromTheNameAndLeadTheScroll) {
  struct Case {
    const char* name;
    int32_t before, level;
  } cases[] = {
      {"初级场(100-500)", 0, 100}, {"(5-10)", 0, 5},
      {"a(1(2-3)", 7, 7},  // two opening parentheses keep the level
      {"no range", 9, 9},          {"x(100)", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTableModel m = Room(1, 2);
    // A first name such as "(7-1)" gives the table level 7, so the next call shows whether a name
    // without a usable range keeps the earlier level.
    m.SetTableName(0, c.before ? "(" + std::to_string(c.before) + "-1)" : "");
    EXPECT_EQ(m.SetTableName(0, c.name), c.level);
    EXPECT_EQ(m.Tables()[0].name, c.name);
  }
  CTableModel m = Room(40, 2);
  m.LayoutFor({400, 300});
  m.SetTableName(10, "(100-500)");
  m.SetTableName(30, "(300-900)");
  // Table 10 is in row 5 of two columns, hence 750. Level 200 has no exact match and goes on to
  // table 30, whose level is 300, in row 15; only the lower bound of a range counts, so
  // "(100-500)" does not match it.
  EXPECT_EQ(m.ScrollOffsetForLevel(100, 300), 5 * 150);
  EXPECT_EQ(m.ScrollOffsetForLevel(200, 300), 15 * 150);
  EXPECT_EQ(m.ScrollOffsetForLevel(1000, 300), std::nullopt);
}

TEST(RoomTableModel, NicknamesAndJoinTableFrames) {
  EXPECT_EQ(CTableModel::ShortNickname("ten bytes!"), "ten bytes!");
  // Up to 10 bytes pass unchanged; 11 or more become the first 8 bytes and three dots.
  EXPECT_EQ(CTableModel::ShortNickname("eleven byte"), "eleven b...");
  // "abcdefg" + one double-byte character: the 8th byte would split it.
  EXPECT_EQ(CTableModel::ShortNickname("abcdefg\xd5\xc5xyz"), "abcdefg...");
  // Inputs 0 to 2 give frame 0, 3 to 5 frame 1 and 6 to 8 frame 3; 9 and 10 have no frame.
  const int frames[] = {0, 0, 0, 1, 1, 1, 3, 3, 3, -1, -1};
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(CTableModel::JoinModeTableFrame(i), frames[i]) << i;
}

TEST(RoomTableModel, TheLayoutFileIsReadItemByItem) {
  const auto dir = std::filesystem::temp_directory_path() / "room_layout_test";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "config.ini").string();
  // Apostrophes separate items and commas their fields. The temporary stream closes at the end of
  // this statement, so the text is on disk before Read opens the file.
  std::ofstream(path) << "[config]\nunitsize=220,160\nchair=-80,-20'1'40,-20'x,y,z'-20,20\n"
                         "status=1,2\nnicknamepose=0'1'0\njoin=3\nplayernum=-25,-10\n";
  const RoomLayout l = RoomLayout::Read(path);
  EXPECT_EQ(l.unit, (Size{220, 160}));
  // The items "1" and "x,y,z" are dropped and the later ones move up, so five written items leave
  // three chairs.
  EXPECT_EQ(l.chairs, (std::vector<Point>{{-80, -20}, {40, -20}, {-20, 20}}));
  EXPECT_EQ(l.statuses, (std::vector<Point>{{1, 2}}));
  EXPECT_EQ(l.nicknameSides, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(l.join, (Point{0, 0})) << "one field keeps the default";
  EXPECT_EQ(l.count, (Point{-25, -10}));
  EXPECT_EQ(RoomLayout::Read((dir / "missing.ini").string()).unit, (Size{0, 0}));
  std::filesystem::remove_all(dir);
}

}  // namespace
