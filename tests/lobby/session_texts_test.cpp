// The main window's own texts, chat colours and pictures, and the shielded words, as the
// window opens.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "lobby/core/caches.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "platform/encoding.h"

namespace lobby {
namespace {

class SessionTextsTest : public lobby_test::WindowTest {
 protected:
  void TearDown() override {
    dlg_.reset();
    WindowTest::TearDown();
  }
  void Open(const std::string& respath) {
    std::ofstream(scratch_.Program() + "config.ini") << "[main]\nwindowtext=测试中心\n";
    std::ofstream(scratch_.Program() + "set.lock") << "[lobby]\nrespath=" << respath << "\n";
    dlg_ = std::make_unique<CLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
  }
  std::unique_ptr<CLobbyDlg> dlg_;
};

TEST_F(SessionTextsTest, TextItemsTakeTheColoursOfTheSkin) {
  struct Case {
    const char* respath;
    platform::ColorRef title, id, online;
  } cases[] = {{"resource\\", 0xD9BE33, 0xFFFFFF, 0x000000},
               {"res\\", 0x0179B7, 0xFAFAFA, 0xE8DAB2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.respath);
    Open(c.respath);
    const MainWindowPaint& p = dlg_->PaintState();
    EXPECT_EQ(p.title.text, "测试中心");
    EXPECT_EQ(p.title.color, c.title);
    EXPECT_EQ(p.title.format, 2u);
    EXPECT_EQ(p.title.rect, (platform::Rect{918, 120, 1218, 137}));
    EXPECT_EQ(p.title.font, GetFont("微软雅黑,17,1"));
    EXPECT_EQ(p.id.color, c.id);
    EXPECT_EQ(p.id.rect, (platform::Rect{321, 47, 441, 65}));
    EXPECT_EQ(p.nickname.rect, (platform::Rect{140, 46, 260, 64}));
    EXPECT_EQ(p.ingots.rect, (platform::Rect{290, 78, 410, 96}));
    EXPECT_EQ(p.gold.rect, (platform::Rect{108, 78, 228, 96}));
    EXPECT_EQ(p.tickets.rect, (platform::Rect{108, 108, 228, 128}));
    EXPECT_EQ(p.online.rect, (platform::Rect{18, 140, 183, 160}));
    EXPECT_EQ(p.online.color, c.online);
    EXPECT_EQ(p.gold.font, GetFont("宋体,14,0"));
    EXPECT_TRUE(p.id.text.empty());
    dlg_.reset();
  }
}

TEST_F(SessionTextsTest, ChatColoursAndPictures) {
  ClearChatColors();
  Open("resource\\");
  struct Case {
    int32_t key;
    platform::ColorRef colour;
  } cases[] = {{0, 0xE2D06F}, {1, 0xE2D06F}, {2, 0x38386C},  {3, 0xE2D06F}, {4, 0xE2D06F},
               {5, 0xFAFAFA}, {8, 0xFAFAFA}, {11, 0xFAFAFA}, {9, 0xFFFFFF}, {12, 0xFFFFFF}};
  for (const Case& c : cases)
    EXPECT_EQ(GetChatColor(c.key), c.colour) << c.key;
  const MainWindowPaint& p = dlg_->PaintState();
  // Only the lobby shows the main window's pictures: none is decoded at the opening.
  EXPECT_EQ(p.avatarFrame.picture, nullptr);
  EXPECT_EQ(p.leftItemBackground, nullptr);
  EXPECT_EQ(p.vip.picture, nullptr);
  EXPECT_EQ(p.avatar.picture, nullptr);
  // Entered, the default skin has the avatar frame, the left item background, the VIP strip
  // and the first avatar.
  dlg_->LoadLobbyPictures();
  ASSERT_NE(p.avatar.picture, nullptr);
  EXPECT_EQ(p.avatar.picture, GetHeadImage(0));
  EXPECT_EQ(p.avatar.rect.TopLeft(), kAvatarAt);
  ASSERT_NE(p.avatarFrame.picture, nullptr);
  EXPECT_EQ(p.avatarFrame.rect.TopLeft(), kAvatarFrameAt);
  EXPECT_EQ(p.avatarFrame.rect.Width(), p.avatarFrame.picture->Width());
  EXPECT_NE(p.leftItemBackground, nullptr);
  ASSERT_NE(p.vip.picture, nullptr);
  EXPECT_EQ(p.vip.rect.Width(), p.vip.picture->Width() / 3);
}

// The base data may come before the lobby login's answer: entering the lobby then keeps the
// player's avatar, also one whose picture is missing, and shows the first avatar only while
// none is known.
TEST_F(SessionTextsTest, EnteringTheLobbyKeepsTheAvatarTheBaseDataSet) {
  // A head folder of the test's own, without head 7.
  const lobby_test::fs::path heads = scratch_.Root() / "prog" / "head";
  lobby_test::fs::remove(heads);
  lobby_test::fs::create_directory(heads);
  for (const char* name : {"0.png", "5.png"})
    lobby_test::fs::copy_file(lobby_test::BinFolder() / "head" / name, heads / name);
  struct Case {
    int head;   // -1: no base data before the entry; the heads are numbered mod 12
    int shown;  // -1: no avatar
  } cases[] = {{-1, 0}, {5, 5}, {7, -1}, {17, 5}, {24, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    Open("resource\\");
    FreeHeadImages();  // the numbers other tests read from the program's own folder
    if (c.head >= 0) {
      dlg_->Session().baseInfo.value[PlayerBaseInfo::kHead] = c.head;
      dlg_->RefreshPlayerLabels();
    }
    dlg_->LoadLobbyPictures();
    const PlacedPicture& avatar = dlg_->PaintState().avatar;
    if (c.shown < 0) {
      EXPECT_EQ(avatar.picture, nullptr);
      EXPECT_TRUE(avatar.rect.IsEmpty());
    } else {
      ASSERT_NE(avatar.picture, nullptr);
      EXPECT_EQ(avatar.picture, GetHeadImage(c.shown));
      EXPECT_EQ(avatar.rect.TopLeft(), kAvatarAt);
    }
    dlg_.reset();
  }
}

TEST_F(SessionTextsTest, ShieldedWordsAreReadAsUtf8) {
  struct Case {
    std::string list;            // GBK, as the file holds it
    std::string text, filtered;  // UTF-8
  } cases[] = {
      {"坏蛋,笨", "你是坏蛋吗笨", "你是***吗*"},
      {"a,,b", "a b c", "  c"},
      {"", "坏蛋", "坏蛋"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::ofstream(scratch_.Program() + "shieldingtext.sec") << "[config]\ntext=" << c.list << "\n";
    Open("resource\\");
    std::string text = platform::GbkToUtf8(c.text);
    dlg_->Core().store.FilterWords(text);
    EXPECT_EQ(text, platform::GbkToUtf8(c.filtered));
    dlg_.reset();
  }
}

}  // namespace
}  // namespace lobby
