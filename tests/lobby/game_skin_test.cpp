// The default skin's arrow cursor is a real cursor file in both skin sets, and the game
// window of each module game has a skin that places its title buttons, the module, the
// chat input bar and the chat panel inside the window.
#include <gtest/gtest.h>

#include <string>

#include "controls/player_list_wnd.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/game_host.h"
#include "platform/gfx/cursor_file.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/draw/picture.h"
#include "utility/files/ini_profile.h"
#include "utility/text/text_format.h"

namespace lobby {
namespace {

std::string Generated(const std::string& path) {
  return (lobby_test::BinFolder() / path).string();
}

TEST(GameSkinTest, TheArrowCursorPointsWithItsTip) {
  for (const char* root : {"resource/", "res/"}) {
    SCOPED_TRACE(root);
    platform::CursorPicture arrow;
    ASSERT_TRUE(
        platform::ReadCursorFile(Generated(std::string(root) + "common/arrow.cur"), &arrow));
    ASSERT_EQ(arrow.pixels.GetSize(), (platform::Size{32, 32}));
    EXPECT_EQ(arrow.hotSpot, (platform::Point{0, 0}));
    struct Case {
      int x, y;
      uint32_t pixel;  // premultiplied ARGB
    };
    const Case cases[] = {
        {0, 0, 0xFF000000},    // the tip, outlined
        {1, 3, 0xFFFFFFFF},    // the filled body
        {10, 10, 0xFF000000},  // its right edge
        {20, 2, 0},            // beside it, the screen shows through
        {31, 31, 0},
    };
    for (const Case& c : cases)
      EXPECT_EQ(arrow.pixels.Row(c.y)[c.x], c.pixel) << c.x << "," << c.y;
  }
}

TEST(GameSkinTest, EveryPartOfTheGameWindowLiesInsideIt) {
  for (const char* key : {"tablesample", "zelpo"}) {
    SCOPED_TRACE(key);
    const std::string dlg = Generated(std::string("games/") + key + "/dlg/");
    const std::string config = dlg + "config.ini";
    const auto window = Utility::LoadImageFile(dlg + "bkg.png");
    ASSERT_NE(window, nullptr);
    const platform::Rect frame{0, 0, window->Width(), window->Height()};
    auto inside = [&](const platform::Rect& r, const std::string& what) {
      EXPECT_FALSE(r.IsEmpty()) << what;
      EXPECT_EQ(frame.Intersected(r), r) << what;
    };
    // A picture of four states at a point of the configuration.
    auto button = [&](const std::string& folder, const char* picture, platform::Point at) {
      const auto p = Utility::LoadImageFile(folder + picture);
      EXPECT_NE(p, nullptr) << picture;
      return p ? platform::Rect::FromXYWH(at.x, at.y, p->Width() / 4, p->Height())
               : platform::Rect{};
    };
    const char* titleButtons[][2] = {{"btn_min.png", "btnminpt"},
                                     {"btn_cut.png", "btncutpt"},
                                     {"btn_set.png", "btnsetpt"},
                                     {"btn_cls.png", "btnclspt"}};
    for (const auto& b : titleButtons)
      inside(button(dlg, b[0], Utility::IniReadPoint("config", b[1], config)), b[0]);
    const platform::Rect game =
        game::ParseGameRect(Utility::IniGetString("config", "gamewndrc", config));
    inside(game, "the module");
    EXPECT_GE(game.Width(), 640);
    EXPECT_GE(game.Height(), 480);

    const auto bar = Utility::LoadImageFile(dlg + "btnbkg.png");
    ASSERT_NE(bar, nullptr);
    const platform::Point barAt = Utility::IniReadPoint("btndlg", "btndlgpt", config);
    inside(platform::Rect::FromXYWH(barAt.x, barAt.y, bar->Width(), bar->Height()), "the bar");
    const auto panel = Utility::LoadImageFile(dlg + "chatbkg.png");
    ASSERT_NE(panel, nullptr);
    const platform::Point panelAt = Utility::IniReadPoint("chatdlg", "chatdlgpt", config);
    const platform::Rect chat =
        platform::Rect::FromXYWH(panelAt.x, panelAt.y, panel->Width(), panel->Height());
    inside(chat, "the chat panel");
    EXPECT_FALSE(chat.Intersects(game)) << "the chat panel leaves the module free";
    EXPECT_NE(Utility::IniGetColor("playerlist", "textcolor", config), 0u);
    EXPECT_FALSE(Utility::IniGetRect("richedit", "richeditrc", config).IsEmpty());
    EXPECT_FALSE(Utility::IniGetRect("btndlg", "editrc", config).IsEmpty());
  }
}

// The player list draws a row only with one text per column, and an update replaces the
// texts as they come: each layout needs exactly one width per text of its rows, and the
// widths fit the list beside its scroll bar.
TEST(GameSkinTest, ThePlayerListHasAColumnForEveryTextOfItsRows) {
  for (const char* key : {"tablesample", "zelpo"}) {
    SCOPED_TRACE(key);
    const std::string config = Generated(std::string("games/") + key + "/dlg/config.ini");
    const int listWidth = Utility::IniGetRect("playerlist", "listrect", config).Width();
    ASSERT_GT(listWidth, 0);
    const struct {
      const char* key;
      int32_t roomType;
    } layouts[] = {{"itemwidth", 2}, {"matchitemwidth", 0}};
    for (const auto& layout : layouts) {
      SCOPED_TRACE(layout.key);
      const std::vector<std::string> widths =
          SplitString(Utility::IniGetString("playerlist", layout.key, config), ',');
      EXPECT_EQ(widths.size(), game::PlayerRowTexts(UserInfo{}, layout.roomType).size());
      int total = 0;
      for (const std::string& w : widths) {
        EXPECT_GT(std::atoi(w.c_str()), 0) << w;
        total += std::atoi(w.c_str());
      }
      EXPECT_LE(total, listWidth - controls::CPlayerListWnd::kBarWidth);
    }
  }
}

}  // namespace
}  // namespace lobby
