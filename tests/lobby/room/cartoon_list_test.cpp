// The interaction-prop list: its rows and size, the click that posts the chosen prop with
// its targets, hovering, and where the game window opens it.
#include <gtest/gtest.h>

#include "lobby/room/cartoon_list_dlg.h"
#include "lobby/room/game_prop_menu.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/font_spec.h"

namespace lobby::game {
namespace {

// Tests the interaction-prop list from its rows to the message it sends, using simulated input on
// an owner window. PropMenuItems builds the rows; SetItems stores them with two targets and
// returns the size the list needs, which the caller then uses to place it. A click on a row
// reaches the owner as WM_GAME_USEPROP, so the click test pumps the message queue before it reads
// what the owner recorded. Placement beside the cursor is plain arithmetic and is checked without
// a window.
class Owner : public platform::Window {
 public:
  // The first value is the prop's id; the second packs both targets, read back with PropTargetA
  // and PropTargetB.
  std::vector<std::pair<platform::WParam, platform::LParam>> used;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_GAME_USEPROP)
      used.emplace_back(w, l);
    return 0;
  }
};

class CartoonListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Window::CreateParams params;
    params.className = "GameDlg";
    params.rect = {0, 0, 800, 600};
    params.visible = true;
    ASSERT_TRUE(owner_.Create(params));
    font_ = Utility::CreateFontFromSpec("微软雅黑,18,0");
    ASSERT_TRUE(list_.Init(&owner_, "/nonexistent/", {0xFFFFFF, 0x808080, 0xFFE0C0, 0}, font_));
  }
  // Measures with the list's own font, so the expected widths hold whatever font the machine
  // supplies. The text is only measured, so a 1x1 surface is enough.
  int TextWidth(const std::string& text) {
    platform::Surface scratch(1, 1);
    platform::DeviceContext dc(scratch);
    platform::Rect r{0, 0, 0, 0};
    dc.DrawText(text, font_, r, platform::kTextCalcRect | platform::kTextSingleLine, 0);
    return r.Width();
  }
  Owner owner_;
  platform::Font font_;
  CCartoonListDlg list_;
};

TEST_F(CartoonListTest, SevenPropsMakeSevenRowsAsWideAsTheWidestText) {
  const int counts[] = {3, 0, 0, 1, 0, 0, 0};
  int next = 0;
  // The callback ignores the id it is given, so the counts match only if it is asked once per row,
  // in row order.
  const auto items = PropMenuItems([&](int32_t) { return counts[next++]; });
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].text, "赠送鲜花(3)");
  EXPECT_EQ(items[1].text, "魔法猪头(0)");
  EXPECT_EQ(items[1].id, 7);
  EXPECT_EQ(items[3].text, "传情飞吻(1)");
  int widest = 0;
  for (const auto& item : items)
    widest = std::max(widest, TextWidth(item.text));
  const platform::Size size = list_.SetItems(11, 22, items);
  // Seven rows of 20 plus 5 make 145; the third row therefore starts at 2 + 2 * 20 = 42. An empty
  // list keeps just the margins, 65 by 5.
  EXPECT_EQ(size.height, 145);
  EXPECT_EQ(size.width, widest + 65);
  EXPECT_EQ(list_.Items().at(2).rect, (platform::Rect{2, 42, widest + 62, 62}));
  EXPECT_EQ(list_.SetItems(0, 0, {}).width, 65);
  EXPECT_EQ(list_.SetItems(0, 0, {}).height, 5);
}

TEST_F(CartoonListTest, AClickOnARowPostsItsPropWithTheTargetsAndHidesTheList) {
  // A negative and the largest 32-bit target show that both survive packing into one parameter,
  // sign included.
  const platform::Size size = list_.SetItems(-5, 0x7FFFFFFF, PropMenuItems(nullptr));
  list_.Move(platform::Rect::FromXYWH(100, 100, size.width, size.height));
  list_.Show(platform::ShowMode::kShowNoActivate);
  platform::MessageQueue::Current().PumpPending();
  // Between rows there is nothing: x = 1 lies left of every row.
  platform::Input::Click({101, 130});
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(owner_.used.empty());
  EXPECT_TRUE(list_.IsVisible());
  // The second row, "魔法猪头", moves the highlight there.
  platform::Input::MouseMove({120, 100 + 2 + 5});
  platform::Input::MouseMove({120, 100 + 22 + 5});
  EXPECT_FALSE(list_.Items().at(0).hovered);
  EXPECT_TRUE(list_.Items().at(1).hovered);
  platform::Input::Click({120, 100 + 22 + 5});
  platform::MessageQueue::Current().PumpPending();
  ASSERT_EQ(owner_.used.size(), 1u);
  // This is the prop's id, not its row index, which would be 1.
  EXPECT_EQ(owner_.used[0].first, 7u);
  EXPECT_EQ(PropTargetA(owner_.used[0].second), -5);
  EXPECT_EQ(PropTargetB(owner_.used[0].second), 0x7FFFFFFF);
  EXPECT_FALSE(list_.IsVisible());
}

TEST(PropMenuTest, TheListOpensBesideTheCursorInsideTheGameWindow) {
  const platform::Rect game{0, 0, 800, 600};
  struct Case {
    platform::Point cursor, at;
  };
  // Each axis flips on its own when the list would overflow: 780 + 5 + 120 passes 800, so it opens
  // at 655, left of the cursor.
  const Case cases[] = {
      {{100, 100}, {105, 105}},
      {{780, 100}, {780 - 120 - 5, 105}},
      {{100, 590}, {105, 590 - 145 - 5}},
      {{790, 590}, {790 - 125, 590 - 150}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlacePropMenu(c.cursor, {120, 145}, game), c.at) << c.cursor.x << "," << c.cursor.y;
  for (int id : {1, 2, 3, 7})
    EXPECT_TRUE(PropTakesTarget(id));
  for (int id : {4, 5, 6, 22})
    EXPECT_FALSE(PropTakesTarget(id));
}

}  // namespace
}  // namespace lobby::game
