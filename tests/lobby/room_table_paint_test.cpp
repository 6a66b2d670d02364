// One table of four players drawn by the table renderer, headless, against the stored
// reference picture tests/fixtures/controls/room_table_reference.png; and the repaint of one
// table leaves the others' pixels alone.
#include <gtest/gtest.h>

#include <fstream>

#include "lobby/room/table_model.h"
#include "lobby/room/table_renderer.h"
#include "tests/controls/controls_test_support.h"

namespace {

using controls::testing::CellColor;
using controls::testing::ScratchDir;
using controls::testing::WriteGrid;
using lobby::CTableModel;
using lobby::CTableRenderer;

// A skin folder "skin/room/" with its heads two levels up, and the room folder of a game.
struct RoomPictures {
  ScratchDir dir;
  std::string skin, room;
  RoomPictures() {
    std::filesystem::create_directories(dir.Path("skin/room"));
    std::filesystem::create_directories(dir.Path("head"));
    std::filesystem::create_directories(dir.Path("games/sample/room"));
    skin = dir.Folder() + "skin/room/";
    room = dir.Folder() + "games/sample/room/";
    for (int i = 0; i < 4; ++i)
      WriteGrid(dir.Path("head/" + std::to_string(i) + ".png"), 36, 36, 1, 1, 4 + i);
    WriteGrid(skin + "vip.png", 14, 10, 1, 1, 6);
    WriteGrid(room + "table.png", 70, 50, 3, 1, 1);
    WriteGrid(room + "chair.png", 40, 40, 4, 2, 0);
    WriteGrid(room + "status.png", 12, 12, 1, 1, 2);
    WriteGrid(room + "lock.png", 16, 16, 1, 1, 7);
    WriteGrid(room + "btn_join.png", 40, 20, 4, 1, 3);
    std::ofstream(room + "config.ini")
        << "[config]\r\nunitsize=240,220\r\nchair=-100,-20'-20,-75'60,-20'-20,30\r\n"
           "status=-104,-24'-24,-79'86,-24'-24,26\r\nnicknamepose=0'1'0'0\r\n";
  }
};

void Prepare(CTableRenderer& r, CTableModel& m, const RoomPictures& p, int tables) {
  r.SetColours({0x2C1E16, 0xDCDCDC, 0x5AC8FF, 0xFAFAFA, 0x3F54BC, 0x09C9C2, 0x8181E9});
  r.SetFonts({platform::Font::Create("微软雅黑", 20), platform::Font::Create("微软雅黑", 22),
              platform::Font::Create("微软雅黑", 16)});
  r.LoadSkinPictures(p.skin, 12);
  m.SetRoom(tables, 2, 101, 4);
  m.SetOwnKey(1001);
  r.LoadRoom(p.room, m);
}

// The whole content of a room laid out for `client`, painted in one go.
platform::Surface PaintAll(CTableRenderer& r, CTableModel& m, platform::Size client) {
  r.Layout(m, client);
  platform::Surface s(m.ContentSize().width, m.ContentSize().height);
  platform::DeviceContext dc(s);
  r.Paint(dc, m, s.Bounds());
  return s;
}

TEST(RoomTablePaint, OneTableOfFourPlayersMatchesTheReference) {
  RoomPictures p;
  CTableRenderer r;
  CTableModel m;
  Prepare(r, m, p, 1);
  m.SetTableCaption(0, "3倍");
  m.SetTableName(0, "(100-500)");
  m.SetTableLocked(0, true);
  m.SetTableStatus(0, 2);
  m.SeatUser(1001, "自己", 0, false, 1, 0, 0);
  m.SeatUser(1002, "会员玩家", 1, true, 1, 0, 1);
  m.SeatUser(1003, "ready", 2, false, 3, 0, 2);
  m.SeatUser(1004, "a very long nickname", 7, false, 1, 0, 3);
  const platform::Surface s = PaintAll(r, m, {240, 220});
  ASSERT_EQ(s.GetSize(), (platform::Size{240, 220}));
  // Known pixels before the picture comparison: the playing frame of the table, a head.
  const lobby::TableCell& t = m.Tables()[0];
  EXPECT_EQ(s.PixelAt(t.table.left + 2, t.table.top + 2), CellColor(1 + 2));
  const platform::Rect seat = t.seats[0].seatRect;
  EXPECT_EQ(s.PixelAt(seat.left + 5, seat.top + 5), CellColor(4));
  const int cx = (t.table.left + t.table.right) / 2, cy = (t.table.top + t.table.bottom) / 2;
  EXPECT_EQ(s.PixelAt(cx - 7, cy - 7), CellColor(7)) << "the lock";
  const platform::Rect status = t.seats[2].statusRect;
  EXPECT_EQ(s.PixelAt(status.left + 1, status.top + 1), CellColor(2)) << "state 3";
  controls::testing::ExpectMatchesReference(s, s.Bounds(), "room_table_reference");
}

TEST(RoomTablePaint, AChangedTableIsPaintedAgainInItsOwnArea) {
  RoomPictures p;
  CTableRenderer r;
  CTableModel m;
  Prepare(r, m, p, 4);
  m.SeatUser(7, "other", 1, false, 1, 1, 2);
  const platform::Surface before = PaintAll(r, m, {480, 440});
  const platform::Rect chair = m.Tables()[1].seats[2].seatRect;
  EXPECT_EQ(before.PixelAt(chair.left + 5, chair.top + 5), CellColor(5)) << "a head";

  m.ClearSeat(1, 2);
  r.SetHoveredSeat(1, 2);
  const platform::Rect cell = m.Tables()[1].cell;
  const platform::Rect area = r.TableChanged(m, 1);
  EXPECT_EQ(area, cell.Inflated(CTableRenderer::kOverreach, CTableRenderer::kOverreach));
  // Painting that area over the old picture gives the picture of the whole room anew; only
  // the table's cell changed.
  platform::Surface after = before;
  platform::DeviceContext dc(after);
  r.Paint(dc, m, area);
  // The empty seat shows the hovered chair cell (row 1, column 2).
  EXPECT_EQ(after.PixelAt(chair.left + 5, chair.top + 5), CellColor(4 + 2));
  platform::Surface whole(after.Width(), after.Height());
  platform::DeviceContext wdc(whole);
  r.Paint(wdc, m, whole.Bounds());
  for (int y = 0; y < after.Height(); y += 3)
    for (int x = 0; x < after.Width(); x += 3) {
      ASSERT_EQ(after.PixelAt(x, y), whole.PixelAt(x, y)) << x << "," << y;
      if (!cell.Contains({x, y})) {
        ASSERT_EQ(after.PixelAt(x, y), before.PixelAt(x, y)) << x << "," << y;
      }
    }
}

}  // namespace
