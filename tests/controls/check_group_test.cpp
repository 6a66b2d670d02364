// The check group: cells from the 4 x 2 grid, toggling by click, disabled items, SetCheck.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/check_group.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

using platform::Point;
using platform::Rect;

// Drives a check group through direct mouse and setter calls and reads back its state, geometry
// and painted pixels, while a recording callback keeps the id and new value of reported clicks.
// The fixture writes a picture of eight differently coloured cells, so one pixel tells which cell
// was painted. Its item starts unchecked and enabled; the sequence test builds a fresh group per
// case so that no state or recorded call carries over.
class Toggles : public ICheckGroupCallback {
 public:
  void OnCheckClick(int id, bool checked) override { calls.emplace_back(id, checked); }
  std::vector<std::pair<int, bool>> calls;
};

class CheckGroupTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("check.png"), 16, 16, 4, 2);  // 64 x 32
    owner.Make({0, 0, 300, 200});
    group.Init(&owner, &toggles, dir.Path("check.png"), platform::MakeRgb(255, 255, 255),
               platform::Font::Create("微软雅黑", 16), false, 0);
    group.AddItem(1, "记住密码", {10, 10, 110, 30}, false, true);
  }
  // The group is given the addresses of owner and toggles, so it is declared after them: members
  // are destroyed in reverse order, and the group goes first.
  RecordingOwner owner;
  Toggles toggles;
  CCheckGroup group;
};

TEST_F(CheckGroupTest, BoxAndLabelPlaces) {
  EXPECT_EQ(group.CellSize(), (platform::Size{16, 16}));
  // The 16-pixel cell is centred in the 20-pixel-high item: 10 + (20 - 16) / 2 = 12 for the top,
  // while the left edge stays at the item's.
  EXPECT_EQ(group.BoxRect(1), (Rect{10, 12, 26, 28}));
  platform::Surface surface(300, 200);
  platform::DeviceContext dc(surface);
  const Rect text = group.TextRect(1, dc);
  // The label starts 5 pixels right of the box: 26 + 5 = 31.
  EXPECT_EQ(text.left, 31);
  EXPECT_GT(text.Width(), 0);
  group.SetCheck(1, true);
  group.Draw(dc);
  EXPECT_EQ(surface.PixelAt(10, 12), CellColor(4));  // checked normal: row 1, column 0
  // The right and bottom edges are exclusive, so (25, 27) is the last pixel of the box {10, 12,
  // 26, 28}.
  EXPECT_EQ(surface.PixelAt(25, 27), CellColor(4));
  EXPECT_EQ(surface.PixelAt(10, 11), 0u);
  int ink = 0;
  for (int y = text.top; y < text.bottom; ++y)
    for (int x = text.left; x < text.right; ++x)
      ink += surface.PixelAt(x, y) != 0;
  EXPECT_GT(ink, 20) << "the label is drawn in its rectangle";
}

TEST_F(CheckGroupTest, SequencesAsTable) {
  struct Step {
    char action;  // m move, d down, u up, c check, e enable, x disable
    Point at;
    int stateAfter;
  };
  // The state equals the cell index: 0 to 3 are unchecked normal, hover, pressed and disabled, and
  // 4 to 7 the same when checked. A release over the item flips the check and leaves it hovered,
  // so two clicks run 2, 5, 6, 1. The calls list stays empty for SetCheck and EnableItem, as only
  // clicks are reported.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<int, bool>> calls;
  } cases[] = {
      {"click twice",
       {{'m', {20, 20}, 1},
        {'d', {20, 20}, 2},
        {'u', {20, 20}, 5},
        {'d', {20, 20}, 6},
        {'u', {20, 20}, 1}},
       {{1, true}, {1, false}}},
      {"press and leave", {{'d', {20, 20}, 2}, {'m', {200, 150}, 0}, {'u', {200, 150}, 0}}, {}},
      {"disabled item",
       {{'x', {}, 3}, {'m', {20, 20}, 3}, {'d', {20, 20}, 3}, {'u', {20, 20}, 3}},
       {}},
      {"check a disabled item enables it", {{'x', {}, 3}, {'c', {}, 4}}, {}},
      {"checked disabled enables to checked", {{'c', {}, 4}, {'x', {}, 7}, {'e', {}, 4}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCheckGroup g;
    Toggles t;
    g.Init(&owner, &t, dir.Path("check.png"), 0, {}, false, 0);
    g.AddItem(1, "x", {10, 10, 110, 30}, false, true);
    for (const Step& s : c.steps) {
      switch (s.action) {
        case 'm':
          g.OnMouseMove(s.at);
          break;
        case 'd':
          // A press on the item returns true even when it is disabled, although its state stays 3.
          EXPECT_TRUE(g.OnLButtonDown(s.at));
          break;
        case 'u':
          g.OnLButtonUp(s.at);
          break;
        case 'c':
          g.SetCheck(1, true);
          break;
        case 'e':
          g.EnableItem(1, true);
          break;
        case 'x':
          g.EnableItem(1, false);
          break;
      }
      EXPECT_EQ(g.GetItemState(1), s.stateAfter) << s.action;
    }
    EXPECT_EQ(t.calls, c.calls);
  }
}

TEST_F(CheckGroupTest, DisabledLabelIsGreyAndHoverReportsOnlyEnabledItems) {
  EXPECT_TRUE(group.OnMouseMove({20, 20}));
  group.EnableItem(1, false);
  EXPECT_FALSE(group.OnMouseMove({20, 20}));
  EXPECT_FALSE(group.IsItemEnabled(1));
  // An id that was never added counts as not enabled.
  EXPECT_FALSE(group.IsItemEnabled(42));
  platform::Surface surface(300, 200);
  platform::DeviceContext dc(surface);
  group.Draw(dc);
  const Rect text = group.TextRect(1, dc);
  int grey = 0, white = 0;
  for (int y = text.top; y < text.bottom; ++y)
    for (int x = text.left; x < text.right; ++x) {
      // Only exact colours count, so blended edge pixels of the glyphs fall into neither total.
      uint32_t p = surface.PixelAt(x, y);
      if (p == 0xFFB6B6B6u)
        ++grey;
      if (p == 0xFFFFFFFFu)
        ++white;
    }
  EXPECT_GT(grey, 0);
  EXPECT_EQ(white, 0);
}

}  // namespace
}  // namespace controls::testing
