// The game window: a load failure shown to the player, the bar's commands (chat sent or
// refused, the panel opened and closed), the pop-ups following the window, a chosen prop
// used on its target, the leave request (a match's through its leave confirmation) and a
// screenshot noted in the chat.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lobby/account/bank_view.h"
#include "lobby/core/caches.h"
#include "lobby/room/game_dlg.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

class Lobby : public GameLobbyPort {
 public:
  RoomInfo room;
  UserInfo me;
  std::vector<std::string> calls;
  const RoomInfo* CurrentRoom(int32_t) override { return &room; }
  void EndWaitScreen() override {}
  void RequestGameLoaded(int32_t) override {}
  void RequestTableOper(int32_t) override {}
  void RequestGameMsg(int32_t, int32_t, const void*) override {}
  void RequestSitDown(int32_t, int32_t table, int32_t seat) override {
    calls.push_back("sit " + std::to_string(table) + " " + std::to_string(seat));
  }
  void PostRoomState(int32_t, int32_t state) override {
    calls.push_back("state " + std::to_string(state));
  }
  void RequestBuyItem(int32_t, int32_t) override {}
  void NotifyLobbyRoom(int32_t) override {}
  void RequestChatMsg(int32_t, int32_t kind, int32_t, const std::string& text) override {
    calls.push_back("chat " + std::to_string(kind) + " " + text);
  }
  void RequestRoomUseProp(int32_t, int32_t prop, int32_t low, int32_t high) override {
    calls.push_back("prop " + std::to_string(prop) + " " + std::to_string(low) + " " +
                    std::to_string(high));
  }
  void AskLeave(int32_t, int32_t kind, const std::string& text) override {
    calls.push_back("ask " + std::to_string(kind) + " " + text);
  }
  void ShowNotice(const std::string& text) override { calls.push_back("notice " + text); }
  UserInfo LocalPlayer(int32_t) override { return me; }
  bool small = false;
  bool SmallLayout() override { return small; }
  bool PlaySoundFile(const std::string&) override { return false; }
  bool PlaySoundGroup(int32_t, const std::list<std::string>&) override { return false; }
  bool FreeSoundGroup(int32_t groupId) override {
    calls.push_back("free sounds " + std::to_string(groupId));
    return true;
  }
  std::optional<int32_t> BagPropCount(int32_t) override { return std::nullopt; }
  ISettingsHost* SettingsHost() override { return nullptr; }
  IGameBankHost* BankHost() override { return nullptr; }
};

class GameDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    skin_ = scratch_.Path() + "/dlg/";
    ASSERT_TRUE(platform::MakeDirectory(skin_));
    platform::Surface picture(120, 20);
    picture.Fill(0xFF808080);
    for (const char* name : {"btn_cls.png", "btn_min.png", "btn_cut.png", "btn_set.png",
                             "editbkg.png", "btn_send.png", "btn_chat.png", "btn_open.png",
                             "btn_close.png", "btn_matchcls.png", "btn_ok.png", "btn_cancel.png"})
      ASSERT_TRUE(platform::WritePngFile(skin_ + name, picture));
    ASSERT_TRUE(platform::WriteWholeFile(
        skin_ + "config.ini",
        "[config]\nbtnclspt=900,5\nbtncutpt=800,5\ngamewndrc=0,30,800,600\n"
        "[btndlg]\nbtndlgpt=10,650\nbtnsendpt=250,10\neditrc=4,4,196,20\n"
        "[chatdlg]\nchatdlgpt=810,40\ncanmove=1\n"));
    lobby_.room.roomid = 5;
    lobby_.room.roomtype = 2;
    lobby_.room.gamename = "样例";
    lobby_.me.gameInfo.value[1] = 100000;  // well past level 10
    ASSERT_TRUE(dlg_.Init(skin_, 2, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
  }
  testsupport::ScratchFolder scratch_{"gamedlg"};
  std::string skin_;
  Lobby lobby_;
  CGameDlg dlg_{5, lobby_};
};

TEST_F(GameDlgTest, AModuleThatDoesNotLoadIsShownAndTheWindowStaysUsable) {
  EXPECT_EQ(dlg_.LoadGame(lobby_.room, nullptr, 1), GameLoad::kNoModule);
  EXPECT_EQ(lobby_.calls, std::vector<std::string>{"notice 游戏加载失败！"});
  EXPECT_EQ(dlg_.Game().Game(), nullptr);
  dlg_.Bar().Edit()->SetText("hello");
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarSend, 0);
  EXPECT_EQ(lobby_.calls.back(), "chat 6 hello");
  EXPECT_EQ(dlg_.Bar().Edit()->GetText(), "");
}

TEST_F(GameDlgTest, TheBarsChatAndPanelCommands) {
  dlg_.Bar().Edit()->SetText(std::string(126, 'x'));
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarSend, 0);
  EXPECT_EQ(lobby_.calls, std::vector<std::string>{"notice 内容不能超过125个字符"});
  EXPECT_EQ(dlg_.Bar().Edit()->GetText(), std::string(126, 'x'));
  dlg_.Show(platform::ShowMode::kShow);
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarOpenChat, 0);
  EXPECT_TRUE(dlg_.Panel().IsVisible());
  EXPECT_EQ(dlg_.Panel().ChatText()->GetText(), "本窗口可拖拽移动哦\n");
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarClear, 0);
  EXPECT_EQ(dlg_.Panel().ChatText()->GetText(), "");
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarCloseChat, 0);
  EXPECT_FALSE(dlg_.Panel().IsVisible());
  // The module's ShowChatDlg with an unknown tab shows the panel and keeps its tab.
  dlg_.ShowChatDlg(true, 7);
  EXPECT_TRUE(dlg_.Panel().IsVisible());
  EXPECT_TRUE(dlg_.Bar().Buttons()->IsBtnVisible(kBarCloseChat));
  EXPECT_EQ(dlg_.Panel().Tabs()->GetBtnState(kTabChat), 3);
}

// The minimise button takes the window off the screen without hiding it for good: it no
// longer counts as shown, and showing it again restores it.
TEST_F(GameDlgTest, TheMinimiseButtonMinimisesAndTheWindowComesBack) {
  dlg_.Show(platform::ShowMode::kShow);
  ASSERT_TRUE(dlg_.IsGameWindowVisible());
  dlg_.OnBtnClick(kGameMinimise);
  EXPECT_TRUE(dlg_.IsMinimized());
  EXPECT_TRUE(dlg_.IsShown());
  EXPECT_FALSE(dlg_.IsGameWindowVisible());
  dlg_.ShowGameWindow();
  EXPECT_FALSE(dlg_.IsMinimized());
  EXPECT_TRUE(dlg_.IsGameWindowVisible());
}

TEST_F(GameDlgTest, ThePopupsFollowTheWindowAndHideWithIt) {
  dlg_.Show(platform::ShowMode::kShow);
  dlg_.Move(platform::Rect::FromXYWH(200, 100, 1024, 738));
  EXPECT_EQ(dlg_.Bar().WindowRect().left, 210);
  EXPECT_EQ(dlg_.Bar().WindowRect().top, 750);
  EXPECT_EQ(dlg_.Panel().WindowRect().left, 1010);
  EXPECT_EQ(dlg_.Panel().WindowRect().top, 140);
  dlg_.ShowBtnDlg(true);
  EXPECT_TRUE(dlg_.Bar().IsVisible());
  dlg_.ShowGameDlg(false);
  EXPECT_FALSE(dlg_.Bar().IsVisible());
}

// Outside the small layout a skin with "config_big.ini" gives the window "bkg_big.png" and
// that file's settings; in the small layout, or without it, "config.ini" and "bkg.png".
TEST_F(GameDlgTest, TheBigLayoutTakesTheSkinsBigVariantWhenThereIsOne) {
  platform::Surface picture(300, 200), big(400, 250);
  ASSERT_TRUE(platform::WritePngFile(skin_ + "bkg.png", picture));
  ASSERT_TRUE(platform::WritePngFile(skin_ + "bkg_big.png", big));
  struct Case {
    bool hasBig, small;
    int width, barLeft;
  };
  const Case cases[] = {{true, false, 401, 30}, {true, true, 301, 10}, {false, false, 301, 10}};
  for (const Case& c : cases) {
    if (c.hasBig)
      ASSERT_TRUE(
          platform::WriteWholeFile(skin_ + "config_big.ini", "[btndlg]\nbtndlgpt=30,650\n"));
    else
      ASSERT_TRUE(platform::RemoveFile(skin_ + "config_big.ini"));
    lobby_.small = c.small;
    CGameDlg dlg{6, lobby_};
    ASSERT_TRUE(dlg.Init(skin_, 2, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
    EXPECT_EQ(dlg.WindowRect().Width(), c.width) << c.hasBig << c.small;
    dlg.Show(platform::ShowMode::kShow);
    dlg.Move(platform::Rect::FromXYWH(200, 100, c.width, 200));
    EXPECT_EQ(dlg.Bar().WindowRect().left, 200 + c.barLeft) << c.hasBig << c.small;
  }
}

TEST_F(GameDlgTest, ChosenPropsLeavingAndScreenshots) {
  dlg_.LoadGame(lobby_.room, nullptr, 1);  // takes the game's name, reports no module
  lobby_.calls.clear();
  platform::SendMessage(dlg_.Handle(), WM_GAME_USEPROP, 7, PackPropTargets(11, 22));
  platform::SendMessage(dlg_.Handle(), WM_GAME_USEPROP, 4, PackPropTargets(11, 22));
  dlg_.OnBtnClick(kGameClose);
  lobby_.me.gameInfo.value[PlayerGameInfo::kState] = 4;  // playing
  dlg_.OnBtnClick(kGameClose);
  lobby_.room.roomtype = 1;
  lobby_.me.gameInfo.value[PlayerGameInfo::kState] = 1;
  dlg_.OnBtnClick(kGameClose);
  EXPECT_EQ(lobby_.calls,
            (std::vector<std::string>{"prop 7 11 22", "prop 4 0 0", "sit -1 -1",
                                      "ask 2 您正在游戏，确定离开？\n离开游戏可能承担较多损失",
                                      "state 2"}));
  dlg_.Show(platform::ShowMode::kShow);
  platform::MessageQueue::Current().PumpPending();
  dlg_.OnBtnClick(kGameScreenshot);
  const std::string line = dlg_.Panel().ChatText()->GetText();
  const std::string prefix = "截图已保存为:\n";  // the "\r" starts a line
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  ASSERT_EQ(line.back(), '\n');
  const std::string path = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  EXPECT_EQ(path.rfind(scratch_.Path() + "/shots/样例/", 0), 0u) << path;
  EXPECT_TRUE(platform::IsRegularFile(path));
}

// Closing a match's game window: a match that is over is left at once; otherwise the
// leave-match confirmation asks, and only its OK (or Enter) leaves, with the room state of
// the match's status at that moment.
TEST_F(GameDlgTest, TheLeaveMatchConfirmationLeavesOnlyOnOk) {
  platform::Surface background(300, 160);
  background.Fill(0xFF406080);
  ASSERT_TRUE(platform::WritePngFile(skin_ + "outmatch.png", background));
  enum Press { kNone, kEnter, kEscape };
  struct Case {
    int32_t status;
    int button;  // pressed on the confirmation; 0 for a key
    Press key;
    std::vector<std::string> calls;
  } cases[] = {
      {3, 0, kNone, {"state 1"}},           {1, kOutMatchOk, kNone, {"state 9"}},
      {2, kOutMatchOk, kNone, {"state 3"}}, {0, kOutMatchOk, kNone, {"state 1"}},
      {1, 0, kEnter, {"state 9"}},          {1, kOutMatchCancel, kNone, {}},
      {2, kOutMatchClose, kNone, {}},       {1, 0, kEscape, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << c.button << " " << c.key);
    lobby_.room.roomtype = 0;
    lobby_.room.status = c.status;
    lobby_.calls.clear();
    CGameDlg dlg{5, lobby_};
    ASSERT_TRUE(dlg.Init(skin_, 0, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
    dlg.Show(platform::ShowMode::kShow);
    dlg.OnBtnClick(kGameClose);
    COutMatchDlg& confirm = dlg.OutMatch();
    EXPECT_EQ(confirm.RoomId(), 5);
    if (c.status == 3) {
      EXPECT_FALSE(confirm.IsShown());
      EXPECT_EQ(lobby_.calls, c.calls);
      continue;
    }
    ASSERT_TRUE(confirm.IsShown());
    EXPECT_TRUE(lobby_.calls.empty());
    EXPECT_EQ(confirm.WindowRect().Width(), 301);
    EXPECT_EQ(confirm.WindowRect().Height(), 161);
    // Centred on the game window.
    const platform::Rect outer = dlg.WindowRect(), inner = confirm.WindowRect();
    EXPECT_LE(std::abs((outer.left + outer.right) - (inner.left + inner.right)), 2);
    if (c.button) {
      confirm.OnBtnClick(c.button);
    } else {
      confirm.Activate();
      confirm.SetFocus();
      platform::Input::KeyDown(c.key == kEnter ? platform::kKeyEnter : platform::kKeyEscape);
      platform::MessageQueue::Current().PumpPending();
    }
    EXPECT_FALSE(confirm.IsShown());
    EXPECT_EQ(lobby_.calls, c.calls);
  }
}

TEST_F(GameDlgTest, TheRoomsSoundsAreReleasedWithItsWindow) {
  // Built or not, a window that goes releases its own room's sound group, once.
  for (const bool built : {true, false}) {
    SCOPED_TRACE(built ? "built" : "not built");
    lobby_.calls.clear();
    {
      CGameDlg other(9, lobby_);
      if (built) {
        ASSERT_TRUE(other.Init(skin_, 1, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
      }
      EXPECT_TRUE(lobby_.calls.empty()) << "nothing released while it lives";
    }
    EXPECT_EQ(lobby_.calls, std::vector<std::string>{"free sounds 9"});
  }
}

}  // namespace
}  // namespace lobby::game
