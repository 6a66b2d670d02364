// The in-game chat panel: the tabs a room type opens with, what each tab shows, the
// movable setting, and the player list's notices passed on to the game window.
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "lobby/core/open_link.h"
#include "lobby/room/game_chat_dlg.h"
#include "platform/files.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/message_queue.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

class GameWindow : public platform::Window {
 public:
  std::vector<platform::LParam> notices;
  platform::LResult OnMessage(uint32_t id, platform::WParam, platform::LParam l) override {
    if (id == controls::WM_PLAYERLIST_NOTIFY)
      notices.push_back(l);
    return 0;
  }
};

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
    std::vector<platform::GifFrame> frames(2, platform::GifFrame{platform::Surface(22, 22), 100});
    frames[1].pixels.Fill(0xFFFF0000);
    ASSERT_TRUE(platform::WriteGifFile(images_ + "gif/1.gif", frames));
    ASSERT_TRUE(
        platform::WriteWholeFile(images_ + "gif/config.ini", "[config]\nnum=1\nkey0=[:1],1.gif\n"));
    platform::Window::CreateParams params;
    params.className = "GameDlg";
    params.rect = {0, 0, 800, 600};
    ASSERT_TRUE(game_.Create(params));
  }
  void WriteConfig(int canMove) {
    ASSERT_TRUE(platform::WriteWholeFile(
        folder_ + "config.ini",
        "[chatdlg]\nbtnchatpt=5,5\nbtnlistpt=50,5\nbtnmatchpt=5,5\nbtnrankpt=50,5\n"
        "btninfopt=95,5\ncanmove=" +
            std::to_string(canMove) +
            "\n[playerlist]\nlistrect=5,30,200,300\nitemwidth=30,40,80,50\n"
            "[richedit]\nricheditrc=5,30,200,300\n"));
  }
  testsupport::ScratchFolder scratch_{"chatdlg"};
  std::string folder_, images_;
  GameWindow game_;
};

TEST_F(GameChatDlgTest, ARoomTypeOpensItsTabsAndEachTabItsPane) {
  WriteConfig(2);
  CGameChatDlg table;
  ASSERT_TRUE(table.Init(&game_, folder_, 1, false, images_));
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
  EXPECT_EQ(table.ChatText()->GetTextWithFaces(), "[a]: hi[:1]\n[b]: yo[:9]\n");
  EXPECT_EQ(table.ChatText()->GetText(), "[a]: hi\n[b]: yo[:9]\n");
  int faces = 0;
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
  UrlOpener before = SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const char* link : {"https://example.test/x", "file:///etc/passwd"})
    table.ChatText()->onLinkClicked(link);
  SetUrlOpener(before);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/x"});
}

TEST_F(GameChatDlgTest, CanMoveOnlyWhenOneAndNoticesReachTheGameWindow) {
  WriteConfig(1);
  CGameChatDlg panel;
  ASSERT_TRUE(panel.Init(&game_, folder_, 2, false, images_));
  EXPECT_TRUE(panel.IsMovable());
  platform::SendMessage(panel.Handle(), controls::WM_PLAYERLIST_NOTIFY, 0, 4);
  EXPECT_EQ(game_.notices, std::vector<platform::LParam>{4});
}

TEST_F(GameChatDlgTest, TheBigLayoutTakesTheSkinsBigConfigurationWhenThereIsOne) {
  WriteConfig(2);
  ASSERT_TRUE(platform::WriteWholeFile(folder_ + "config_big.ini", "[chatdlg]\ncanmove=1\n"));
  struct Case {
    bool small, movable;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    CGameChatDlg panel;
    ASSERT_TRUE(panel.Init(&game_, folder_, 2, c.small, images_));
    EXPECT_EQ(panel.IsMovable(), c.movable) << c.small;
  }
}

}  // namespace
}  // namespace lobby::game
