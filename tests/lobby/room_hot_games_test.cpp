// The hot-games rows: ordered by class id, replaced by a second add, laid out from the
// pictures, and the quick-join button that opens its class only from a press or a normal
// state.
#include <gtest/gtest.h>

#include "lobby/room/hot_games.h"

namespace {

using lobby::CHotGameRows;

TEST(RoomHotGames, RowsAreOrderedByClassIdAndReplacedByASecondAdd) {
  CHotGameRows rows;
  rows.SetPictureSizes({198, 34}, {20, 20}, {40, 24});
  rows.AddGame(30, "麻将");
  rows.AddGame(7, "斗地主");
  rows.AddGame(30, "四川麻将");
  ASSERT_EQ(rows.Rows().size(), 2u);
  EXPECT_EQ(rows.Rows().begin()->first, 7);
  const auto& second = rows.Rows().at(30);
  EXPECT_EQ(second.name, "四川麻将");
  EXPECT_EQ(second.row, (platform::Rect{0, 35, 198, 69}));
  EXPECT_EQ(second.icon, (platform::Rect{10, 42, 30, 62}));
  EXPECT_EQ(second.label, (platform::Rect{35, 40, 155, 60}));
  EXPECT_EQ(second.button, (platform::Rect{156, 41, 196, 65}));

  CHotGameRows bare;
  bare.AddGame(1, "x");
  EXPECT_TRUE(bare.Rows().at(1).row.IsEmpty()) << "no row picture: no layout";
  std::optional<int32_t> open;
  bare.OnUp({1, 1}, &open);
  EXPECT_FALSE(open.has_value());
}

TEST(RoomHotGames, TheQuickJoinButtonOpensItsClassOnARelease) {
  CHotGameRows rows;
  rows.SetPictureSizes({198, 34}, {20, 20}, {40, 24});
  rows.AddGame(7, "斗地主");
  const platform::Point on{160, 15}, off{50, 15};
  std::optional<int32_t> open;

  EXPECT_TRUE(rows.OnMove(on));
  EXPECT_TRUE(rows.AnyHovered());
  rows.OnUp(on, &open);
  EXPECT_FALSE(open.has_value()) << "a button that was only hovered opens nothing";

  rows.OnDown(on);
  EXPECT_EQ(rows.Rows().at(7).state, 2);
  rows.OnUp(on, &open);
  EXPECT_EQ(open, 7);
  EXPECT_EQ(rows.Rows().at(7).state, 1);

  open.reset();
  rows.OnMove(off);
  EXPECT_EQ(rows.Rows().at(7).state, 0);
  rows.OnUp(on, &open);
  EXPECT_EQ(open, 7) << "a normal button released on opens too";
}

}  // namespace
