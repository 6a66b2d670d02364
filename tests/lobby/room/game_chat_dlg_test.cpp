// The in-game chat panel: the tabs a room type opens with, what each tab shows (the match
// pane with its lines, colours and fonts among them), the movable setting, its skin (opacity, the
// chat's scroll bars, the list's icons) and the player list's notices passed on to the game window.
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/skin_scroll_bar.h"
#include "lobby/core/open_link.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/game_chat_dlg.h"
#include "platform/color_channels.h"
#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/support/dated_files.h"
#include "utility/text/text_format.h"

namespace lobby::game {
namespace {

// Plays the game window for the panel. It keeps the l parameter of each player list notice, the
// only part the notice test compares, and answers 0 to everything.
class GameWindow : public platform::Window {
 public:
  std::vector<platform::LParam> notices;
  platform::LResult OnMessage(uint32_t id, platform::WParam, platform::LParam l) override {
    if (id == controls::WM_PLAYERLIST_NOTIFY)
      notices.push_back(l);
    return 0;
  }
};

// Prepares the tab pictures, one chat face and a parent window. It leaves out config.ini, so a
// test that uses this folder calls WriteConfig before it builds a panel.
class GameChatDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_.Path() + "/";
    platform::Surface tab(160, 20);
    tab.Fill(0xFF808080);
    for (const char* name :
         {"btn_chat.png", "btn_playerlist.png", "btn_match.png", "btn_rank.png", "btn_info.png"})
      ASSERT_TRUE(platform::WritePngFile(folder_ + name, tab));
    // The lobby's faces: code "[:1]" is a two-frame picture.
    images_ = folder_ + "image/";
    ASSERT_TRUE(platform::MakeDirectory(images_) && platform::MakeDirectory(images_ + "gif"));
    // The second frame is filled red so that the two frames differ.
    std::vector<platform::GifFrame> frames(2, platform::GifFrame{platform::Surface(22, 22), 100});
    frames[1].pixels.Fill(0xFFFF0000);
    ASSERT_TRUE(platform::WriteGifFile(images_ + "gif/1.gif", frames));
    // Only key0 is listed, so "[:1]" is a known face and a code such as "[:9]" is not.
    ASSERT_TRUE(
        platform::WriteWholeFile(images_ + "gif/config.ini", "[config]\nnum=1\nkey0=[:1],1.gif\n"));
    platform::Window::CreateParams params;
    params.className = "GameDlg";
    params.rect = {0, 0, 800, 600};
    ASSERT_TRUE(game_.Create(params));
  }
  // Writes the skin's config.ini with the given canmove. matchSection is appended after the last
  // section, [matchwnd], so its lines become keys of that section and each has to end with a line
  // break. The chat and match tabs share the point 5,5, and the list and rank tabs share 50,5,
  // because a room type shows one row or the other.
  void WriteConfig(int canMove, const std::string& matchSection = "") {
    ASSERT_TRUE(platform::WriteWholeFile(
        folder_ + "config.ini",
        "[chatdlg]\nbtnchatpt=5,5\nbtnlistpt=50,5\nbtnmatchpt=5,5\nbtnrankpt=50,5\n"
        "btninfopt=95,5\ncanmove=" +
            std::to_string(canMove) +
            "\n[playerlist]\nlistrect=5,30,200,300\nitemwidth=30,40,80,50\n"
            "[richedit]\nricheditrc=5,30,200,300\n[matchwnd]\nmatchwndrc=5,30,240,100\n" +
            matchSection));
  }
  testsupport::ScratchFolder scratch_{"chatdlg"};
  std::string folder_, images_;
  GameWindow game_;
};

// Compares a table room (type 1) with a match room (type 0) built from the same skin, then follows
// the table room through its two tabs and its chat text.
TEST_F(GameChatDlgTest, ARoomTypeOpensItsTabsAndEachTabItsPane) {
  WriteConfig(2);
  CGameChatDlg table;
  ASSERT_TRUE(table.Init(&game_, folder_, 1, false, images_));
  // The skin says canmove=2 here, and that does not make the panel movable.
  EXPECT_FALSE(table.IsMovable());
  struct Visible {
    int id;
    bool table, match;
  };
  CGameChatDlg match;
  ASSERT_TRUE(match.Init(&game_, folder_, 0, false, images_));
  const Visible tabs[] = {{kTabChat, true, false},
                          {kTabPlayers, true, false},
                          {kTabMatch, false, true},
                          {kTabRank, false, true},
                          {kTabInfo, false, true}};
  for (const Visible& v : tabs) {
    EXPECT_EQ(table.Tabs()->IsBtnVisible(v.id), v.table) << v.id;
    EXPECT_EQ(match.Tabs()->IsBtnVisible(v.id), v.match) << v.id;
  }
  // State 3 marks the chosen tab. After a switch the tab that was left goes back to 0, as the
  // checks on kTabChat below show.
  EXPECT_EQ(table.Tabs()->GetBtnState(kTabChat), 3);
  EXPECT_EQ(match.Tabs()->GetBtnState(kTabMatch), 3);
  table.Show(platform::ShowMode::kShowNoActivate);
  ASSERT_NE(table.ChatText(), nullptr);
  ASSERT_NE(table.PlayerList(), nullptr);
  EXPECT_TRUE(table.ChatText()->IsVisible());
  EXPECT_FALSE(table.PlayerList()->IsVisible());
  table.OnBtnClick(kTabPlayers);
  EXPECT_FALSE(table.ChatText()->IsVisible());
  EXPECT_TRUE(table.PlayerList()->IsVisible());
  EXPECT_EQ(table.Tabs()->GetBtnState(kTabChat), 0);
  EXPECT_EQ(table.Tabs()->GetBtnState(kTabPlayers), 3);
  table.OnBtnClick(kTabChat);
  EXPECT_TRUE(table.ChatText()->IsVisible());
  // Each message is a line of its own colour; a known face code becomes the face picture,
  // an unknown one stays text.
  table.ChatText()->AddMsg("[a]: hi[:1]", 0xE2D06F);
  table.ChatText()->AddMsg("[b]: yo[:9]", 0xFAFAFA);
  // The two readings differ only at the picture: GetTextWithFaces puts the code "[:1]" back, while
  // GetText drops it. The unknown "[:9]" is ordinary text and stays in both.
  EXPECT_EQ(table.ChatText()->GetTextWithFaces(), "[a]: hi[:1]\n[b]: yo[:9]\n");
  EXPECT_EQ(table.ChatText()->GetText(), "[a]: hi\n[b]: yo[:9]\n");
  int faces = 0;
  // Counts the picture pieces and checks the colour of text that starts with "[b]". rfind with
  // position 0 matches at the start only, so the test is for a prefix.
  for (const auto& piece : table.ChatText()->Pieces()) {
    faces += piece.picture ? 1 : 0;
    if (!piece.picture && piece.text.rfind("[b]", 0) == 0) {
      EXPECT_EQ(piece.color, 0xFAFAFAu);
    }
  }
  EXPECT_EQ(faces, 1);
  table.ChatText()->Clear();
  EXPECT_EQ(table.ChatText()->GetText(), "");
  // A clicked link goes to the lobby's one opener, which takes web links only.
  std::vector<std::string> opened;
  // SetUrlOpener hands back the opener it replaces. The new one records the address and reports
  // success without opening anything.
  UrlOpener before = SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const char* link : {"https://example.test/x", "file:///etc/passwd"})
    table.ChatText()->onLinkClicked(link);
  // The earlier opener has to be put back before the test ends, because the lambda refers to the
  // local list opened and would outlive it.
  SetUrlOpener(before);
  // The file link never reached the opener, so one address is left of the two clicked.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/x"});
}

// Builds a fresh panel for each room type while the scroll-bar bitmap is there, then one more
// after it is removed.
TEST_F(GameChatDlgTest, ThePanelIsSeeThroughWithSkinnedBarsAndTheListsIconsByRoomType) {
  WriteConfig(2);
  // The skin's scroll-bar bitmap: cells of 14 in a 210 x 42 picture.
  platform::Surface cells(210, 42);
  cells.Fill(0xFF336699);
  ASSERT_TRUE(platform::WritePngFile(folder_ + "scroll.bmp", cells));
  // The file holds PNG data under a .bmp name. Loading it here first shows that the picture is
  // readable, so a failed skin check further down points at the panel and not at the file.
  ASSERT_NE(Utility::LoadImageFile(folder_ + "scroll.bmp"), nullptr);
  // Only room type 0 takes the rise icon; types 1 and 2 share the common one.
  const struct {
    int roomType;
    const char* icon;
  } cases[] = {{0, "common/riseicon.png"}, {1, "common/icon.png"}, {2, "common/icon.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roomType);
    CGameChatDlg panel;
    ASSERT_TRUE(panel.Init(&game_, folder_, c.roomType, false, images_));
    EXPECT_EQ(panel.GetLayeredMode(), platform::LayeredMode::kConstantAlpha);
    // 225 of 255 is about 88 percent opaque.
    EXPECT_EQ(panel.LayeredAlpha(), 225);
    ASSERT_NE(panel.ChatText(), nullptr);
    // The bars are skinned when the panel first shows, not by its build.
    EXPECT_FALSE(controls::SkinSB_IsSkinned(panel.ChatText()));
    panel.Show(platform::ShowMode::kShowNoActivate);
    EXPECT_TRUE(controls::SkinSB_IsSkinned(panel.ChatText()));
    ASSERT_NE(panel.PlayerList(), nullptr);
    EXPECT_EQ(panel.PlayerList()->Skin().secondPicture, images_ + c.icon);
    EXPECT_EQ(panel.PlayerList()->Skin().vipPicture, images_ + "common/vip.png");
  }
  // Without the bitmap the chat keeps its plain bars.
  ASSERT_TRUE(platform::RemoveFile(folder_ + "scroll.bmp"));
  // This has to be a new panel: the bars are skinned at the first show, so one already shown would
  // not tell what happens without the bitmap.
  CGameChatDlg plain;
  ASSERT_TRUE(plain.Init(&game_, folder_, 1, false, images_));
  ASSERT_NE(plain.ChatText(), nullptr);
  plain.Show(platform::ShowMode::kShowNoActivate);
  EXPECT_FALSE(controls::SkinSB_IsSkinned(plain.ChatText()));
}

TEST_F(GameChatDlgTest, CanMoveOnlyWhenOneAndNoticesReachTheGameWindow) {
  WriteConfig(1);
  CGameChatDlg panel;
  ASSERT_TRUE(panel.Init(&game_, folder_, 2, false, images_));
  EXPECT_TRUE(panel.IsMovable());
  // SendMessage returns after the window has handled the message, so the notice can be checked
  // without pumping a queue. The value 4 has to arrive unchanged.
  platform::SendMessage(panel.Handle(), controls::WM_PLAYERLIST_NOTIFY, 0, 4);
  EXPECT_EQ(game_.notices, std::vector<platform::LParam>{4});
}

// The two configurations disagree on purpose: config.ini has canmove=2 and config_big.ini has
// canmove=1, so IsMovable tells which one was read.
TEST_F(GameChatDlgTest, TheBigLayoutTakesTheSkinsBigConfigurationWhenThereIsOne) {
  WriteConfig(2);
  ASSERT_TRUE(platform::WriteWholeFile(folder_ + "config_big.ini", "[chatdlg]\ncanmove=1\n"));
  struct Case {
    bool small, movable;
  };
  // With small false the big file is read and the panel moves. With small true the big file is
  // passed over, although it exists, and the panel stays fixed.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    CGameChatDlg panel;
    ASSERT_TRUE(panel.Init(&game_, folder_, 2, c.small, images_));
    EXPECT_EQ(panel.IsMovable(), c.movable) << c.small;
  }
}

// Walks one match room panel through its tabs. Visibility carries over from case to case, so the
// order of the table matters.
TEST_F(GameChatDlgTest, TheMatchRowSwitchesTheMatchPaneAndTheChatRowLeavesIt) {
  WriteConfig(2);
  CGameChatDlg match;
  ASSERT_TRUE(match.Init(&game_, folder_, 0, false, images_));
  CMatchWnd* pane = match.MatchPanel();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(match.Child(CMatchWnd::kId), pane);
  // The size comes from matchwndrc=5,30,240,100, whose last two numbers are width and height and
  // not a right and bottom edge.
  EXPECT_EQ(pane->GetSize(), (platform::Size{240, 100})) << "the skin's matchwndrc";
  match.Show(platform::ShowMode::kShowNoActivate);
  ASSERT_NE(match.ChatText(), nullptr);
  ASSERT_NE(match.PlayerList(), nullptr);
  struct Case {
    int tab;
    bool chat, players, pane;
  };
  // A match room opens on its match pane; the chat row leaves the pane as it was.
  const Case cases[] = {{0, false, false, true},          {kTabRank, false, true, false},
                        {kTabInfo, true, false, false},   {kTabMatch, false, false, true},
                        {kTabPlayers, false, true, true}, {kTabChat, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    if (c.tab != 0)
      match.OnBtnClick(c.tab);
    EXPECT_EQ(match.ChatText()->IsVisible(), c.chat);
    EXPECT_EQ(match.PlayerList()->IsVisible(), c.players);
    EXPECT_EQ(pane->IsVisible(), c.pane);
  }
  // A table room has the pane too, hidden: its tabs never show it.
  CGameChatDlg table;
  ASSERT_TRUE(table.Init(&game_, folder_, 2, false, images_));
  table.Show(platform::ShowMode::kShowNoActivate);
  ASSERT_NE(table.MatchPanel(), nullptr);
  // The check comes after Show, so the pane is hidden by its own state and not merely because its
  // parent has not been shown.
  EXPECT_FALSE(table.MatchPanel()->IsVisible());
}

// The pane as the chat panel paints it.
class PaintedMatchWnd : public CMatchWnd {
 public:
  // Runs the pane's own OnPaint into a surface of the pane's current size, so the pixels can be
  // read without showing the window. The pane needs its size from Move before this is called.
  platform::Surface Paint() {
    platform::Surface surface(GetSize().width, GetSize().height);
    platform::DeviceContext dc(surface);
    OnPaint(dc);
    return surface;
  }
};

// Checks the pane in three steps: what Init reads from the skin, what the setters store, and which
// line areas carry ink once it is painted.
TEST_F(GameChatDlgTest, TheMatchPaneTakesItsSkinAndDrawsOnlyTheLinesThatHaveText) {
  struct Case {
    const char* section;
    platform::ColorRef background, title, text;
    bool fonts;
  };
  // The first case sets every key. In the second the background has two numbers where three are
  // needed and the title font has only a name, so both are dropped whole and not filled in from
  // the part that is there.
  const Case cases[] = {
      {"bkgcolor=10,20,30\ntitlefont=微软雅黑,18,1\ntitlecolor=200,0,0\n"
       "textfont=微软雅黑,16,0\ntextcolor=0,0,200\n",
       platform::MakeRgb(10, 20, 30), platform::MakeRgb(200, 0, 0), platform::MakeRgb(0, 0, 200),
       true},
      // Missing or malformed keys: black, and the device context's font.
      {"bkgcolor=10,20\ntitlefont=微软雅黑\n", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    WriteConfig(2, c.section);
    PaintedMatchWnd pane;
    ASSERT_TRUE(pane.Create(&game_));
    EXPECT_FALSE(pane.IsShown());
    // The pane reads its own section from the folder, so WriteConfig has to run first with this
    // case's keys.
    pane.Init(folder_);
    pane.Move({0, 0, 240, 100});
    EXPECT_EQ(pane.BackgroundColor(), c.background);
    // Both cases expect the same four areas, each 20 high, because the skin keys do not move the
    // lines.
    const platform::Rect rects[] = {
        {15, 8, 230, 28}, {15, 30, 230, 50}, {15, 50, 230, 70}, {15, 70, 230, 90}};
    for (int line = 0; line < CMatchWnd::kLineCount; ++line) {
      const controls::EditPrompt& l = pane.LineAt(CMatchWnd::Line(line));
      EXPECT_TRUE(l.text.empty());
      EXPECT_EQ(l.rect, rects[line]);
      EXPECT_EQ(l.format, line == 0 ? platform::kTextCenter : platform::kTextLeft);
      EXPECT_EQ(l.color, line == 0 ? c.title : c.text);
      // An empty font means that the line is drawn with whatever font the device context has.
      EXPECT_EQ(bool(l.font), c.fonts);
    }
    // Only the first and third lines get text. The second and fourth stay empty, so the painting
    // can be checked for both kinds.
    pane.SetTitle("第1轮");
    pane.SetThirdLine("排名 1/3");
    EXPECT_EQ(pane.LineAt(CMatchWnd::kTitleLine).text, "第1轮");
    EXPECT_EQ(pane.LineAt(CMatchWnd::kThirdLine).text, "排名 1/3");
    const platform::Surface painted = pane.Paint();
    // The point 2,2 lies left of and above every line area, which start at x 15 and y 8, so it
    // shows pure background. The mask removes alpha from the comparison.
    const uint32_t ground = painted.PixelAt(2, 2) & 0xFFFFFF;
    // The background is split into its channels and packed again with alpha 0, because a ColorRef
    // and a surface pixel need not keep the channels in the same order.
    EXPECT_EQ(ground,
              platform::Argb(0, platform::RedOf(c.background), platform::GreenOf(c.background),
                             platform::BlueOf(c.background)));
    // Counts the pixels of an area that differ from the background. Right and bottom are left out,
    // so areas that touch, such as the ones meeting at y 50, share no pixel.
    auto inked = [&](const platform::Rect& r) {
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          n += (painted.PixelAt(x, y) & 0xFFFFFF) != ground;
      return n;
    };
    // Black on black leaves no mark.
    EXPECT_EQ(inked(rects[0]) > 0, c.title != c.background) << "the title";
    EXPECT_EQ(inked(rects[1]), 0) << "an empty line draws nothing";
    EXPECT_EQ(inked(rects[2]) > 0, c.text != c.background) << "the third line";
    EXPECT_EQ(inked(rects[3]), 0);
  }
}

// With the shipped game skin, a row of the game's player list keeps drawing its nickname
// after an update replaces its texts (the gold of a player at the table changing), in
// table rooms and in match rooms.
TEST_F(GameChatDlgTest, TheShippedSkinsRowsStillShowTheirNamesAfterAnUpdate) {
  // This test reads the skin and pictures from the program's output folder and not from the
  // scratch folder, so those files have to be in place when it runs.
  const std::string skin = (lobby_test::BinFolder() / "games/tablesample/dlg/").string();
  const std::string images = (lobby_test::BinFolder() / "resource/").string();
  struct Case {
    int32_t roomType;
    int playersTab;
    size_t nameColumn;
  };
  // A match room reaches the list through its rank tab and has the nickname one column further
  // right, at index 3 and not 2.
  for (const Case& c : {Case{2, kTabPlayers, 2}, Case{0, kTabRank, 3}}) {
    SCOPED_TRACE(c.roomType);
    CGameChatDlg panel;
    ASSERT_TRUE(panel.Init(&game_, skin, c.roomType, true, images));
    panel.Show(platform::ShowMode::kShowNoActivate);
    // The list has to be the visible pane, since its pixels are read from the panel's surface
    // below.
    panel.OnBtnClick(c.playersTab);
    controls::CPlayerListWnd* list = panel.PlayerList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsVisible());
    UserInfo player;
    player.areaId = 1;
    player.userId = 10001;
    // Eight wide letters leave plenty of ink to count. snprintf keeps the text within the fixed
    // nickname field and ends it with a null.
    std::snprintf(player.nickname, sizeof player.nickname, "%s", "WWWWWWWW");
    player.value[UserInfo::kGold] = 100;
    const controls::PlayerKey key = controls::MakePlayerKey(player.areaId, player.userId);
    list->AddPlayer(key, PlayerRowValue(player, c.roomType), true,
                    PlayerRowTexts(player, c.roomType));
    player.value[UserInfo::kGold] = 2500;
    // The same key is used again, so the row stays and only its texts are replaced, with the gold
    // going from 100 to 2500.
    list->UpdatePlayer(key, true, PlayerRowTexts(player, c.roomType));
    EXPECT_EQ(list->GetTexts(key), PlayerRowTexts(player, c.roomType));
    // Paints at once, so the surface read below already holds the updated row.
    panel.UpdateNow();

    // The nickname's column, from the skin's widths.
    const std::vector<std::string> widths = SplitString(list->Skin().columnWidths, ',');
    ASSERT_GT(widths.size(), c.nameColumn);
    // The column starts after the widths of those before it. With widths 30,40,80,50 and column 2,
    // left is 70 and right is 150.
    int left = 0;
    for (size_t i = 0; i < c.nameColumn; ++i)
      left += std::atoi(widths[i].c_str());
    const int right = left + std::atoi(widths[c.nameColumn].c_str());
    // The row's own pixels that are not its fill (taken at the list's right edge).
    const platform::Rect at = list->RectInParent();
    // The row is found by asking HitTest about every line of the list, so the test needs to know
    // neither the header's height nor the row's.
    int drawn = 0, rowLines = 0;
    for (int y = 0; y < at.Height(); ++y) {
      if (list->HitTest({left + 1, y}) != key)
        continue;
      ++rowLines;
      // The fill is sampled again on each line, 2 pixels in from the right edge, so a background
      // that changes from top to bottom is not counted as text. HitTest takes list positions,
      // while the surface needs the list's offset added.
      const uint32_t fill = panel.GetSurface().PixelAt(at.left + at.Width() - 2, at.top + y);
      for (int x = left; x < right; ++x)
        drawn += panel.GetSurface().PixelAt(at.left + x, at.top + y) != fill ? 1 : 0;
    }
    // Without this check a row that was never laid out would look the same as a nickname that was
    // not drawn.
    EXPECT_GT(rowLines, 0) << "the row is laid out";
    // Asking for more than 20 pixels keeps a few stray ones, such as a border, from passing as a
    // name.
    EXPECT_GT(drawn, 20) << "the nickname is drawn";
  }
}

}  // namespace
}  // namespace lobby::game
