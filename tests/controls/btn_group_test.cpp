// The button group: geometry from the strip, the hover / press / release passes with
// flashing and disabled buttons, badges and invalidation of the owner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "controls/btn_group.h"
#include "tests/controls/controls_test_support.h"
#include "utility/draw/picture_cache_testing.h"

namespace controls::testing {
namespace {

using platform::Point;
using platform::Rect;

class Clicks : public IBtnGroupCallback {
 public:
  void OnBtnClick(int id) override { ids.push_back(id); }
  std::vector<int> ids;
};

class BtnGroupTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("btn.png"), 100, 30, 4, 1);  // 400 x 30
    WriteGrid(dir.Path("badge.png"), 20, 20, 1, 1, 4);
    owner.Make({0, 0, 400, 300});
    group.Init(&owner, &clicks, 0xFFFFFF, false);
    Pump();
    owner.Validate();
  }
  RecordingOwner owner;
  Clicks clicks;
  CBtnGoup group;
};

TEST_F(BtnGroupTest, GeometryComesFromTheStripAndAFailedPictureAddsNothing) {
  group.AddBtn(1, dir.Path("btn.png"), 10, 20, true, 0, false);
  EXPECT_EQ(group.GetBtnRect(1), (Rect{10, 20, 110, 50}));
  EXPECT_EQ(group.GetBtnSize(1), (platform::Size{100, 30}));
  group.AddBtn(2, dir.Path("missing.png"), 0, 0, true, 0, false);
  EXPECT_EQ(group.GetBtnRect(2), (Rect{}));
  EXPECT_FALSE(group.IsBtnVisible(2));
  EXPECT_EQ(group.GetBtnSize(2), (platform::Size{}));
  // Setters on a missing id change nothing and getters give zero.
  group.SetBtnState(2, 3);
  group.SetBtnBadge(2, 7);
  EXPECT_EQ(group.GetBtnState(2), 0);
  EXPECT_EQ(group.GetBtnBadge(2), 0);
  // Moving keeps the size and invalidates the old and the new place only, without erase.
  group.SetBtnPos(1, 200, 100);
  EXPECT_EQ(group.GetBtnRect(1), (Rect{200, 100, 300, 130}));
  EXPECT_EQ(owner.InvalidRegion(),
            platform::Region::FromRect({10, 20, 110, 50}).Union(Rect{200, 100, 300, 130}));
}

TEST_F(BtnGroupTest, ClickSequencesAsTable) {
  struct Step {
    char action;  // m move, d down, u up, l leave, f flash
    Point at;
    int stateAfter;
    bool result;  // of m / d
  };
  struct Case {
    const char* name;
    int startState;
    bool flash;
    std::vector<Step> steps;
    std::vector<int> clicks;
    int hoverAfter;
  } cases[] = {
      {"plain click",
       0,
       false,
       {{'m', {50, 30}, 1, true}, {'d', {50, 30}, 2, true}, {'u', {50, 30}, 1, false}},
       {1},
       1},
      {"drag off before release",
       0,
       false,
       {{'m', {50, 30}, 1, true},
        {'d', {50, 30}, 2, true},
        {'m', {300, 200}, 0, false},
        {'u', {300, 200}, 0, false}},
       {},
       -1},
      {"release outside after press",
       0,
       false,
       {{'d', {50, 30}, 2, true}, {'u', {300, 200}, 0, false}},
       {},
       -1},
      {"disabled button",
       3,
       false,
       {{'m', {50, 30}, 3, false}, {'d', {50, 30}, 3, true}, {'u', {50, 30}, 3, false}},
       {},
       -1},
      {"flashing button keeps its blink under the mouse",
       0,
       true,
       {{'f', {}, 1, false},
        {'m', {300, 200}, 1, false},
        {'f', {}, 0, false},
        {'m', {50, 30}, 0, true},
        {'d', {50, 30}, 2, true},
        {'f', {}, 2, false},
        {'u', {50, 30}, 1, false},
        {'f', {}, 1, false}},
       {1},
       1},
      {"leave resets a pressed button",
       0,
       false,
       {{'d', {50, 30}, 2, true}, {'l', {}, 0, false}, {'u', {50, 30}, 0, false}},
       {},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBtnGoup g;
    Clicks cl;
    g.Init(&owner, &cl, 0, false);
    g.AddBtn(1, dir.Path("btn.png"), 10, 20, true, c.startState, c.flash);
    for (const Step& s : c.steps) {
      bool r = false;
      switch (s.action) {
        case 'm':
          r = g.OnMouseMove(s.at);
          break;
        case 'd':
          r = g.OnLButtonDown(s.at);
          break;
        case 'u':
          g.OnLButtonUp(s.at);
          break;
        case 'l':
          g.OnMouseLeave();
          break;
        case 'f':
          g.Flash();
          break;
      }
      if (s.action == 'm' || s.action == 'd') {
        EXPECT_EQ(r, s.result) << s.action;
      }
      EXPECT_EQ(g.GetBtnState(1), s.stateAfter) << s.action << " " << s.at.x;
    }
    EXPECT_EQ(cl.ids, c.clicks);
    if (c.flash && !c.clicks.empty()) {
      EXPECT_FALSE(g.IsFlashing(1)) << "a click stops the flashing";
    }
    if (!c.steps.empty() && c.steps.back().action != 'f' && c.steps.back().action != 'l') {
      EXPECT_EQ(g.GetHoverBtn(), c.hoverAfter);
    }
  }
}

TEST_F(BtnGroupTest, OverlapsHiddenButtonsAndStopFlashKeepsState) {
  group.AddBtn(1, dir.Path("btn.png"), 0, 0, true, 0, false);
  group.AddBtn(2, dir.Path("btn.png"), 50, 0, true, 0, false);
  group.AddBtn(3, dir.Path("btn.png"), 60, 0, false, 0, false);  // hidden: never hit
  EXPECT_TRUE(group.OnMouseMove({70, 10}));
  EXPECT_EQ(group.GetHoverBtn(), 2);
  EXPECT_EQ(group.GetBtnState(1), 1);
  EXPECT_EQ(group.GetBtnState(2), 1);
  EXPECT_EQ(group.GetBtnState(3), 0);
  EXPECT_FALSE(group.OnLButtonDown({155, 10}));  // only the hidden one lies there
  // Two buttons pressed by one press: one release reports only the first.
  group.OnLButtonDown({70, 10});
  group.OnLButtonUp({70, 10});
  EXPECT_EQ(clicks.ids, std::vector<int>{1});

  // A flash step leaves state 1; turning flashing off keeps it until the next mouse pass.
  group.OnMouseLeave();
  group.SetBtnFlash(1, true);
  group.Flash();
  EXPECT_EQ(group.GetBtnState(1), 1);
  group.SetBtnFlash(1, false);
  EXPECT_EQ(group.GetBtnState(1), 1);
  group.OnMouseMove({300, 200});
  EXPECT_EQ(group.GetBtnState(1), 0);
  // SetBtnFlash works for an id without a button and Flash skips it.
  group.SetBtnFlash(99, true);
  group.Flash();
  EXPECT_TRUE(group.IsFlashing(99));
}

TEST_F(BtnGroupTest, DrawsTheCellOfTheStateAndBadgesByRule) {
  platform::Surface surface(400, 300);
  struct Case {
    int state;
    int badge;
    bool showZero;
    bool badgeDrawn;
  } cases[] = {{0, 0, false, false}, {1, 0, true, true}, {2, 12, false, true}, {3, -1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    CBtnGoup g;
    g.Init(&owner, &clicks, platform::MakeRgb(255, 255, 255), c.showZero);
    g.AddBadgeBtn(5, dir.Path("btn.png"), dir.Path("badge.png"), 10, 20, 70, 5, true, c.state,
                  c.badge, false);
    surface.Fill(0);
    platform::DeviceContext dc(surface);
    g.Draw(dc);
    EXPECT_EQ(surface.PixelAt(12, 22), CellColor(c.state));
    EXPECT_EQ(surface.PixelAt(108, 48), CellColor(c.state));
    EXPECT_EQ(surface.PixelAt(110, 22), 0u) << "nothing beyond the cell";
    // Badge picture at (10 + 70, 20 + 5), 20 x 20; with the number in white over it.
    const bool badgeShown = c.badge > 0 || c.showZero;
    EXPECT_EQ(surface.PixelAt(81, 26) == CellColor(4), badgeShown && c.badgeDrawn);
    int white = 0;
    for (int y = 25; y < 45; ++y)
      for (int x = 80; x < 100; ++x)
        if (surface.PixelAt(x, y) == 0xFFFFFFFFu ||
            platform::RedOfArgb(surface.PixelAt(x, y)) > 200)
          ++white;
    EXPECT_EQ(white > 0, badgeShown) << "the number is drawn only with the badge";
  }
  // Hidden buttons are not drawn.
  group.AddBtn(7, dir.Path("btn.png"), 10, 20, false, 0, false);
  surface.Fill(0);
  platform::DeviceContext dc(surface);
  group.Draw(dc);
  EXPECT_EQ(surface.PixelAt(12, 22), 0u);
}

TEST_F(BtnGroupTest, BadgeShowsItsNumber) {
  // The width of the white number over the badge picture: "12" is wider than "0".
  auto inkColumns = [&](int badge) {
    CBtnGoup g;
    g.Init(&owner, &clicks, platform::MakeRgb(255, 255, 255), true);
    g.AddBadgeBtn(5, dir.Path("btn.png"), dir.Path("badge.png"), 10, 20, 70, 5, true, 0, badge,
                  false);
    platform::Surface surface(400, 300);
    surface.Fill(0);
    platform::DeviceContext dc(surface);
    g.Draw(dc);
    int columns = 0;
    for (int x = 80; x < 100; ++x) {
      bool ink = false;
      for (int y = 25; y < 45; ++y)
        ink = ink || platform::RedOfArgb(surface.PixelAt(x, y)) > 100;
      columns += ink;
    }
    return columns;
  };
  // Two wide digits ink clearly more columns than one (a "1" inks only one or two).
  const int zero = inkColumns(0);
  const int eightyEight = inkColumns(88);
  EXPECT_GT(zero, 0);
  EXPECT_GE(eightyEight, zero + 4);
}

TEST_F(BtnGroupTest, SaveManagerBuildReportsDisabledButtonsAndHitTestsForHover) {
  CBtnGoup g(BtnGroupVariant::kSaveManager);
  g.Init(&owner, &clicks, 0, false);
  g.AddBtn(1, dir.Path("btn.png"), 0, 0, true, 3, false);   // disabled
  g.AddBtn(2, dir.Path("btn.png"), 50, 0, true, 0, false);  // overlaps it from x = 50
  EXPECT_TRUE(g.OnMouseMove({10, 10})) << "a disabled button counts";
  EXPECT_EQ(g.GetHoverBtn(), -1) << "no hover id is kept";
  EXPECT_EQ(g.HitHoverBtn({10, 10}), 0) << "disabled: none";
  EXPECT_EQ(g.HitHoverBtn({60, 10}), 2);
  EXPECT_EQ(g.GetHoverBtn(), 2);
  EXPECT_EQ(g.HitHoverBtn({300, 200}), 0);
}

std::atomic<int> g_decodes{0};
void CountDecode(std::string_view) {
  ++g_decodes;
}

// A button takes its place from the strip's header; the strip is decoded when the button is
// first drawn, once, so a button of a window never shown never decodes it. A new picture
// for a button that shows already comes at once.
TEST_F(BtnGroupTest, TheStripIsDecodedWhenTheButtonIsFirstDrawn) {
  Utility::SetDecodeHookForTesting(CountDecode);
  struct Unhook {
    ~Unhook() { Utility::SetDecodeHookForTesting(nullptr); }
  } unhook;
  WriteGrid(dir.Path("other.png"), 50, 40, 4, 1, 8);  // 200 x 40
  g_decodes = 0;
  group.AddBtn(1, dir.Path("btn.png"), 10, 20, true, 1, false);
  EXPECT_EQ(group.GetBtnRect(1), (Rect{10, 20, 110, 50}));
  EXPECT_EQ(group.GetBtnSize(1), (platform::Size{100, 30}));
  EXPECT_EQ(g_decodes, 0);
  platform::Surface surface(400, 300);
  for (int paint = 0; paint < 2; ++paint) {
    surface.Fill(0);
    platform::DeviceContext dc(surface);
    group.Draw(dc);
    EXPECT_EQ(surface.PixelAt(12, 22), CellColor(1));
    EXPECT_EQ(g_decodes, 1) << "decoded at the first paint only";
  }
  group.SetBtnImage(1, dir.Path("other.png"));
  EXPECT_EQ(g_decodes, 2);
  EXPECT_EQ(group.GetBtnSize(1), (platform::Size{50, 40}));
  EXPECT_EQ(group.GetBtnRect(1), (Rect{10, 20, 110, 50})) << "its place stays";
  surface.Fill(0);
  platform::DeviceContext dc(surface);
  group.Draw(dc);
  EXPECT_EQ(surface.PixelAt(12, 22), CellColor(9));
  EXPECT_EQ(g_decodes, 2);
}

// A strip damaged past its header adds no button, as when it was decoded at once: a file cut
// short is known from its end and adds nothing; one whose data does not decode is known at
// the first paint, and its button goes before anything is drawn or can be pressed.
TEST_F(BtnGroupTest, AStripDamagedPastItsHeaderAddsNoButton) {
  std::ifstream in(dir.Path("btn.png"), std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(png.size(), 60u);
  const size_t data = png.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  std::string damaged = png;
  damaged[data + 6] ^= 0x5A;  // inside the compressed data: its check sum no longer holds
  struct Case {
    const char* what;
    std::string bytes;
    bool addedUntilDrawn;
  } cases[] = {
      {"cut in its data", png.substr(0, data + 8), false},
      {"cut before its end chunk", png.substr(0, png.size() - 12), false},
      {"its data damaged", damaged, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Path("damaged.png");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    group.AddBtn(7, path, 10, 20, true, 0, false);
    EXPECT_EQ(group.IsBtnVisible(7), c.addedUntilDrawn);
    platform::Surface surface(400, 300);
    surface.Fill(0);
    platform::DeviceContext dc(surface);
    group.Draw(dc);
    EXPECT_FALSE(group.IsBtnVisible(7));
    EXPECT_EQ(group.GetBtnRect(7), (Rect{}));
    EXPECT_EQ(group.GetBtnSize(7), (platform::Size{}));
    EXPECT_EQ(surface.PixelAt(12, 22), 0u) << "nothing drawn";
    EXPECT_FALSE(group.OnMouseMove({12, 22}));
    EXPECT_FALSE(group.OnLButtonDown({12, 22}));
    group.OnLButtonUp({12, 22});
    EXPECT_EQ(group.GetHoverBtn(), -1);
  }
  EXPECT_TRUE(clicks.ids.empty());
  // A button added after one was taken out is drawn as any other.
  group.AddBtn(8, dir.Path("btn.png"), 10, 20, true, 0, false);
  platform::Surface surface(400, 300);
  surface.Fill(0);
  platform::DeviceContext dc(surface);
  group.Draw(dc);
  EXPECT_EQ(surface.PixelAt(12, 22), CellColor(0));
}

}  // namespace
}  // namespace controls::testing
