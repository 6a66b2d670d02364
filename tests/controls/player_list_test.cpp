// The player list: rows by key, padded texts, the order in normal and match mode, the
// shortened names, the six notices, scrolling ten thousand rows under a fixed header, and a
// picture against a reference.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/player_list_wnd.h"
#include "platform/ui/input.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;
using ::testing::ElementsAre;

// The first number is 7 in every key made here, so the rows of a test differ only by user.
PlayerKey Key(int user) {
  return MakePlayerKey(7, user);
}

// The owner window turns the list's messages into `notices`, Make builds a list with a chosen set
// of columns, and Players fills the standard four rows. Nothing is created for `view` until a test
// calls Make or Players.
class PlayerListTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // One cell of 300 x 24 in colour 6, which the scrolling test looks for in the header. Its
    // height is also why the rows start at y 24.
    WriteGrid(dir.Path("title.png"), 300, 24, 1, 1, 6);
    WriteGrid(dir.Path("icon.png"), 16, 16, 6, 1);
    WriteGrid(dir.Path("vip.png"), 20, 16, 3, 1, 1);
    WriteGrid(dir.Path("scrollbar.png"), 14, 14, 7, 3);
    owner.Make({100, 100, 500, 500});
    owner.onMessage = [this](uint32_t id, platform::WParam w, platform::LParam l) {
      if (id != WM_PLAYERLIST_NOTIFY)
        return;
      // The message carries a pointer to the two halves, so the key is put together at once and
      // stored by value. Going through uint32_t first keeps a negative low half from spreading its
      // sign bits over the high half.
      const auto* halves = reinterpret_cast<const PlayerKeyHalves*>(w);
      notices.emplace_back(int(l),
                           (uint64_t(uint32_t(halves->high)) << 32) | uint32_t(halves->low));
    };
  }
  // The list is a parameter because one test makes several of its own instead of using `view`.
  void Make(CPlayerListWnd& view, const std::string& widths, bool matchMode) {
    ASSERT_TRUE(view.Create(&owner, 1090));
    PlayerListSkin skin;
    skin.matchMode = matchMode;
    skin.background = platform::MakeRgb(250, 250, 250);
    skin.hoverBackground = platform::MakeRgb(210, 225, 250);
    skin.selectedBackground = platform::MakeRgb(150, 180, 240);
    skin.font = platform::Font::Create("微软雅黑", 14);
    skin.textColor = platform::MakeRgb(30, 30, 30);
    skin.vipTextColor = platform::MakeRgb(220, 40, 40);
    skin.columnWidths = widths;
    skin.headerPicture = dir.Path("title.png");
    skin.secondPicture = dir.Path("icon.png");
    skin.vipPicture = dir.Path("vip.png");
    skin.scrollPicture = dir.Path("scrollbar.png");
    skin.rowHeight = 20;
    // These two counts match the columns of icon.png and vip.png as SetUp writes them, 6 and 3.
    skin.secondColumns = 6;
    skin.vipColumns = 3;
    view.InitSkin(skin);
    // At the owner's origin, so a position in the list is the same position in the owner's
    // surface, where the tests read pixels. Of the 200 in height the header takes 24, which leaves
    // 176 for rows.
    view.Move({0, 0, 300, 200});
    view.Show(platform::ShowMode::kShowNoActivate);
  }
  // The first column holds 0, 2, 1, 2 for keys 1 to 4, so keys 2 and 4 tie and the order differs
  // from the order of adding.
  void Players() {
    Make(view, "20,160,100", false);
    view.AddPlayer(Key(1), 0, true, {"0", "甲", "100"});
    view.AddPlayer(Key(2), 0, true, {"2", "乙", "5"});
    view.AddPlayer(Key(3), 0, true, {"1", "丙", "7"});
    view.AddPlayer(Key(4), 0, true, {"2", "丁", "9"});
    owner.UpdateNow();
  }
  Point At(int x, int y) const { return view.ClientToScreen(Point{x, y}); }

  // Time moves only when a test advances this clock, which makes the hover delay exact.
  platform::ScopedManualClock clock;
  // Declared before `view`, so the list is destroyed before the window it lives in.
  RecordingOwner owner;
  CPlayerListWnd view;
  std::vector<std::pair<int, PlayerKey>> notices;
};

TEST_F(PlayerListTest, RowsArePaddedReplacedAndRemovedByKey) {
  Make(view, "20,160,100", false);
  struct Case {
    std::vector<std::string> given;
    std::vector<std::string> kept;
  };
  // Three columns are set up, so two texts gain an empty third, a fourth text is dropped, and no
  // texts at all become three empty ones.
  const Case cases[] = {
      {{"1", "甲"}, {"1", "甲", ""}},
      {{"1", "甲", "3", "多余"}, {"1", "甲", "3"}},
      {{}, {"", "", ""}},
  };
  // The key stays the same, so each round replaces the row of the round before.
  for (const Case& c : cases) {
    view.AddPlayer(Key(1), 0, true, c.given);
    EXPECT_EQ(view.GetTexts(Key(1)), c.kept);
  }
  EXPECT_EQ(view.RowCount(), 1u) << "one row per key";
  view.AddPlayer(0, 0, true, {"1", "无名"});
  EXPECT_EQ(view.RowCount(), 1u) << "key 0 is no player";
  view.SetColumnNumber(Key(1), 42);
  EXPECT_EQ(view.GetColumnNumber(Key(1)), 42);
  // An unknown key reads as 0 and is no error.
  EXPECT_EQ(view.GetColumnNumber(Key(9)), 0);
  // Updates replace the texts as they come; a row without texts is not shown.
  view.UpdatePlayer(Key(1), true, {"3", "甲乙"});
  EXPECT_EQ(view.GetTexts(Key(1)), (std::vector<std::string>{"3", "甲乙"}));
  view.UpdatePlayer(Key(1), true, {});
  EXPECT_TRUE(view.Order().empty());
  view.RemovePlayer(Key(1));
  EXPECT_EQ(view.RowCount(), 0u);
}

TEST_F(PlayerListTest, NormalOrderPinnedFirstThenHighestFirstColumn) {
  Players();
  // Keys 2 and 4 both hold 2 and stay in the order they were added, then comes key 3 with 1 and
  // key 1 with 0.
  EXPECT_THAT(view.Order(), ElementsAre(Key(2), Key(4), Key(3), Key(1)));
  view.SetPinnedKey(Key(1));
  view.AddPlayer(Key(5), 0, true, {"3", "戊", "1"});
  // Key 1 has the lowest value, 0, and still leads because it is pinned. The new key 5 with 3 is
  // first among the others.
  EXPECT_THAT(view.Order(), ElementsAre(Key(1), Key(5), Key(2), Key(4), Key(3)));
}

TEST_F(PlayerListTest, MatchOrderPinnedGroupFirstThenLowestThirdColumn) {
  Make(view, "20,60,60,100", true);
  const std::pair<int, int> rows[] = {{1, 30}, {2, 10}, {1, 20}, {2, 5}};  // group, score
  for (int i = 0; i < 4; ++i)
    view.AddPlayer(Key(i + 1), rows[i].first, true,
                   {"0", "x", std::to_string(rows[i].second), "名字"});
  // Nothing is pinned yet, so the scores simply rise: 5, 10, 20, 30.
  EXPECT_THAT(view.Order(), ElementsAre(Key(4), Key(2), Key(3), Key(1)));
  view.SetPinnedKey(Key(3));
  view.AddPlayer(Key(9), 3, true, {"0", "x"});  // two texts padded: the third is empty, 0
  // Key 3 is in group 1, so that group comes first with 20 and 30. The rest follow by score
  // whatever their group: key 9 with 0, key 4 with 5, key 2 with 10.
  EXPECT_THAT(view.Order(), ElementsAre(Key(3), Key(1), Key(9), Key(4), Key(2)));
}

// A Chinese character counts as two, and a name up to 12 is kept whole. A longer one keeps the
// characters that fit into 10 and gets the ellipsis: seven Chinese characters make 14, so five
// stay. With a leading "a" the count is 13, and only four follow it, since a fifth would reach 11.
TEST_F(PlayerListTest, LongNamesAreCutOnWholeCharacters) {
  struct Case {
    const char* name;
    const char* shown;
  };
  for (const Case& c :
       {Case{"123456789012", "123456789012"}, Case{"1234567890123", "1234567890…"},
        Case{"一二三四五六七", "一二三四五…"}, Case{"a一二三四五六", "a一二三四…"}, Case{"", ""}})
    EXPECT_EQ(CPlayerListWnd::ShortName(c.name), c.shown) << c.name;
}

// The game window's rows: the badge, the level, the nickname and the gold; in match mode the
// badge, two match values, the nickname and a third value. Only the nickname column shows a
// long text shortened: drawing the long text there looks exactly like drawing its short form.
TEST_F(PlayerListTest, OnlyTheNicknameColumnIsShortened) {
  struct Case {
    bool matchMode;
    const char* widths;
    size_t column;
    bool shortened;
  };
  const std::string name = "名字很长的一位玩家";
  const std::string shown = CPlayerListWnd::ShortName(name);
  // If the name were short enough to stay whole, both paintings would be equal in every column and
  // the comparison below would prove nothing.
  ASSERT_NE(shown, name);
  for (const Case& c :
       {Case{false, "20,40,180,50", 2, true}, Case{false, "20,180,40,50", 1, false},
        Case{true, "20,40,40,150,40", 3, true}, Case{true, "20,40,150,40,40", 2, false}}) {
    // Mode and widths are fixed by Make, so each case gets a list of its own. In the cases that
    // expect no shortening the tried column is 180 or 150 wide, which gives the long text room to
    // look different.
    CPlayerListWnd list;
    Make(list, c.widths, c.matchMode);
    auto Paint = [&](const std::string& text) {
      // One text for each width of the case: five in match mode, four otherwise.
      std::vector<std::string> texts(c.matchMode ? 5 : 4, "1");
      texts[0] = "0";
      texts[c.column] = text;
      list.AddPlayer(Key(1), 0, true, texts);
      owner.UpdateNow();
      std::vector<uint32_t> pixels;
      for (int y = 24; y < 44; ++y)
        for (int x = 0; x < 280; ++x)
          pixels.push_back(owner.GetSurface().PixelAt(x, y));
      return pixels;
    };
    EXPECT_EQ(Paint(name) == Paint(shown), c.shortened)
        << "column " << c.column << (c.matchMode ? " in match mode" : "");
    // Takes the list off the owner before the next one is made, so only one list covers the pixels
    // being read.
    list.Destroy();
  }
}

TEST_F(PlayerListTest, MouseNotices) {
  // The pin is set before Players creates the list and has to survive the creation and the skin.
  view.SetPinnedKey(Key(3));
  Players();
  // Order now: 3 (pinned), 2, 4, 1 in rows at 24, 44, 64, 84.
  Input::MouseMove(At(100, 30));
  Input::MouseMove(At(100, 50));
  // Only key 2 gets notice 4, because the mouse left key 3 before any time had passed.
  clock->Advance(250);
  Pump();
  Input::MouseMove(At(100, 150));  // below the rows
  Input::MouseMove(At(100, 10));   // the header is no row
  Input::Click(At(100, 70));
  Input::Click(At(100, 70), platform::MouseButton::kRight);
  Input::Click(At(100, 90));
  Input::DoubleClick(platform::MouseButton::kLeft, At(100, 90));
  Input::ButtonUp(platform::MouseButton::kLeft, At(100, 90));
  // Notice 5 tells of a new row under the mouse, 4 of resting on it, and 6 of leaving the rows,
  // with the pinned key. Moving on from below the rows to the header adds nothing, as no row was
  // hot any more. A left click gives 1, a right click 2 and a double click 3; the release after
  // the double click gives one more 1.
  EXPECT_THAT(notices, ElementsAre(std::pair(5, Key(3)), std::pair(5, Key(2)), std::pair(4, Key(2)),
                                   std::pair(6, Key(3)), std::pair(5, Key(4)), std::pair(1, Key(4)),
                                   std::pair(2, Key(4)), std::pair(5, Key(1)), std::pair(1, Key(1)),
                                   std::pair(3, Key(1)), std::pair(1, Key(1))));
  EXPECT_EQ(view.SelectedKey(), Key(1));
  // Clicking the selected row again tells the owner but draws nothing.
  owner.UpdateNow();
  Input::Click(At(100, 90));
  EXPECT_EQ(notices.back(), std::pair(1, Key(1)));
  // The paint just before the click emptied the region, so anything in it now would come from the
  // click.
  EXPECT_TRUE(view.InvalidRegion().IsEmpty());
  // Leaving the window reports the pinned key.
  notices.clear();
  // Screen position {5, 5} lies outside the owner, which starts at {100, 100}.
  Input::MouseMove({5, 5});
  Pump();
  EXPECT_THAT(notices, ElementsAre(std::pair(6, Key(3))));
  EXPECT_EQ(view.HotKey(), 0u);
}

TEST_F(PlayerListTest, TenThousandRowsScrollUnderAFixedHeader) {
  Make(view, "20,160,100", false);
  // The first column takes only the values 0, 1 and 2, so the sort has to deal with thousands of
  // ties.
  for (int i = 1; i <= 10000; ++i)
    view.AddPlayer(Key(i), 0, false, {std::to_string(i % 3), "玩家" + std::to_string(i), "0"});
  owner.UpdateNow();
  const int content = 10000 * 20 + 24;
  EXPECT_EQ(view.ContentSize().height, content);
  EXPECT_TRUE(view.VerticalBar().IsShown());
  EXPECT_FALSE(view.HorizontalBar().IsShown());
  // Offsets count from the top of a buffer that includes the header, so the first row sits at 24
  // and no offset goes below that.
  EXPECT_EQ(view.VerticalOffset(), 24);
  // A wheel notch moves 16 rows, however long the list.
  Input::Wheel(At(100, 100), -120);
  EXPECT_EQ(view.VerticalOffset(), 24 + 16 * 20);
  Input::Wheel(At(100, 100), 120);
  // The second notch up would go past the top and is stopped at 24.
  Input::Wheel(At(100, 100), 120);
  EXPECT_EQ(view.VerticalOffset(), 24);
  for (auto [sent, want] :
       {std::pair(9999999, content - 176), std::pair(-100, 24), std::pair(1000, 1024)}) {
    platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, sent);
    EXPECT_EQ(view.VerticalOffset(), want) << sent;
  }
  owner.UpdateNow();
  EXPECT_EQ(owner.GetSurface().PixelAt(100, 5), CellColor(6)) << "the header stays";
  // Buffer line 1024 shows under the header: row (1024 - 24) / 20 = 50 of the order.
  EXPECT_EQ(view.HitTest({100, 25}), view.Order()[50]);
  EXPECT_EQ(view.HitTest({290, 25}), 0u) << "under the bar";
}

TEST_F(PlayerListTest, WideColumnsScrollSideways) {
  Make(view, "20,400,100", false);
  view.AddPlayer(Key(1), 0, true, {"1", "甲", "1"});
  owner.UpdateNow();
  EXPECT_TRUE(view.HorizontalBar().IsShown());
  EXPECT_FALSE(view.VerticalBar().IsShown());
  platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 0, 1000);
  // The columns add up to 520 in a window 300 wide, so 1000 is cut to 220. The 0 sent with the
  // message means the horizontal bar, where the vertical one sends 1.
  EXPECT_EQ(view.HorizontalOffset(), 520 - 300);
  // The single row covers y 24 to 43, and scrolling sideways does not change which row is hit.
  EXPECT_EQ(view.HitTest({100, 30}), Key(1));
  EXPECT_EQ(view.HitTest({100, 190}), 0u);
}

TEST_F(PlayerListTest, FindPlayerPrefersTheWholeName) {
  Make(view, "20,160,100", false);
  view.AddPlayer(Key(1), 0, true, {"1", "张三丰", "1"});
  view.AddPlayer(Key(2), 0, true, {"1", "张三", "1"});
  view.AddPlayer(Key(3), 0, true, {"1", "李四", "1"});
  // The first row contains the searched text too and was added earlier, so taking the first
  // partial match would select key 1.
  view.FindPlayer("张三");
  EXPECT_EQ(view.SelectedKey(), Key(2));
  view.FindPlayer("三丰");
  EXPECT_EQ(view.SelectedKey(), Key(1));
  view.FindPlayer("王五");
  // A name that is not found leaves the selection as it was.
  EXPECT_EQ(view.SelectedKey(), Key(1));
}

// Rows added one by one ask for one paint; a row added after that paint is painted too.
TEST_F(PlayerListTest, ARowAddedAfterAPaintShows) {
  Players();
  // Starts to the right of the first column, which is 20 wide, so a difference has to come from
  // the other texts.
  const platform::Rect firstRow{24, 24, 280, 44};
  auto rowPixels = [&] {
    std::vector<uint32_t> pixels;
    for (int y = firstRow.top; y < firstRow.bottom; ++y)
      for (int x = firstRow.left; x < firstRow.right; ++x)
        pixels.push_back(owner.GetSurface().PixelAt(x, y));
    return pixels;
  };
  const std::vector<uint32_t> before = rowPixels();
  view.AddPlayer(Key(5), 0, true, {"9", "新来的", "1"});
  owner.UpdateNow();
  ASSERT_EQ(view.Order().front(), Key(5)) << "the highest first column comes first";
  const std::vector<uint32_t> withTheFirst = rowPixels();
  EXPECT_NE(withTheFirst, before) << "the new first row is painted";
  // 12 goes above 9 only when the column is compared as a number; compared as text it would go
  // below.
  view.AddPlayer(Key(6), 0, true, {"12", "又一位", "1"});
  owner.UpdateNow();
  ASSERT_EQ(view.Order().front(), Key(6));
  EXPECT_NE(rowPixels(), withTheFirst) << "and the next one after the next paint";
}

TEST_F(PlayerListTest, LooksLikeTheReference) {
  Players();
  view.AddPlayer(Key(5), 0, true, {"3", "名字很长的一位玩家", "123"});
  // Key 5 with 3 takes the first row, so the click at y 50 selects key 2 in the second and the
  // mouse then rests on key 4 in the third.
  Input::Click(At(100, 50));
  Input::MouseMove(At(100, 70));
  owner.UpdateNow();
  ExpectMatchesReference(owner.GetSurface(), {0, 0, 300, 200}, "player_list_reference");
}

}  // namespace
}  // namespace controls::testing
