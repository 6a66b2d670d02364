// The game list and the match list: building the tree by paths, hit-testing rows and
// buttons, hover and selection, clicks and their notices, the sorted top rows of the match
// list, scrolling pinned at both ends, and one picture each against a reference.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/game_list_wnd.h"
#include "controls/match_list_wnd.h"
#include "platform/ui/input.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;
using ::testing::ElementsAre;

// Exercises two tree-shaped list windows, each hosted in a recording owner, by adding rows under
// text paths and then pointing, clicking and scrolling. Each fixture writes its own images and
// sets rows of 20 pixels in a view of 200 x 100, and the expected positions are worked out from
// those sizes. The owner's message hook copies the row out of each click notice, so tests can
// compare clicks after the tree has changed. Tests repaint after adding or removing rows, before
// they rely on positions or scroll limits.
platform::Font TestFont() {
  return platform::Font::Create("微软雅黑", 14);
}

// The texts of the shown rows, in display order.
template <class View>
std::vector<std::string> Shown(View& view) {
  // Children of a closed group are not among the shown rows, so the result also tells which groups
  // are open.
  std::vector<std::string> out;
  for (const auto* row : view.ShownRows())
    out.push_back(row->text);
  return out;
}

// ---- game list ------------------------------------------------------------------------

class GameListTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("gamelist_icon.png"), 16, 16, 4, 1);
    WriteGrid(dir.Path("gamelist_spread.png"), 12, 12, 2, 1, 4);  // indent 12 + 5
    WriteGrid(dir.Path("gamelist_btn.png"), 16, 16, 4, 1, 2);
    WriteGrid(dir.Path("scrollbar.png"), 14, 14, 7, 3);
    owner.Make({100, 100, 500, 500});
    // lParam is a pointer to the row. Copying the row during the call keeps its values as they
    // were at the click, whatever happens to the tree later.
    owner.onMessage = [this](uint32_t id, platform::WParam w, platform::LParam l) {
      if (id == WM_LIST_ITEMCLICK)
        clicks.emplace_back(int(w), *reinterpret_cast<const GameListItem*>(l));
    };
    // This list takes its window id from the caller, while the match list brings its own.
    ASSERT_TRUE(view.Create(&owner, 77));
    GameListSkin skin;
    skin.folder = dir.Folder();
    skin.normalColor = platform::MakeRgb(240, 240, 240);
    skin.hoverColor = platform::MakeRgb(200, 220, 250);
    skin.selectedColor = platform::MakeRgb(120, 160, 230);
    skin.groupFont = skin.itemFont = TestFont();
    skin.groupTextColor = platform::MakeRgb(20, 20, 90);
    skin.itemTextColor = platform::MakeRgb(30, 30, 30);
    // Five rows of 20 fill the 100-pixel view exactly.
    skin.rowHeight = 20;
    view.InitSkin(skin);
    view.Move({0, 0, 200, 100});
    view.Show(platform::ShowMode::kShowNoActivate);
    // The first flag opens the group: this one shows its children, the second group starts closed.
    view.AddGroup({"斗地主"}, true, true);
    // The second and third numbers after the path are the two keys by which GetGroupName() finds
    // the item.
    view.AddItem({"斗地主", "新手场"}, 2, 1, 10, 1, true, true);
    view.AddItem({"斗地主", "高手场"}, 3, 1, 11, 3, false, true);
    view.AddGroup({"象棋"}, false, true);
    view.AddItem({"象棋", "快棋"}, 2, 2, 20, 2, true, true);
    // Painting places the rows, so tests can point at them at once.
    owner.UpdateNow();
  }
  Point At(int x, int y) const { return view.ClientToScreen(Point{x, y}); }

  RecordingOwner owner;
  CGameListWnd view;
  std::vector<std::pair<int, GameListItem>> clicks;
};

TEST_F(GameListTest, PathsBuildTheTreeAndRefuseWhatTheyCannotPlace) {
  EXPECT_THAT(Shown(view), ElementsAre("斗地主", "新手场", "高手场", "象棋"));
  // The item is found although its group is closed. Its id is kept for comparison with one given
  // out after Clear().
  const int before = view.FindPath({"象棋", "快棋"});
  struct Case {
    const char* name;
    std::vector<std::string> path;
  };
  // Each case breaks one rule: a path needs at least one part, no part may be empty, the row must
  // be new and its group must already exist.
  const Case refused[] = {
      {"empty path", {}},
      {"empty name", {"斗地主", ""}},
      {"existing row", {"斗地主", "新手场"}},
      {"unknown group", {"围棋", "新手场"}},
  };
  for (const Case& c : refused) {
    view.AddItem(c.path, 2, 9, 9, 1, true, true);
    // Keys (9, 9) are used by no other row, so an empty name shows that the refused item was not
    // added.
    EXPECT_EQ(view.GetGroupName(9, 9), "") << c.name;
    EXPECT_EQ(view.FindPath({"围棋"}), -1) << c.name << ": no group is made";
  }
  // Items keep the order of addition; top rows too.
  view.AddItem({"斗地主", "比赛场"}, 4, 1, 12, 3, true, true);
  view.AddGroup({"五子棋"}, true, true);
  // The new item joins the end of its own group, not the end of the whole list.
  EXPECT_THAT(Shown(view), ElementsAre("斗地主", "新手场", "高手场", "比赛场", "象棋", "五子棋"));
  EXPECT_EQ(view.GetGroupName(1, 12), "斗地主");
  EXPECT_EQ(view.GetGroupName(7, 7), "");
  // A path naming an item removes no group; ids are never reused.
  view.RemoveGroup({"斗地主", "新手场"}, true);
  EXPECT_NE(view.FindPath({"斗地主", "新手场"}), -1);
  view.Clear(true);
  EXPECT_TRUE(Shown(view).empty());
  view.AddGroup({"象棋"}, true, true);
  // Numbering goes on after Clear(), so an id kept from before cannot point to a new row.
  EXPECT_GT(view.FindPath({"象棋"}), before);
}

TEST_F(GameListTest, HitTestFindsRowsAndTheButtonArea) {
  // Rows of 20: 斗地主 0-20, 新手场 20-40 (indented 17), 高手场 40-60, 象棋 60-80. The button
  // sits 2 pixels in from the right: 182..198, 2 pixels below the row's top.
  struct Case {
    int x, y;
    CGameListWnd::Hit hit;
    const char* text;
  };
  // The button's right edge is exclusive: 200 - 16 - 2 = 182, so x from 182 to 197 hits it, while
  // 181 and 198 hit the row. The point at y 85 is below the last row, which ends at 80.
  const Case cases[] = {
      {5, 5, CGameListWnd::kHitRow, "斗地主"},       {50, 25, CGameListWnd::kHitRow, "新手场"},
      {185, 25, CGameListWnd::kHitButton, "新手场"}, {197, 37, CGameListWnd::kHitButton, "新手场"},
      {198, 25, CGameListWnd::kHitRow, "新手场"},    {181, 45, CGameListWnd::kHitRow, "高手场"},
      {5, 65, CGameListWnd::kHitRow, "象棋"},        {5, 85, CGameListWnd::kHitNone, ""},
  };
  for (const Case& c : cases) {
    GameListItem row;
    EXPECT_EQ(view.HitTest({c.x, c.y}, &row), c.hit) << c.x << "," << c.y;
    // The row's text is compared only on a hit; nothing is expected of it otherwise.
    if (c.hit != CGameListWnd::kHitNone) {
      EXPECT_EQ(row.text, c.text) << c.x << "," << c.y;
    }
  }
}

TEST_F(GameListTest, ClicksToggleGroupsSelectRowsAndNotify) {
  // y 70 falls in the fourth row, 60 to 80. Opening it adds its child below, so the rows above
  // keep their positions for the next clicks.
  Input::Click(At(5, 70));  // 象棋: opens, selected, wParam 1
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, 1);
  EXPECT_EQ(clicks[0].second.text, "象棋");
  EXPECT_EQ(view.SelectedId(), view.FindPath({"象棋"}));
  EXPECT_THAT(Shown(view), ElementsAre("斗地主", "新手场", "高手场", "象棋", "快棋"));
  // The button of an item, and the item elsewhere.
  Input::Click(At(185, 25));
  Input::Click(At(50, 45));
  // Stops the test here if a notice is missing, since the lines below index the vector.
  ASSERT_EQ(clicks.size(), 3u);
  // wParam 2 stands for the button, 1 for the rest of the row.
  EXPECT_EQ(clicks[1].first, 2);
  EXPECT_EQ(std::pair(clicks[1].second.firstKey, clicks[1].second.secondKey), std::pair(1, 10));
  EXPECT_EQ(clicks[2].first, 1);
  EXPECT_EQ(clicks[2].second.text, "高手场");
  EXPECT_EQ(clicks[2].second.kind, 3);
  EXPECT_FALSE(clicks[2].second.ownIcon);
  EXPECT_TRUE(view.HasFocus());
}

TEST_F(GameListTest, DoubleClickOnAGroupTogglesTwiceAndNotifiesOneTwoOne) {
  Input::Click(At(5, 5));
  Input::DoubleClick(platform::MouseButton::kLeft, At(5, 5));
  // DoubleClick is the second press and needs its own release; that release brings the last 1.
  Input::ButtonUp(platform::MouseButton::kLeft, At(5, 5));
  std::vector<int> codes;
  for (const auto& c : clicks)
    codes.push_back(c.first);
  EXPECT_THAT(codes, ElementsAre(1, 2, 1));
  // The group was open at the start, and two toggles leave it open.
  EXPECT_THAT(Shown(view), ElementsAre("斗地主", "新手场", "高手场", "象棋"));
}

TEST_F(GameListTest, HoverFollowsTheMouseAndFocus) {
  Input::MouseMove(At(50, 25));
  EXPECT_EQ(view.HoverId(), view.FindPath({"斗地主", "新手场"}));
  // Moving the mouse over the list is enough to give it the focus, without a click.
  EXPECT_TRUE(view.HasFocus());
  Input::MouseMove(At(190, 65));  // in the scroll-bar strip: hover stays
  EXPECT_EQ(view.HoverId(), view.FindPath({"斗地主", "新手场"}));
  Input::MouseMove(At(50, 65));
  EXPECT_EQ(view.HoverId(), view.FindPath({"象棋"}));
  Input::MouseMove(At(50, 90));  // below the rows
  EXPECT_EQ(view.HoverId(), -1);
  // Sets a hover again first, so that the loss of focus has something to clear.
  Input::MouseMove(At(50, 5));
  owner.SetFocus();
  EXPECT_EQ(view.HoverId(), -1);
}

TEST_F(GameListTest, WheelScrollsPinnedAtBothEndsAndTheButtonMovesLeftOfTheBar) {
  view.AddGroup({"房间"}, true, true);
  for (int i = 0; i < 16; ++i)
    view.AddItem({"房间", "房间" + std::to_string(i)}, 2, 5, i, 1, true, true);
  owner.UpdateNow();
  // 21 rows are shown: the four from the set-up, the new group and its 16 items. The item of the
  // closed group does not count.
  EXPECT_EQ(view.ContentHeight(), 21 * 20);
  EXPECT_TRUE(view.ScrollBar().IsShown());
  // The button now keeps clear of the bar: 200 - 16 - 16 = 168.
  GameListItem row;
  EXPECT_EQ(view.HitTest({170, 25}, &row), CGameListWnd::kHitButton);
  // The same point hit the button before the bar appeared; now the button ends at 184.
  EXPECT_EQ(view.HitTest({185, 25}, &row), CGameListWnd::kHitRow);
  std::vector<int> offsets;
  // Twelve notches are more than enough to reach the end, so the surplus ones test the limit.
  for (int i = 0; i < 12; ++i) {
    Input::Wheel(At(50, 50), -120);
    offsets.push_back(view.ScrollOffset());
  }
  EXPECT_GT(offsets[0], 0);
  // An offset smaller than the one before it would mean that the list jumped back.
  EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
  EXPECT_EQ(offsets.back(), 420 - 100);
  for (int i = 0; i < 12; ++i)
    Input::Wheel(At(50, 50), 120);
  EXPECT_EQ(view.ScrollOffset(), 0);
  // Dragging the bar's thumb (14..31 of the 100-pixel bar) past either end pins the list.
  Input::MouseMove(At(193, 20));
  Input::ButtonDown(platform::MouseButton::kLeft, At(193, 20));
  // The pointer is far outside the window here, yet the drag must go on until the button is
  // released.
  Input::MouseMove(At(193, 500));
  EXPECT_EQ(view.ScrollOffset(), 320);
  Input::MouseMove(At(193, -500));
  EXPECT_EQ(view.ScrollOffset(), 0);
  Input::ButtonUp(platform::MouseButton::kLeft, At(193, -500));
  // The down arrow steps forward by about one line step (80 pixels of content).
  Input::Click(At(193, 95));
  // A range is used because the step is only known to be about 80.
  EXPECT_GT(view.ScrollOffset(), 60);
  EXPECT_LT(view.ScrollOffset(), 100);
  // Positions from the bar are clamped to the content.
  for (auto [sent, want] : {std::pair(5000, 320), std::pair(-40, 0), std::pair(77, 77)}) {
    platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, sent);
    EXPECT_EQ(view.ScrollOffset(), want) << sent;
  }
  // A click lands on the row under the pointer in content coordinates: 77 + 10 = 87 is row 4.
  Input::Click(At(50, 10));
  // back() on an empty vector is undefined, so the test must stop here if no click arrived.
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back().second.text, "房间");
}

TEST_F(GameListTest, LooksLikeTheReference) {
  // Selection and hover are put on different rows, so the picture shows both colours.
  Input::Click(At(50, 45));      // 高手场 selected
  Input::MouseMove(At(50, 25));  // 新手场 hovered, with its button
  owner.UpdateNow();
  ExpectMatchesReference(owner.GetSurface(), {0, 0, 200, 100}, "game_list_reference");
}

// ---- match list -----------------------------------------------------------------------

class MatchListTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::filesystem::create_directories(dir.Path("room"));
    std::filesystem::create_directories(dir.Path("common"));
    WriteGrid(dir.Path("room/matchlist_icon.png"), 16, 16, 4, 1);
    WriteGrid(dir.Path("room/matchlist_spread.png"), 12, 12, 2, 1, 4);
    WriteGrid(dir.Path("room/matchlist_status.png"), 16, 16, 8, 2);
    WriteGrid(dir.Path("room/line.png"), 180, 1, 1, 1, 7);
    WriteGrid(dir.Path("common/scrollbar.png"), 14, 14, 7, 3);
    owner.Make({100, 100, 500, 500});
    // Copies the row during the call, as the game list's fixture does.
    owner.onMessage = [this](uint32_t id, platform::WParam w, platform::LParam l) {
      if (id == WM_LIST_ITEMCLICK)
        clicks.emplace_back(int(w), *reinterpret_cast<const MatchListItem*>(l));
    };
    ASSERT_TRUE(view.Create(&owner));
    // Create() takes no id here; the list has a fixed one.
    EXPECT_EQ(view.Id(), 1088);
    MatchListSkin skin;
    skin.folder = dir.Path("room/");
    skin.oddColor = platform::MakeRgb(245, 245, 245);
    skin.evenColor = platform::MakeRgb(230, 236, 245);
    skin.selectedColor = platform::MakeRgb(200, 220, 250);
    skin.groupFont = skin.itemFont = TestFont();
    skin.groupTextColor = platform::MakeRgb(20, 20, 90);
    skin.itemTextColor = platform::MakeRgb(30, 30, 30);
    skin.highlightColor = platform::MakeRgb(220, 80, 0);
    skin.tagColor1 = platform::MakeRgb(0, 150, 0);
    skin.tagColor2 = platform::MakeRgb(230, 150, 0);
    skin.tagColor3 = platform::MakeRgb(220, 0, 0);
    skin.rowHeight = 20;
    view.InitSkin(skin);
    view.Move({0, 0, 200, 100});
    view.Show(platform::ShowMode::kShowNoActivate);
  }
  // One open group and four rooms make exactly five rows, 100 pixels, so the list fills the view
  // with nothing to scroll. The third argument of AddItem is the room id used by the calls that
  // change or remove a room.
  void Rooms() {
    view.AddGroup(1, false, true, true, {"普通坐桌房间"});
    view.AddItem(3, 0, 101, 0, false, true, false, "", {"普通坐桌房间", "新手#1:1#[空闲]"});
    view.AddItem(3, 0, 102, 1, true, true, false, "", {"普通坐桌房间", "高手#1:5#[拥挤]"});
    view.AddItem(3, 0, 103, 2, false, true, false, "", {"普通坐桌房间", "大师#1:9#[爆满]"});
    view.AddItem(4, 0, 104, 3, false, true, false, "", {"普通坐桌房间", "防作弊#1:1#[未知]"});
    owner.UpdateNow();
  }
  Point At(int x, int y) const { return view.ClientToScreen(Point{x, y}); }

  RecordingOwner owner;
  CMatchListWnd view;
  std::vector<std::pair<int, MatchListItem>> clicks;
};

TEST_F(MatchListTest, TopRowsSortItemsFirstThenGroupsByKind) {
  // The groups are added in reverse, so the expected order can only come from sorting by their
  // first argument.
  view.AddGroup(2, false, true, true, {"防作弊房间"});
  view.AddGroup(1, false, true, true, {"普通坐桌房间"});
  // Top items sort by the second argument, then the third: (3, 2), (3, 7), (5, 9). The first does
  // not lead, or this item with its 1 would come before the others.
  view.AddItem(1, 5, 9, 0, false, true, false, "", {"m5#a#b"});
  view.AddItem(2, 3, 7, 0, false, true, false, "", {"m3#a#b"});
  view.AddItem(2, 3, 2, 0, false, true, false, "", {"m3b#a#b"});
  view.AddItem(2, 3, 2, 0, false, true, false, "", {"m3b#a#b"});  // the same text again
  // Inside a group rows keep their order.
  view.AddItem(3, 0, 30, 0, false, true, false, "", {"普通坐桌房间", "乙#1#[空闲]"});
  // Room 20 stays after room 30, since sorting applies to top rows only.
  view.AddItem(3, 0, 20, 0, false, true, false, "", {"普通坐桌房间", "甲#1#[空闲]"});
  EXPECT_THAT(Shown(view), ElementsAre("m3b#a#b", "m3#a#b", "m5#a#b", "普通坐桌房间", "乙#1#[空闲]",
                                       "甲#1#[空闲]", "防作弊房间"));
  EXPECT_EQ(view.GetGroupName(20), "普通坐桌房间");
  // Item 9 is a top row and so has no group to name.
  EXPECT_EQ(view.GetGroupName(9), "");
}

TEST_F(MatchListTest, ButtonAreaHoverAndCursor) {
  Rooms();
  // Rows: group 0-20, rooms 20-40, 40-60, 60-80, 80-100. The button is drawn at
  // 200 - 16 - 24 = 160 and hit 5 pixels further left: 155..171.
  struct Case {
    int x, y;
    CMatchListWnd::Hit hit;
  };
  // The hit area is 160 - 5 = 155 up to, but not including, 160 + 16 - 5 = 171. The last case has
  // an x inside that range but lies on the group row, which has no button.
  for (const Case& c :
       {Case{156, 25, CMatchListWnd::kHitButton}, Case{170, 37, CMatchListWnd::kHitButton},
        Case{171, 25, CMatchListWnd::kHitRow}, Case{154, 25, CMatchListWnd::kHitRow},
        Case{156, 5, CMatchListWnd::kHitRow}})
    EXPECT_EQ(view.HitTest({c.x, c.y}, nullptr), c.hit) << c.x << "," << c.y;
  Input::MouseMove(At(50, 25));
  EXPECT_EQ(view.HoverId(), view.FindPath({"普通坐桌房间", "新手#1:1#[空闲]"}));
  EXPECT_EQ(view.ButtonHotId(), -1);
  Input::MouseMove(At(51, 25));  // the cursor is chosen before the move is handled
  EXPECT_EQ(platform::CurrentCursor().Shape(), platform::StandardCursor::kArrow);
  Input::MouseMove(At(160, 25));
  // While the pointer is on a button, the hot id is the id of the hovered row.
  EXPECT_EQ(view.ButtonHotId(), view.HoverId());
  Input::MouseMove(At(161, 25));
  EXPECT_EQ(platform::CurrentCursor().Shape(), platform::StandardCursor::kHand);
  Input::MouseMove(At(160, 45));  // the next row's button straight away
  EXPECT_EQ(view.ButtonHotId(), view.FindPath({"普通坐桌房间", "高手#1:5#[拥挤]"}));
  // Leaving the button clears the hot id even though the pointer is still on the same row.
  Input::MouseMove(At(100, 45));
  EXPECT_EQ(view.ButtonHotId(), -1);
  // The list must hold the focus first, or handing it to the owner would not be a loss of focus
  // for the list.
  view.SetFocus();
  owner.SetFocus();
  EXPECT_EQ(view.HoverId(), -1);
}

TEST_F(MatchListTest, ItemsNotifyGroupsToggle) {
  Rooms();
  Input::Click(At(160, 45));
  Input::Click(At(50, 45));
  // With no click before it, the double click on room 103 gives 2 and its release gives 1, the
  // same pair of codes as a button click followed by a row click.
  Input::DoubleClick(platform::MouseButton::kLeft, At(50, 65));
  Input::ButtonUp(platform::MouseButton::kLeft, At(50, 65));
  ASSERT_EQ(clicks.size(), 4u);
  std::vector<std::pair<int, int>> got;
  for (const auto& [w, row] : clicks)
    got.emplace_back(w, row.secondKey);
  EXPECT_THAT(
      got, ElementsAre(std::pair(2, 102), std::pair(1, 102), std::pair(2, 103), std::pair(1, 103)));
  EXPECT_TRUE(clicks[0].second.highlight);
  Input::Click(At(50, 5));  // the group closes, silently
  // Unlike in the game list, a click on a group sends no notice.
  EXPECT_EQ(clicks.size(), 4u);
  EXPECT_THAT(Shown(view), ElementsAre("普通坐桌房间"));
  Input::Click(At(50, 5));
  EXPECT_EQ(Shown(view).size(), 5u);
  // The indent is the 12-pixel width of the open/close image plus a gap of 5.
  EXPECT_EQ(view.ShownRows()[2]->rect.left, 12 + 5) << "children are indented";
}

TEST_F(MatchListTest, ChangesByRoomIdAndTheOffsetFollowsAShrinkingList) {
  Rooms();
  for (int i = 0; i < 10; ++i)
    view.AddItem(3, 0, 200 + i, 0, false, true, false, "",
                 {"普通坐桌房间", "r" + std::to_string(i) + "#1#[空闲]"});
  owner.UpdateNow();
  // 15 rows make 300 pixels, so the position 1000 is cut to 300 - 100 = 200.
  platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, 1000);
  EXPECT_EQ(view.ScrollOffset(), 15 * 20 - 100);
  for (int i = 0; i < 10; ++i)
    view.RemoveItem(200 + i);
  owner.UpdateNow();
  // The five rows left fit the view exactly, so the old offset of 200 has to fall back to 0.
  EXPECT_EQ(view.ScrollOffset(), 0);
  view.SetStatus(103, 5);
  view.SetItemText(104, "改名#1:2#[良好]");
  const auto rows = view.ShownRows();
  // Index 0 is the group, so room 103 is at 3 and room 104 at 4.
  EXPECT_EQ(rows[3]->statusIndex, 5);
  EXPECT_EQ(rows[4]->text, "改名#1:2#[良好]");
  view.Clear();
  EXPECT_TRUE(Shown(view).empty());
}

TEST_F(MatchListTest, LooksLikeTheReference) {
  Rooms();
  // Points at the button of room 102, the one added with the highlight, so the picture holds the
  // hovered button and the highlighted row together.
  Input::MouseMove(At(160, 45));
  owner.UpdateNow();
  ExpectMatchesReference(owner.GetSurface(), {0, 0, 200, 100}, "match_list_reference");
}

}  // namespace
}  // namespace controls::testing
