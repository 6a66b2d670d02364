// The default skin draws every picture the room windows load, in both skin sets, and the
// demo game's room folder gives the 2-D table view a layout that seats its three players.
#include <gtest/gtest.h>

#include <string>

#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_model.h"
#include "lobby/room/table_renderer.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

// Joins the path to the bin folder that the tests read from. A trailing slash survives the join,
// so folder arguments such as "resource/room/" still end in one.
std::string Generated(const std::string& path) {
  return (lobby_test::BinFolder() / path).string();
}

// Checks use EXPECT rather than ASSERT in the loops, so one run lists every picture that fails to
// load, named by its root and path.
TEST(RoomSkinTest, EveryRoomPictureIsDrawnInBothSkinSets) {
  const char* pictures[] = {"room/bkg.png",
                            "room/bkg_room.png",
                            "room/bkg_room_small.png",
                            "room/btn_set.png",
                            "room/btn_join.png",
                            "room/btn_rule.png",
                            "room/btn_back.png",
                            "room/btn_cmbx.png",
                            "room/btn_indexback.png",
                            "room/btn_indexnext.png",
                            "room/btn_ok.png",
                            "room/btn_cancel.png",
                            "room/vip.png",
                            "room/setdlg.png",
                            "room/editbkg.png",
                            "room/editbkg_a.png",
                            "room/class_type.png",
                            "room/box.png",
                            "room/nodown.png",
                            "room/point.png",
                            "common/btn_back.png",
                            "common/btn_roomtemp.png",
                            "common/check.png",
                            "common/btn_cls.png",
                            "common/scrollbar.png",
                            "psd/bkg.png",
                            "psd/editbkg.png",
                            "psd/btn_ok.png",
                            "psd/btn_cancel.png",
                            "hotgamewnd/bkg.png",
                            "hotgamewnd/itembkg.png",
                            "hotgamewnd/icon.png",
                            "hotgamewnd/btn_quickjoin.png"};
  // Each name is tried under both roots, so a picture present in only one skin set still fails.
  for (const char* root : {"resource/", "res/"})
    for (const char* p : pictures)
      EXPECT_NE(Utility::LoadImageFile(Generated(std::string(root) + p)), nullptr) << root << p;
  // The heads lie outside both skin roots, so one pass over 0 to 11 covers them.
  for (int i = 0; i < 12; ++i)
    EXPECT_NE(Utility::LoadImageFile(Generated("head/" + std::to_string(i) + ".png")), nullptr)
        << i;
  // Four-state strips are four cells wide; the page dots two.
  EXPECT_EQ(Utility::LoadImageFile(Generated("resource/room/btn_set.png"))->Width() % 4, 0);
  // Two cells in 32 pixels make each dot 16 wide.
  EXPECT_EQ(Utility::LoadImageFile(Generated("resource/room/point.png"))->Width(), 32);
}

TEST(RoomSkinTest, TheRecordingGamesRoomTileIsItsOwn) {
  // The recording game's first room is labelled apart from the card game's beginners' room.
  const auto cards = Utility::LoadImageFile(Generated("games/tablesample/room/room_0.png"));
  const auto recording = Utility::LoadImageFile(Generated("games/zelpo/room/room_0.png"));
  // Both pictures are dereferenced below, so a failed load has to end the test here.
  ASSERT_NE(cards, nullptr);
  ASSERT_NE(recording, nullptr);
  // The loop uses one x for both pictures and takes its bound from the first, so the widths must
  // agree.
  ASSERT_EQ(cards->Width(), recording->Width());
  bool differ = false;
  // Both loop conditions test the flag, so the scan stops at the first differing pixel; identical
  // pictures are read to the end.
  for (int y = 0; y < cards->surface.Height() && !differ; ++y)
    for (int x = 0; x < cards->Width() && !differ; ++x)
      differ = cards->surface.PixelAt(x, y) != recording->surface.PixelAt(x, y);
  EXPECT_TRUE(differ);
}

TEST(RoomSkinTest, TheDemoRoomSeatsItsThreePlayers) {
  CTableRenderer renderer;
  CTableModel model;
  // Colours are written blue-green-red here, while PixelAt gives red-green-blue: the first one,
  // 0x8D5114, is the background that the last check below looks for as 0x14518D.
  renderer.SetColours({0x8D5114, 0xDCDCDC, 0xCF00CF, 0xFFFFFF, 0x00FFFF, 0x004DA4, 0xC3C3C3});
  renderer.LoadSkinPictures(Generated("resource/room/"), 12);
  model.SetRoom(20, 2, 101, 3);
  renderer.LoadRoom(Generated("games/tablesample/room/"), model);
  // The first argument runs 1, 2, 3 while the seats run 0, 1, 2; only the middle player gets the
  // true flag.
  for (int s = 0; s < 3; ++s)
    model.SeatUser(s + 1, "演示玩家", s, s == 1, 1, 0, s);
  renderer.Layout(model, {893, 673});
  // Sized to the whole content as it stands after Layout, not to the 893 by 673 view, so a seat
  // rectangle can be used directly as pixel coordinates.
  platform::Surface painted(model.ContentSize().width, model.ContentSize().height);
  platform::DeviceContext dc(painted);
  renderer.Paint(dc, model, painted.Bounds());
  EXPECT_EQ(model.Columns(), 4);
  EXPECT_EQ(model.ChairFrame(), (platform::Size{48, 48}));
  EXPECT_EQ(model.TableFrame(), (platform::Size{90, 70}));
  // Layout and Paint above ran without the ready mark; it is set before the clicks are tried.
  model.SetReady();
  const TableCell& t = model.Tables()[0];
  for (const SeatInfo& s : t.seats) {
    // An empty rectangle would make the corner, click and pixel checks meaningless, so the test
    // ends there.
    ASSERT_FALSE(s.seatRect.IsEmpty()) << s.seat;
    EXPECT_TRUE(t.cell.Contains({s.seatRect.left, s.seatRect.top})) << "inside its cell";
    // One pixel in from the corner, so the hit does not depend on how the rectangle's edge is
    // counted.
    EXPECT_TRUE(model.Click({s.seatRect.left + 1, s.seatRect.top + 1}).has_value());
    // The head covers the seat (not the background colour).
    EXPECT_NE(painted.PixelAt(s.seatRect.left + 10, s.seatRect.top + 30) & 0xFFFFFF, 0x14518Du);
  }
}

}  // namespace
}  // namespace lobby
