// The default skin's arrow cursor is a real cursor file in both skin sets, and the game
// window of each module game has a skin, in both layouts, that places its title buttons, the
// module, the chat input bar and the chat panel inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "controls/player_list_wnd.h"
#include "lobby/main_window/main_window_layout.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/game_host.h"
#include "lobby/room/player_card.h"
#include "lobby/shop/shop_dlg.h"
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

// Where the shop puts its buttons, in the big and the small layout.
struct ShopButton {
  const char* picture;  // in the skin's root
  platform::Point big, small;
};
constexpr ShopButton kShopButtons[] = {
    {"common/btn_back.png", {834, 4}, {620, 4}},    {"shop/btn_left.png", {353, 650}, {270, 460}},
    {"shop/btn_right.png", {470, 650}, {390, 460}}, {"shop/btn_bag.png", {790, 46}, {550, 46}},
    {"shop/btn_all.png", {40, 73}, {40, 88}},       {"shop/btn_gold.png", {165, 73}, {165, 88}},
    {"shop/btn_ingot.png", {292, 73}, {292, 88}},
};

// Both layouts of each module game's window: every part inside the window and the chat
// panel's own parts inside the panel, the match pane wide enough for its lines; the small
// window no higher than the small main window, so that a 768-high screen keeps its task bar;
// the player card, which opens at the panel's left edge, inside the window. Each layout
// holds the lobby's shop of that layout (both skins'), centred as the game window shows it:
// the chat panel and bar may cover its frame, never a button, a card, its buy button, its
// labels or its prices. The bar and the panel are measured as the windows are: their
// pictures and one pixel more.
TEST(GameSkinTest, EveryPartOfTheGameWindowLiesInsideIt) {
  struct Layout {
    const char* config;
    const char* background;
    bool small;
  };
  const Layout layouts[] = {{"config.ini", "bkg.png", true},
                            {"config_big.ini", "bkg_big.png", false}};
  for (const char* key : {"tablesample", "zelpo"})
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(std::string(key) + " " + layout.config);
      const std::string dlg = Generated(std::string("games/") + key + "/dlg/");
      const std::string config = dlg + layout.config;
      const auto window = Utility::LoadImageFile(dlg + layout.background);
      ASSERT_NE(window, nullptr);
      const platform::Rect frame{0, 0, window->Width() + 1, window->Height() + 1};
      if (layout.small) {
        EXPECT_LE(frame.Height(), 728) << "the small main window's height";
      }
      auto inside = [](const platform::Rect& outer, const platform::Rect& r,
                       const std::string& what) {
        EXPECT_FALSE(r.IsEmpty()) << what;
        EXPECT_EQ(outer.Intersected(r), r) << what;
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
        inside(frame, button(dlg, b[0], Utility::IniReadPoint("config", b[1], config)), b[0]);
      const platform::Rect game =
          game::ParseGameRect(Utility::IniGetString("config", "gamewndrc", config));
      inside(frame, game, "the module");
      EXPECT_GE(game.Width(), 640);
      EXPECT_GE(game.Height(), 480);

      // A pop-up of the game window: its picture + 1, where the config places it.
      auto popup = [&](const std::string& picture, const char* section, const char* key) {
        const auto image = Utility::LoadImageFile(dlg + picture);
        EXPECT_NE(image, nullptr) << picture;
        const platform::Point at = Utility::IniReadPoint(section, key, config);
        return image ? platform::Rect::FromXYWH(at.x, at.y, image->Width() + 1, image->Height() + 1)
                     : platform::Rect{};
      };
      const platform::Rect barRect = popup("btnbkg.png", "btndlg", "btndlgpt");
      ASSERT_FALSE(barRect.IsEmpty());
      inside(frame, barRect, "the bar");
      EXPECT_FALSE(barRect.Intersects(game)) << "the bar leaves the module free";
      const platform::Rect chat = popup("chatbkg.png", "chatdlg", "chatdlgpt");
      ASSERT_FALSE(chat.IsEmpty());
      inside(frame, chat, "the chat panel");
      EXPECT_FALSE(chat.Intersects(game)) << "the chat panel leaves the module free";
      EXPECT_FALSE(chat.Intersects(barRect)) << "the chat panel leaves the bar free";
      const platform::Size cardSize = MakePlayerCard(UserInfo{}, kGameCardHead).size;
      inside(frame,
             platform::Rect::FromXYWH(chat.left - cardSize.width, chat.top + 25, cardSize.width,
                                      cardSize.height),
             "the player card");
      EXPECT_NE(Utility::IniGetColor("playerlist", "textcolor", config), 0u);
      EXPECT_FALSE(Utility::IniGetRect("btndlg", "editrc", config).IsEmpty());

      // The panel's tabs, list, chat box and match pane inside the panel.
      const platform::Rect own{0, 0, chat.Width() - 1, chat.Height() - 1};  // the picture
      const char* tabs[][2] = {{"btn_chat.png", "btnchatpt"},
                               {"btn_playerlist.png", "btnlistpt"},
                               {"btn_match.png", "btnmatchpt"},
                               {"btn_rank.png", "btnrankpt"},
                               {"btn_info.png", "btninfopt"}};
      for (const auto& t : tabs)
        inside(own, button(dlg, t[0], Utility::IniReadPoint("chatdlg", t[1], config)), t[0]);
      inside(own, Utility::IniGetRect("playerlist", "listrect", config), "the player list");
      inside(own, Utility::IniGetRect("richedit", "richeditrc", config), "the chat box");
      const platform::Rect pane = Utility::IniGetRect("matchwnd", "matchwndrc", config);
      inside(own, pane, "the match pane");
      EXPECT_GE(pane.Width(), 230) << "the match pane's lines run to x 230";
      const platform::Rect list = Utility::IniGetRect("playerlist", "listrect", config);
      EXPECT_GE(list.Width(), 220) << "the player list takes the panel's width";

      for (const char* root : {"resource/", "res/"}) {
        SCOPED_TRACE(root);
        const std::string skin = Generated(root);
        const auto shop =
            Utility::LoadImageFile(skin + (layout.small ? "shop/bkg_small.png" : "shop/bkg.png"));
        ASSERT_NE(shop, nullptr);
        const int width = shop->Width() + 1, height = shop->Height() + 1;
        const platform::Rect centred = platform::Rect::FromXYWH(
            (frame.Width() - width) / 2, (frame.Height() - height) / 2, width, height);
        inside(frame, centred, "the shop");
        EXPECT_FALSE(centred.Intersects(barRect)) << "the bar leaves the shop free";
        const platform::Point origin = centred.TopLeft();
        auto clear = [&](platform::Rect r, const std::string& what) {
          r = r.Translated(origin);
          inside(centred, r, what);
          EXPECT_FALSE(r.Intersects(chat)) << what << " under the chat panel";
          EXPECT_FALSE(r.Intersects(barRect)) << what << " under the bar";
        };
        for (const ShopButton& b : kShopButtons)
          clear(button(skin, b.picture, layout.small ? b.small : b.big), b.picture);
        const auto card = Utility::LoadImageFile(skin + "shop/goodsbkg.png");
        const auto buy = Utility::LoadImageFile(skin + "shop/btn_buy.png");
        ASSERT_TRUE(card && buy);
        // A full page of goods: every column and row of cards.
        const int perPage = layout.small ? 4 : 10;
        const std::vector<ShopGoodsCard> cards =
            LayoutShopCards(std::vector<GoodsInfo>(size_t(perPage)), perPage, layout.small,
                            {card->Width() / 2, card->Height()}, {buy->Width() / 4, buy->Height()});
        ASSERT_EQ(cards.size(), size_t(perPage));
        for (size_t i = 0; i < cards.size(); ++i) {
          const platform::Rect& c = cards[i].rect;
          const std::string n = std::to_string(i);
          clear(c, "card " + n);
          clear(cards[i].buy, "buy button " + n);
          clear({c.left + 24, c.top + 166, c.left + 84, c.top + 209}, "labels " + n);
          // The prices are drawn left-aligned from x 73 and end inside their card (the
          // shop's own test measures the widest), which clear() checks whole.
          clear({c.left + 73, c.top + 166, std::min(c.left + 164, c.right), c.top + 209},
                "prices " + n);
        }
      }
    }
}

// The player list draws a row only with one text per column, and an update replaces the
// texts as they come: each layout needs exactly one width per text of its rows, and the
// widths fit the list beside its scroll bar.
TEST(GameSkinTest, ThePlayerListHasAColumnForEveryTextOfItsRows) {
  for (const char* key : {"tablesample", "zelpo"})
    for (const char* file : {"config.ini", "config_big.ini"}) {
      SCOPED_TRACE(std::string(key) + " " + file);
      const std::string config = Generated(std::string("games/") + key + "/dlg/" + file);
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

// The game window is centred on the main window (and sized to its picture + 1): each
// layout's picture makes it the main window's size, so that it covers the lobby whole, no
// header above it and no room tiles below.
TEST(GameSkinTest, TheGameWindowIsTheMainWindowsSize) {
  const struct {
    const char* background;
    platform::Size screen;
  } layouts[] = {{"bkg.png", {1366, 768}}, {"bkg_big.png", {1280, 1024}}};
  for (const char* key : {"tablesample", "zelpo"})
    for (const auto& layout : layouts) {
      SCOPED_TRACE(std::string(key) + " " + layout.background);
      const auto window = Utility::LoadImageFile(
          Generated(std::string("games/") + key + "/dlg/" + layout.background));
      ASSERT_NE(window, nullptr);
      const MainWindowLayout main = ChooseMainWindowLayout(layout.screen);
      EXPECT_EQ(window->Width() + 1, main.width);
      EXPECT_EQ(window->Height() + 1, main.height);
    }
}

}  // namespace
}  // namespace lobby
