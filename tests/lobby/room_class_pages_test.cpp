// The game-class carousel's pages: tiles twelve to a page, the guard pages, the page
// buttons, the eased scroll that ends on its page, and the snap after a drag.
#include <gtest/gtest.h>

#include "lobby/room/class_pages.h"

namespace {

using lobby::CClassPages;

constexpr int kPage = 837;  // 1000 - 63 - 100

void Settle(CClassPages& p) {
  for (int i = 0; i < 1000 && p.Animating(); ++i)
    p.Tick();
  ASSERT_FALSE(p.Animating());
}

TEST(RoomClassPages, TwelveTilesAPageBetweenTwoGuardPages) {
  struct Case {
    int classes, pages;
  } cases[] = {{0, 3}, {1, 3}, {12, 3}, {13, 4}, {25, 5}};
  for (const Case& c : cases) {
    CClassPages p;
    p.SetTiles(c.classes, {150, 150}, kPage, {40, 40});
    EXPECT_EQ(p.PageCount(), c.pages) << c.classes;
    EXPECT_EQ(p.Offset(), kPage);
  }
  CClassPages p;
  p.SetTiles(13, {150, 150}, kPage, {40, 40});
  EXPECT_EQ(p.Tiles()[5], (platform::Rect{kPage + 10 + 190, 190, kPage + 10 + 190 + 150, 340}));
  EXPECT_EQ(p.Tiles()[12].left, 2 * kPage + 10) << "the 13th opens the second page";
  EXPECT_EQ(p.TileAt({10 + 190 + 1, 191}), 5);
  EXPECT_EQ(p.TileAt({5, 5}), -1);
}

TEST(RoomClassPages, PageButtonsScrollToTheNeighbourAndStopOnIt) {
  CClassPages p;
  p.SetTiles(30, {150, 150}, kPage, {40, 40});
  EXPECT_FALSE(p.PreviousPage()) << "the first real page";
  ASSERT_TRUE(p.NextPage());
  EXPECT_EQ(p.Target(), 2 * kPage);
  Settle(p);
  EXPECT_EQ(p.Offset(), 2 * kPage);
  ASSERT_TRUE(p.NextPage());
  Settle(p);
  EXPECT_EQ(p.CurrentPage(), 3);
  EXPECT_FALSE(p.NextPage()) << "the last real page";
  ASSERT_TRUE(p.PreviousPage());
  Settle(p);
  EXPECT_EQ(p.Offset(), 2 * kPage);

  CClassPages none;
  none.SetTiles(0, {150, 150}, kPage, {40, 40});
  EXPECT_FALSE(none.NextPage());
  EXPECT_FALSE(none.PreviousPage());
}

TEST(RoomClassPages, ADragSnapsOnPastAHundredPixels) {
  struct Case {
    int dx;    // pointer movement: negative drags towards later pages
    int page;  // where the strip settles
  } cases[] = {{-101, 3}, {-100, 2}, {100, 1}, {99, 2}, {-2000, 4}, {2000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    CClassPages p;
    p.SetTiles(40, {150, 150}, kPage, {40, 40});  // real pages 1 to 4
    ASSERT_TRUE(p.NextPage());
    Settle(p);
    const int press = p.Offset();
    p.Drag(press, c.dx);
    p.SnapAfterDrag(press);
    Settle(p);
    EXPECT_EQ(p.CurrentPage(), c.page);
    EXPECT_EQ(p.Offset(), c.page * kPage);
  }
}

}  // namespace
