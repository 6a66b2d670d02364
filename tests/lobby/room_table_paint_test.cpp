// One table of four players drawn by the table renderer, headless, against the stored
// reference picture tests/fixtures/controls/room_table_reference.png; and the repaint of one
// table leaves the others' pixels alone.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "lobby/room/room_warm_up.h"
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
struct RoomFolders {
  ScratchDir dir;
  std::string skin, room;
  RoomFolders() {
    std::filesystem::create_directories(dir.Path("skin/room"));
    std::filesystem::create_directories(dir.Path("head"));
    std::filesystem::create_directories(dir.Path("games/sample/room"));
    skin = dir.Folder() + "skin/room/";
    room = dir.Folder() + "games/sample/room/";
  }
};

// The room's pictures in those folders.
struct RoomPictures : RoomFolders {
  RoomPictures() {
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

template <typename Pictures>
void Prepare(CTableRenderer& r, CTableModel& m, const Pictures& p, int tables) {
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

namespace {

// A picture of columns x rows cells whose pixels vary and are half see-through near the
// cells' edges, so that the order pictures are laid over each other shows in the pixels.
void WriteTranslucentGrid(const std::string& path, int cellW, int cellH, int columns, int rows,
                          int seed) {
  platform::Surface s(cellW * columns, cellH * rows);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const int cx = x % cellW, cy = y % cellH;
      const bool edge = cx < 6 || cy < 6 || cx >= cellW - 6 || cy >= cellH - 6;
      const int a = edge ? 120 : 255;
      // Premultiplied: no channel above alpha.
      s.SetPixel(x, y,
                 platform::Argb(a, (x * 7 + seed * 40) % (a + 1), (y * 5 + seed * 70) % (a + 1),
                                (x + y + seed * 20) % (a + 1)));
    }
  ASSERT_TRUE(platform::WritePngFile(path, s)) << path;
}

// A room whose pictures are see-through at their edges and whose chairs stand close: the
// chairs overlap each other and the caption, and the nicknames reach over other chairs.
struct CrowdedRoomPictures : RoomFolders {
  CrowdedRoomPictures() {
    for (int i = 0; i < 4; ++i)
      WriteTranslucentGrid(dir.Path("head/" + std::to_string(i) + ".png"), 60, 60, 1, 1, 4 + i);
    WriteTranslucentGrid(skin + "vip.png", 22, 14, 1, 1, 8);
    WriteTranslucentGrid(room + "table.png", 90, 70, 3, 1, 1);
    WriteTranslucentGrid(room + "chair.png", 48, 48, 4, 2, 2);
    WriteTranslucentGrid(room + "status.png", 28, 16, 1, 1, 3);
    WriteTranslucentGrid(room + "lock.png", 90, 70, 1, 1, 9);
    std::ofstream(room + "config.ini")
        << "[config]\r\nunitsize=200,190\r\nchair=-70,-24'-40,-60'20,-24'-24,10\r\n"
           "status=-70,-40'-10,-70'40,-40'-20,40\r\nnicknamepose=0'1'0'0\r\n";
  }
};

// What one case of the room shows: players, looks of tables, a hovered chair.
void FillCrowdedRoom(CTableModel& m) {
  for (int t = 0; t < m.TableCount(); ++t) {
    m.SetTableStatus(t, t % 3);
    if (t % 4 == 1)
      m.SetTableCaption(t, "3倍");
    if (t % 3 == 2)
      m.SetTableName(t, "(100-500)");
  }
  m.SeatUser(1001, "自己", 0, false, 1, 0, 0);
  m.SeatUser(1002, "会员玩家", 1, true, 3, 0, 2);
  m.SeatUser(1003, "a very long nickname", 2, false, 3, 1, 1);
  m.SeatUser(1004, "wide name here", 3, true, 1, 2, 0);
  m.SeatUser(1005, "ready", 2, false, 3, 2, 3);
  m.SetTableLocked(2, true);
  for (int s = 0; s < 4; ++s)
    m.SeatUser(2000 + s, "满桌" + std::to_string(s), s, s == 2, s == 1 ? 3 : 1, 4, s);
  m.SetTableLocked(4, true);
  m.SeatUser(3000, "下面", 1, false, 1, 7, 3);
}

void ExpectSamePixels(const platform::Surface& a, const platform::Surface& b,
                      const std::string& what) {
  ASSERT_EQ(a.GetSize(), b.GetSize()) << what;
  int differing = 0;
  platform::Point first{-1, -1};
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y) && differing++ == 0)
        first = {x, y};
  EXPECT_EQ(differing, 0) << what << ": first at " << first.x << "," << first.y;
}

// A view of `client` scrolled to `scroll`, painted where `area` (content) needs it, over
// what the view showed before.
void PaintView(CTableRenderer& r, const CTableModel& m, platform::Surface& view, int scroll,
               const platform::Rect& area) {
  platform::DeviceContext dc(view);
  dc.SetViewportOrigin({0, -scroll});
  dc.ClipRect(area.Intersected(platform::Rect{0, scroll, view.Width(), scroll + view.Height()}));
  r.Paint(dc, m, dc.ClipBounds());
}

}  // namespace

// The empty tables composed once and the players drawn over them give the pixels of the
// tables drawn piece by piece: the whole view at several scroll offsets, then the repaint of
// one table after a player sits down, another leaves and a chair is hovered.
TEST(RoomTablePaint, TheComposedTablesGiveThePixelsOfTheTablesDrawnPieceByPiece) {
  CrowdedRoomPictures p;
  CTableRenderer composed, plain;
  CTableModel cm, pm;
  Prepare(composed, cm, p, 10);
  Prepare(plain, pm, p, 10);
  plain.SetComposedTables(false);
  FillCrowdedRoom(cm);
  FillCrowdedRoom(pm);
  const platform::Size client{400, 300};
  composed.Layout(cm, client);
  plain.Layout(pm, client);
  ASSERT_TRUE(composed.ComposedTables());
  ASSERT_FALSE(plain.ComposedTables());
  ASSERT_EQ(cm.Columns(), 2);
  ASSERT_GT(cm.ContentSize().height, client.height);

  const int bottom = cm.ContentSize().height - client.height;
  for (const int scroll : {0, 37, 190, bottom}) {
    platform::Surface a(client.width, client.height), b(client.width, client.height);
    PaintView(composed, cm, a, scroll, platform::Rect{0, 0, client.width, 100000});
    PaintView(plain, pm, b, scroll, platform::Rect{0, 0, client.width, 100000});
    ExpectSamePixels(a, b, "scrolled to " + std::to_string(scroll));
  }

  // Seat changes at table 2 (seen at scroll 190), each repainted in the table's area.
  platform::Surface a(client.width, client.height), b(client.width, client.height);
  PaintView(composed, cm, a, 190, platform::Rect{0, 0, client.width, 100000});
  PaintView(plain, pm, b, 190, platform::Rect{0, 0, client.width, 100000});
  for (CTableModel* m : {&cm, &pm}) {
    m->SeatUser(4000, "新来的", 0, true, 3, 2, 1);
    m->ClearSeat(2, 0);
  }
  composed.SetHoveredSeat(2, 2);
  plain.SetHoveredSeat(2, 2);
  PaintView(composed, cm, a, 190, composed.TableChanged(cm, 2));
  PaintView(plain, pm, b, 190, plain.TableChanged(pm, 2));
  ExpectSamePixels(a, b, "after the seat changes");
  // And the repaint is what a whole paint of the changed room shows.
  platform::Surface whole(client.width, client.height);
  PaintView(plain, pm, whole, 190, platform::Rect{0, 0, client.width, 100000});
  ExpectSamePixels(a, whole, "the repaint against a whole paint");
}

// A head larger than its seat is scaled once: every seat shows the same pixels, within a
// couple of levels of the picture stretched at that seat.
TEST(RoomTablePaint, AHeadIsScaledOnceAndLooksTheSameAtEverySeat) {
  RoomPictures p;  // chairs apart, so that nothing else lies over a head
  // An opaque head, so that what lies under the seat does not show through it.
  platform::Surface opaque(60, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      opaque.SetPixel(x, y, platform::Argb(255, x * 4, (x * y) & 0xFF, y * 4));
  ASSERT_TRUE(platform::WritePngFile(p.dir.Path("head/1.png"), opaque));
  CTableRenderer r;
  CTableModel m;
  Prepare(r, m, p, 9);
  for (int t = 0; t < 9; ++t)
    m.SeatUser(100 + t, "p", 1, false, 1, t, t % 4);
  const platform::Surface s = PaintAll(r, m, {600, 600});
  const Utility::PicturePtr head = Utility::LoadImageFile(p.dir.Path("head/1.png"));
  ASSERT_NE(head, nullptr);
  const platform::Rect first = m.Tables()[0].seats[0].seatRect.Inflated(-2, -2);
  ASSERT_NE(first.GetSize(), head->surface.GetSize()) << "the head must be scaled";
  int worst = 0;
  for (int t = 0; t < 9; ++t) {
    const platform::Rect at = m.Tables()[size_t(t)].seats[size_t(t % 4)].seatRect.Inflated(-2, -2);
    // The picture stretched at this seat, over what the seat shows around it.
    platform::Surface stretched = s;
    {
      platform::DeviceContext dc(stretched);
      dc.FillRect(at, 0x2C1E16);
      dc.DrawSurface(head->surface, head->surface.Bounds(), at);
    }
    for (int y = 0; y < at.Height(); ++y)
      for (int x = 0; x < at.Width(); ++x) {
        const uint32_t here = s.PixelAt(at.left + x, at.top + y);
        ASSERT_EQ(here, s.PixelAt(first.left + x, first.top + y)) << "table " << t;
        const uint32_t direct = stretched.PixelAt(at.left + x, at.top + y);
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst,
                           std::abs(int((here >> shift) & 0xFF) - int((direct >> shift) & 0xFF)));
      }
  }
  EXPECT_LE(worst, 4);
}

namespace {

// Heads larger than their seats, scaled by the room list's warm-up: the renderer draws the
// ones handed to it (marked at their corner) and the tables look as when it scales its own.
TEST(RoomTablePaint, HeadsScaledAheadDrawTheTablesAsTheRenderersOwn) {
  RoomPictures p;
  for (int i = 0; i < 4; ++i) {
    platform::Surface head(60, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x)
        head.SetPixel(x, y, platform::Argb(255, x * 4, (x * y + i * 50) & 0xFF, y * 4));
    ASSERT_TRUE(platform::WritePngFile(p.dir.Path("head/" + std::to_string(i) + ".png"), head));
  }
  CTableRenderer own, ahead;
  CTableModel ownModel, aheadModel;
  Prepare(own, ownModel, p, 6);
  Prepare(ahead, aheadModel, p, 6);
  for (CTableModel* m : {&ownModel, &aheadModel})
    for (int t = 0; t < 6; ++t)
      m->SeatUser(100 + t, "p" + std::to_string(t), t % 4, false, 1, t, t % 4);
  lobby::ScaledHeads scaled;
  {
    lobby::CRoomWarmUp warm(p.room, ahead.Fonts(), {}, ahead.Heads());
    warm.Finish();
    scaled = warm.TakeScaledHeads();
  }
  const platform::Size seat = aheadModel.ChairFrame();
  ASSERT_EQ(scaled.size, (platform::Size{seat.width - 4, seat.height - 4}));
  ASSERT_NE(scaled.size, (platform::Size{60, 60})) << "the heads must be scaled";
  ASSERT_EQ(scaled.heads.size(), ahead.Heads().size());
  constexpr uint32_t kMark = 0xFFFF00FF;
  for (platform::Surface& head : scaled.heads) {
    ASSERT_EQ(head.GetSize(), scaled.size);
    head.SetPixel(0, 0, kMark);
  }
  ahead.TakeScaledHeads(std::move(scaled));
  platform::Surface expected = PaintAll(own, ownModel, {720, 440});
  for (int t = 0; t < 6; ++t) {
    const platform::Rect r = ownModel.Tables()[size_t(t)].seats[size_t(t % 4)].seatRect;
    ASSERT_NE(expected.PixelAt(r.left + 2, r.top + 2), kMark);
    expected.SetPixel(r.left + 2, r.top + 2, kMark);
  }
  ExpectSamePixels(expected, PaintAll(ahead, aheadModel, {720, 440}), "heads scaled ahead");
}

TEST(RoomTablePaint, ARendererTakesOnlyHeadsScaledFromItsOwn) {
  // Heads marked red, so that the seat shows whether they were taken. A set stopped half way
  // is taken; the head it lacks is scaled when drawn.
  struct Case {
    const char* what;
    bool sameHeads;
    int missing;  // heads left out of the scaled ones, from the last
    bool taken;
  } cases[] = {
      {"its own heads", true, 0, true},
      {"another skin's heads", false, 0, false},
      {"a warm-up stopped half way", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomPictures p;
    CTableRenderer r;
    CTableModel m;
    Prepare(r, m, p, 1);
    m.SeatUser(7, "p", 1, false, 1, 0, 0);
    m.SeatUser(8, "q", 3, false, 1, 0, 2);  // the last head
    r.Layout(m, {240, 220});
    const platform::Rect seat = m.Tables()[0].seats[0].seatRect;
    const platform::Rect last = m.Tables()[0].seats[2].seatRect;
    lobby::ScaledHeads scaled;
    scaled.size = {seat.Width() - 4, seat.Height() - 4};
    scaled.from = r.Heads();
    if (!c.sameHeads)
      scaled.from.back() = Utility::LoadSharedPicture(p.skin + "vip.png");
    for (size_t i = 0; i + size_t(c.missing) < scaled.from.size(); ++i) {
      platform::Surface red(scaled.size.width, scaled.size.height);
      red.Fill(0xFFFF0000);
      scaled.heads.push_back(std::move(red));
    }
    r.TakeScaledHeads(std::move(scaled));
    const platform::Surface s = PaintAll(r, m, {240, 220});
    EXPECT_EQ(s.PixelAt(seat.left + 5, seat.top + 5) == 0xFFFF0000u, c.taken);
    EXPECT_EQ(s.PixelAt(seat.left + 5, seat.top + 5) == CellColor(5), !c.taken);
    const bool lastTaken = c.taken && c.missing == 0;
    EXPECT_EQ(s.PixelAt(last.left + 5, last.top + 5) == 0xFFFF0000u, lastTaken);
    EXPECT_EQ(s.PixelAt(last.left + 5, last.top + 5) == CellColor(7), !lastTaken);
  }
}

}  // namespace
