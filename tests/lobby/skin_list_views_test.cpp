// The default skin's pictures for the list views and the chat boxes' scroll bars: each one
// exists beside the program, is cut into the cells its view expects, shows its states as
// different looks, and gives the views something to draw.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/head_wnd.h"
#include "controls/match_list_wnd.h"
#include "controls/skin_scroll_bar.h"
#include "platform/ui/scroll_bars.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/picture.h"

namespace lobby {
namespace {

using platform::Rect;
using Cells = std::vector<std::pair<int, int>>;

std::string Generated(const std::string& path) {
  return (lobby_test::BinFolder() / path).string();
}

struct Grid {
  const char* path;
  int columns;
  int rows;
  // Groups of cells that are one part in different looks: no two may be the same.
  std::vector<Cells> differ;
};

bool SameCells(const Utility::Picture& p, const Rect& a, const Rect& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (p.surface.PixelAt(a.left + x, a.top + y) != p.surface.PixelAt(b.left + x, b.top + y))
        return false;
  return true;
}

TEST(SkinListViewsTest, EveryPictureHasTheCellsItsViewExpects) {
  const Grid grids[] = {
      {"resource/gamelist/gamelist_icon.png", 4, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
      {"resource/gamelist/gamelist_spread.png", 2, 1, {{{0, 0}, {1, 0}}}},
      {"resource/gamelist/gamelist_btn.png", 4, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
      {"resource/gamelist/scrollbar.png", 7, 3, {{{0, 0}, {0, 1}, {0, 2}}}},
      {"resource/room/matchlist_icon.png", 4, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
      {"resource/room/matchlist_spread.png", 2, 1, {{{0, 0}, {1, 0}}}},
      {"resource/room/matchlist_status.png", 8, 2, {{{0, 0}, {0, 1}}, {{0, 0}, {1, 0}, {7, 0}}}},
      {"resource/room/line.png", 1, 1, {}},
      {"resource/roomright/title.png", 1, 1, {}},
      {"resource/common/icon.png", 6, 1, {}},
      {"resource/common/vip.png", 3, 1, {{{0, 0}, {1, 0}, {2, 0}}}},
      {"resource/task/type.png", 1, 3, {{{0, 0}, {0, 1}, {0, 2}}}},
      {"resource/task/btn.png", 4, 5, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {0, 1}, {0, 4}}}},
      {"resource/common/headbkg.png", 3, 1, {{{0, 0}, {1, 0}, {2, 0}}}},
      // The chat boxes' bitmap in cells of 14: arrows in four looks, thumbs in three.
      {"resource/common/scroll.bmp",
       15,
       3,
       {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{8, 1}, {9, 1}, {10, 1}}}},
  };
  for (const Grid& g : grids) {
    SCOPED_TRACE(g.path);
    Utility::PicturePtr p = Utility::LoadImageFile(Generated(g.path));
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->Width(), 0);
    EXPECT_EQ(p->Width() % g.columns, 0);
    EXPECT_EQ(p->Height() % g.rows, 0);
    auto cell = [&](std::pair<int, int> c) {
      return Utility::CellRect(p->surface.GetSize(), g.columns, g.rows, c.first, c.second);
    };
    for (const Cells& group : g.differ)
      for (size_t i = 0; i < group.size(); ++i)
        for (size_t j = i + 1; j < group.size(); ++j)
          EXPECT_FALSE(SameCells(*p, cell(group[i]), cell(group[j])))
              << "cells " << group[i].first << "," << group[i].second << " and " << group[j].first
              << "," << group[j].second << " look the same";
  }
  Utility::PicturePtr bitmap = Utility::LoadImageFile(Generated("resource/common/scroll.bmp"));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->surface.GetSize(), (platform::Size{210, 42}));
  EXPECT_FALSE(bitmap->HasAlpha()) << "a 24-bit bitmap";
}

class SkinListViewsUiTest : public controls::testing::UiFixture {};

TEST_F(SkinListViewsUiTest, ViewsDrawFromTheDefaultSkin) {
  controls::testing::RecordingOwner owner;
  owner.Make({0, 0, 900, 600});
  // The room's match list: its rows and buttons come from the skin.
  controls::CMatchListWnd rooms;
  ASSERT_TRUE(rooms.Create(&owner));
  controls::MatchListSkin skin;
  skin.folder = Generated("resource/room/");
  skin.oddColor = skin.evenColor = platform::MakeRgb(255, 255, 255);
  skin.rowHeight = 45;
  rooms.InitSkin(skin);
  rooms.Move({0, 0, 873, 342});
  rooms.Show(platform::ShowMode::kShowNoActivate);
  rooms.AddGroup(1, false, true, true, {"普通坐桌房间"});
  rooms.AddItem(3, 0, 1, 0, false, true, false, "", {"普通坐桌房间", "新手#1:1#[空闲]"});
  // The avatar picker's grid: frames of 90 give cells of 95.
  controls::CHeadWnd heads;
  ASSERT_TRUE(heads.Create(&owner));
  heads.InitSkin(Generated("resource/common/"), platform::MakeRgb(255, 255, 255), 12, nullptr);
  heads.Move({0, 350, 330, 600});
  heads.Show(platform::ShowMode::kShowNoActivate);
  owner.UpdateNow();
  const platform::Surface& s = owner.GetSurface();
  // The kind icon of the room row (24 pixels, 5 from the indented left edge) and the status
  // button (64 wide, 24 from the right) are drawn over the white rows.
  EXPECT_NE(s.PixelAt(rooms.Indent() + 5 + 12, 45 + 22), 0xFFFFFFFFu);
  EXPECT_NE(s.PixelAt(873 - 24 - 32, 45 + 22), 0xFFFFFFFFu);
  EXPECT_EQ(heads.CellSize(), (platform::Size{95, 95}));
  EXPECT_EQ(heads.Columns(), 3);
  EXPECT_NE(s.PixelAt(2, 352), 0xFFFFFFFFu) << "the first avatar's frame";
}

TEST_F(SkinListViewsUiTest, ChatBoxesSkinTheirBarsWithTheDefaultBitmap) {
  Utility::PicturePtr bitmap = Utility::LoadImageFile(Generated("resource/common/scroll.bmp"));
  ASSERT_NE(bitmap, nullptr);
  controls::testing::RecordingOwner chat;
  chat.Make({0, 0, 200, 300});
  ASSERT_EQ(controls::SkinSB_Init(&chat, bitmap.get()), 1);
  platform::ScrollInfo info;
  info.mask = platform::kSifRange | platform::kSifPage;
  info.max = 99, info.page = 10;
  platform::SetScrollInfo(chat, platform::kSbVert, info, true);
  chat.UpdateNow();
  // The up arrow's normal cell lands in the bar's top corner.
  EXPECT_EQ(chat.GetSurface().PixelAt(193, 7), bitmap->surface.PixelAt(7, 7));
}

}  // namespace
}  // namespace lobby
