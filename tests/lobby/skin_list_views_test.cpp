// The default skin gives the list views and the chat boxes' scroll bars something to draw
// (the cells of every picture are checked with the other controls' pictures).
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
#include "utility/draw/picture.h"

namespace lobby {
namespace {

std::string Generated(const std::string& path) {
  return (lobby_test::BinFolder() / path).string();
}

TEST(SkinListViewsTest, ChatBoxesGetA24BitBitmap) {
  Utility::PicturePtr bitmap = Utility::LoadImageFile(Generated("resource/common/scroll.bmp"));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->surface.GetSize(), (platform::Size{210, 42}));
  EXPECT_FALSE(bitmap->HasAlpha());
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
  // The kind icon of the room row (24 pixels, 5 from the indented left edge; sampled left of
  // its white letter) and the status button (64 wide, 24 from the right) are drawn over the
  // white rows.
  EXPECT_NE(s.PixelAt(rooms.Indent() + 5 + 3, 45 + 22), 0xFFFFFFFFu);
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
