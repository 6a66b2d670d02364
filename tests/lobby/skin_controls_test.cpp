// The default skin's pictures for the control kit: every picture a control, a list view or
// the message box loads exists beside the program, is cut into the grid of equal cells its loader
// expects, and shows its states as different looks; the red skin's copies fit the same
// layouts as the blue ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "controls/pic_wnd.h"
#include "lobby/popups/msgbox.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

using platform::Rect;

std::string Generated(const std::string& path) {
  return (lobby_test::BinFolder() / path).string();
}

bool CellHasPixels(const Utility::Picture& p, const Rect& cell) {
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x)
      if (platform::AlphaOf(p.surface.PixelAt(x, y)) != 0)
        return true;
  return false;
}

bool SameCells(const Utility::Picture& p, const Rect& a, const Rect& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (p.surface.PixelAt(a.left + x, a.top + y) != p.surface.PixelAt(b.left + x, b.top + y))
        return false;
  return true;
}

bool SamePictures(const Utility::Picture& a, const Utility::Picture& b) {
  if (a.surface.GetSize() != b.surface.GetSize())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.surface.PixelAt(x, y) != b.surface.PixelAt(x, y))
        return false;
  return true;
}

struct Grid {
  std::string path;
  int columns;
  int rows;
  // Cells (column, row) that must carry a look, and groups of cells that are the same part
  // in different states, which must all look different.
  std::vector<std::pair<int, int>> drawn;
  std::vector<std::vector<std::pair<int, int>>> states;
};

const std::vector<std::pair<int, int>> kStripCells = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
const std::vector<std::vector<std::pair<int, int>>> kStripStates = {kStripCells};

std::vector<Grid> ButtonStrips(const std::string& root) {
  std::vector<Grid> out;
  for (const char* name :
       {"msgbox/btn_ok.png", "msgbox/btn_cancel.png", "msgbox/btn_recharge.png",
        "msgbox/btn_getlow.png", "msgbox/btn_buy.png", "msgbox/btn_quitlobby.png",
        "msgbox/btn_chgact.png", "common/btn_cls.png"}) {
    out.push_back({root + name, 4, 1, kStripCells, kStripStates});
  }
  return out;
}

// Arrows (columns 0, 1, 4, 5) and thumbs (2, 6) in three states; the track column has the
// vertical groove in row 0 and the horizontal one in row 1.
Grid ScrollBar(const char* path) {
  Grid g{path, 7, 3, {{3, 0}, {3, 1}}, {}};
  for (int column : {0, 1, 2, 4, 5, 6}) {
    g.states.push_back({{column, 0}, {column, 1}, {column, 2}});
    for (int row = 0; row < 3; ++row)
      g.drawn.push_back({column, row});
  }
  return g;
}

// The list views' pictures and the chat boxes' scroll-bar bitmap (cells of 14: arrows in
// four looks, thumbs and grippers in three).
std::vector<Grid> ListViewGrids() {
  const std::vector<std::pair<int, int>> four = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const std::vector<std::pair<int, int>> three = {{0, 0}, {1, 0}, {2, 0}};
  const std::vector<std::pair<int, int>> two = {{0, 0}, {1, 0}};
  return {
      {"resource/gamelist/gamelist_icon.png", 4, 1, four, {four}},
      {"resource/gamelist/gamelist_spread.png", 2, 1, two, {two}},
      {"resource/gamelist/gamelist_btn.png", 4, 1, four, {four}},
      ScrollBar("resource/gamelist/scrollbar.png"),
      {"resource/room/matchlist_icon.png", 4, 1, four, {four}},
      {"resource/room/matchlist_spread.png", 2, 1, two, {two}},
      {"resource/room/matchlist_status.png",
       8,
       2,
       {{0, 0}, {7, 1}},
       {{{0, 0}, {0, 1}}, {{0, 0}, {1, 0}, {7, 0}}}},
      {"resource/room/line.png", 1, 1, {{0, 0}}, {}},
      {"resource/roomright/title.png", 1, 1, {{0, 0}}, {}},
      {"resource/roomright/title_small.png", 1, 1, {{0, 0}}, {}},
      {"resource/common/icon.png", 6, 1, {{0, 0}, {5, 0}}, {}},
      {"resource/task/type.png", 1, 3, {{0, 0}, {0, 1}, {0, 2}}, {{{0, 0}, {0, 1}, {0, 2}}}},
      {"resource/task/btn.png", 4, 5, {{0, 0}, {3, 4}}, {four, {{0, 0}, {0, 1}, {0, 4}}}},
      {"resource/common/headbkg.png", 3, 1, three, {three}},
      {"resource/common/scroll.bmp",
       15,
       3,
       {{0, 0}, {14, 1}, {0, 2}},
       {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{8, 1}, {9, 1}, {10, 1}}}},
  };
}

// The lobby settings page and the games' settings dialog.
std::vector<Grid> SettingsGrids() {
  const std::vector<std::pair<int, int>> four = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const std::vector<std::pair<int, int>> looks = {{0, 0}, {0, 1}, {0, 2}};
  auto check = [&](const char* path) {
    return Grid{path, 4, 2, {{0, 0}, {3, 1}}, {four, {{0, 0}, {0, 1}}}};
  };
  std::vector<Grid> grids = {
      {"resource/set/bkg.png", 1, 1, {{0, 0}}, {}},
      {"resource/set/channel.png", 1, 1, {{0, 0}}, {}},
      {"resource/set/editbkg.png", 1, 3, looks, {looks}},
      check("resource/set/check.png"),
      check("resource/common/check.png"),
      check("game/resource/dlg/check.png"),
      {"game/resource/dlg/setdlg.png", 1, 1, {{0, 0}}, {}},
  };
  for (const char* path : {"resource/set/thumb.png", "resource/set/btn_ok.png",
                           "resource/set/btn_cancel.png", "resource/set/btn_browse.png",
                           "resource/common/btn_back.png", "game/resource/dlg/btn_setcls.png",
                           "game/resource/dlg/btn_ok.png", "game/resource/dlg/btn_cancel.png"})
    grids.push_back({path, 4, 1, four, {four}});
  return grids;
}

std::vector<Grid> AllGrids() {
  std::vector<Grid> grids = {
      ScrollBar("resource/common/scrollbar.png"),
      ScrollBar("res/common/scrollbar.png"),
      {"resource/msgbox/msgbox.png", 1, 1, {{0, 0}}, {}},
      {"res/msgbox/msgbox.png", 1, 1, {{0, 0}}, {}},
      {"resource/msgbox/face.png", 3, 1, {{0, 0}, {1, 0}, {2, 0}}, {{{0, 0}, {1, 0}, {2, 0}}}},
      {"res/msgbox/face.png", 3, 1, {{0, 0}, {1, 0}, {2, 0}}, {{{0, 0}, {1, 0}, {2, 0}}}},
  };
  for (const char* root : {"resource/", "res/"})
    for (Grid& g : ButtonStrips(root))
      grids.push_back(g);
  for (Grid& g : ListViewGrids())
    grids.push_back(g);
  for (Grid& g : SettingsGrids())
    grids.push_back(g);
  return grids;
}

TEST(SkinControlsTest, EveryPictureHasTheCellsItsLoaderExpects) {
  for (const Grid& g : AllGrids()) {
    SCOPED_TRACE(g.path);
    Utility::PicturePtr p = Utility::LoadImageFile(Generated(g.path));
    ASSERT_NE(p, nullptr);
    ASSERT_GT(p->Width(), 0);
    EXPECT_EQ(p->Width() % g.columns, 0);
    EXPECT_EQ(p->Height() % g.rows, 0);
    auto cell = [&](std::pair<int, int> c) {
      return Utility::CellRect(p->surface.GetSize(), g.columns, g.rows, c.first, c.second);
    };
    for (const auto& c : g.drawn)
      EXPECT_TRUE(CellHasPixels(*p, cell(c))) << "cell " << c.first << "," << c.second;
    for (const auto& group : g.states)
      for (size_t i = 0; i < group.size(); ++i)
        for (size_t j = i + 1; j < group.size(); ++j)
          EXPECT_FALSE(SameCells(*p, cell(group[i]), cell(group[j])))
              << "cells " << group[i].first << "," << group[i].second << " and " << group[j].first
              << "," << group[j].second << " look the same";
  }
}

TEST(SkinControlsTest, ScrollBarCellsFitTheViewsStrip) {
  for (const char* path : {"resource/common/scrollbar.png", "res/common/scrollbar.png"}) {
    Utility::PicturePtr p = Utility::LoadImageFile(Generated(path));
    ASSERT_NE(p, nullptr) << path;
    // The thumb's thickness is the cell width; the views give the bar a strip this wide.
    EXPECT_EQ(p->Width() / 7, controls::CPicWnd::kBarWidth) << path;
    // Thumb and track keep a 4-pixel cap at each end and tile what lies between.
    EXPECT_GT(p->Height() / 3, 8) << path;
    EXPECT_GT(p->Width() / 7, 8) << path;
  }
}

TEST(SkinControlsTest, RedCopiesFitTheBlueLayoutsWithTheirOwnLook) {
  for (const char* name :
       {"msgbox/msgbox.png", "msgbox/face.png", "msgbox/btn_ok.png", "msgbox/btn_cancel.png",
        "msgbox/btn_recharge.png", "msgbox/btn_getlow.png", "msgbox/btn_buy.png",
        "msgbox/btn_quitlobby.png", "msgbox/btn_chgact.png", "common/btn_cls.png",
        "common/scrollbar.png"}) {
    SCOPED_TRACE(name);
    Utility::PicturePtr blue = Utility::LoadImageFile(Generated(std::string("resource/") + name));
    Utility::PicturePtr red = Utility::LoadImageFile(Generated(std::string("res/") + name));
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->surface.GetSize(), blue->surface.GetSize());
    // The faces are the same in both skins; everything else takes the skin's colours.
    if (std::string(name) != "msgbox/face.png") {
      EXPECT_FALSE(SamePictures(*red, *blue));
    }
  }
}

// A tab strip's fourth cell is the chosen tab (its window puts the tab of the page on show
// in state 3): a look of its own, never the grey of a button that cannot be pressed.
TEST(SkinControlsTest, TheChosenTabIsNoGreyedButton) {
  const char* const tabs[] = {
      "bank/btn_storage.png",  "bank/btn_takeout.png",        "bank/btn_transfer.png",
      "bank/btn_bankpsd.png",  "bank/btn_setbankpsd.png",     "bank/btn_log.png",
      "bank/btn_bankinfo.png", "playerdata/btn_basedata.png", "playerdata/btn_chgpsd.png",
      "shop/btn_all.png",      "shop/btn_gold.png",           "shop/btn_ingot.png",
      "task/btn_all.png",      "task/btn_wait.png",           "task/btn_got.png",
      "task/btn_finish.png",
  };
  std::vector<std::string> paths;
  for (const char* root : {"resource/", "res/"})
    for (const char* tab : tabs)
      paths.push_back(std::string(root) + tab);
  for (const char* name :
       {"btn_chat.png", "btn_playerlist.png", "btn_match.png", "btn_rank.png", "btn_info.png"})
    paths.push_back(std::string("games/tablesample/dlg/") + name);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Utility::PicturePtr strip = Utility::LoadImageFile(Generated(path));
    ASSERT_NE(strip, nullptr);
    const int w = strip->Width() / 4;
    // The colour most of the chosen cell shows.
    std::map<uint32_t, int> counts;
    for (int y = 0; y < strip->Height(); ++y)
      for (int x = 3 * w; x < 4 * w; ++x) {
        const uint32_t p = strip->surface.PixelAt(x, y);
        if ((p >> 24) == 0xFF)
          ++counts[p & 0xFFFFFF];
      }
    ASSERT_FALSE(counts.empty());
    const uint32_t face =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
          return a.second < b.second;
        })->first;
    const int channels[] = {int(face >> 16), int((face >> 8) & 0xFF), int(face & 0xFF)};
    const auto [low, high] = std::minmax_element(std::begin(channels), std::end(channels));
    EXPECT_GE(*high - *low, 24) << std::hex << face << ": a grey";
  }
}

// A dark edit whose window gives the field its colours (the fill under the frame picture and
// the inner edit's background) takes from its picture a frame and the same middle in every
// look, which darkens the fill for the grey prompt: a field shows one colour whatever its
// look, and the looks differ in their frames alone (the focused field's frame is its own).
TEST(SkinControlsTest, DarkEditFramesLeaveTheFieldOneColour) {
  std::vector<std::string> paths;
  for (const char* root : {"resource/", "res/"})
    for (const char* name :
         {"bank/editbkg.png", "playerdata/editbkg.png", "room/editbkg.png", "room/editbkg_a.png",
          "shop/editbkg.png", "sale/editbkg.png", "propgiving/editbkg.png"})
      paths.push_back(std::string(root) + name);
  paths.push_back("resource/set/editbkg.png");
  paths.push_back("games/tablesample/dlg/editbkg.png");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Utility::PicturePtr frame = Utility::LoadImageFile(Generated(path));
    ASSERT_NE(frame, nullptr);
    const int h = frame->Height() / 3;
    std::vector<Rect> looks, middles;
    for (int look = 0; look < 3; ++look) {
      looks.push_back(Rect::FromXYWH(0, look * h, frame->Width(), h));
      middles.push_back(looks.back().Inflated(-4, -4));
    }
    EXPECT_TRUE(SameCells(*frame, middles[0], middles[1]));
    EXPECT_TRUE(SameCells(*frame, middles[0], middles[2]));
    // The middle is a see-through black that at least halves the fill's light.
    const uint32_t middle = frame->surface.PixelAt(middles[0].left, middles[0].top);
    EXPECT_EQ(middle & 0xFFFFFF, 0u) << std::hex << middle;
    EXPECT_GE(platform::AlphaOf(middle), 128) << std::hex << middle;
    EXPECT_LT(platform::AlphaOf(middle), 255) << "the fill shows through";
    EXPECT_FALSE(SameCells(*frame, looks[0], looks[2])) << "the focused look is its own";
    EXPECT_FALSE(SameCells(*frame, looks[1], looks[2]));
  }
}

// The message boxes write their text outlined in black, in white or yellow (the modal box
// always yellow): the background under the text is dark enough for both, in both skins.
TEST(SkinControlsTest, TheMessageBoxTextStandsOutOnItsBackground) {
  const auto luminance = [](double r, double g, double b) {
    const auto linear = [](double c) {
      c /= 255;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const double yellow = luminance(255, 255, 0);
  for (const char* root : {"resource/", "res/"}) {
    SCOPED_TRACE(root);
    Utility::PicturePtr box =
        Utility::LoadImageFile(Generated(std::string(root) + "msgbox/msgbox.png"));
    ASSERT_NE(box, nullptr);
    const Rect text{75, 58, 315, 118};  // where both boxes write
    double r = 0, g = 0, b = 0;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right; ++x) {
        const uint32_t p = box->surface.PixelAt(x, y);
        r += (p >> 16) & 0xFF;
        g += (p >> 8) & 0xFF;
        b += p & 0xFF;
      }
    const double n = double(text.Width() * text.Height());
    const double ground = luminance(r / n, g / n, b / n);
    EXPECT_GE((yellow + 0.05) / (ground + 0.05), 4.5) << "contrast of the yellow text";
  }
}

class SkinMsgBoxTest : public controls::testing::UiFixture {};

TEST_F(SkinMsgBoxTest, BothSkinsBuildAWholeMessageBox) {
  controls::testing::RecordingOwner main;
  main.Make({0, 0, 1227, 909});
  struct Case {
    const char* root;
    platform::ColorRef text;
  } cases[] = {{"resource/", 0xFFFFFF}, {"res/", 0x00FFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    CMsgbox box(&main);
    ASSERT_TRUE(box.Create(Generated(std::string(c.root) + "msgbox/")));
    EXPECT_EQ(box.TextColor(), c.text);
    box.ShowMsg({{3, 0, 0, "", ""}, 0, kMsgBtnOk | kMsgBtnCancel, "确定吗？"});
    EXPECT_EQ(box.LoadedPictures(), 10);
    EXPECT_FALSE(box.BtnGroup()->GetBtnRect(kMsgIdClose).IsEmpty());
    EXPECT_TRUE(box.BtnGroup()->IsBtnVisible(kMsgIdOk));
    EXPECT_TRUE(box.BtnGroup()->IsBtnVisible(kMsgIdCancel));
    EXPECT_FALSE(box.BtnGroup()->GetBtnRect(kMsgIdCancel).IsEmpty());
  }
}

}  // namespace
}  // namespace lobby
