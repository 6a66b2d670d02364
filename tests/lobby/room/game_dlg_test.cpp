// The game window: a load failure shown to the player, the bar's commands (chat sent or
// refused, the panel opened and closed), the pop-ups following the window, a chosen prop
// used on its target, the leave request (a match's through its leave confirmation) and a
// screenshot noted in the chat.
#include <gtest/gtest.h>

#include <cstdlib>

#include <map>

#include "controls/control_messages.h"
#include "controls/player_list_wnd.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/caches.h"
#include "lobby/core/ui_messages.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/game_player_menu.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/platform/gfx_test_icon.h"
#include "tests/platform/gfx_test_png.h"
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
  void RequestChatMsg(int32_t, int32_t kind, int32_t number, const std::string& text) override {
    // A quick phrase's number shows as "#n".
    calls.push_back("chat " + std::to_string(kind) + " " +
                    (number ? "#" + std::to_string(number) + " " : std::string()) + text);
  }
  void RequestRoomUseProp(int32_t, int32_t prop, int32_t low, int32_t high) override {
    calls.push_back("prop " + std::to_string(prop) + " " + std::to_string(low) + " " +
                    std::to_string(high));
  }
  void AskLeave(int32_t, int32_t kind, const std::string& text) override {
    calls.push_back("ask " + std::to_string(kind) + " " + text);
  }
  void ShowNotice(const std::string& text, int32_t face) override {
    calls.push_back("notice " + (face ? std::to_string(face) + " " : std::string()) + text);
  }
  UserInfo LocalPlayer(int32_t) override { return me; }
  std::map<int64_t, UserInfo> players;  // the others; the local player is `me` under kMe
  static constexpr int64_t kMe = (int64_t(1) << 32) | 10001;
  UserInfo RoomPlayer(int32_t, int64_t key) override {
    if (key == kMe)
      return me;
    const auto it = players.find(key);
    return it == players.end() ? UserInfo{} : it->second;
  }
  int64_t LocalKey() override { return kMe; }
  bool vipExpired = false;
  bool VipExpired() override { return vipExpired; }
  void RequestPlayerAct(int32_t, int32_t action, int64_t key) override {
    calls.push_back("act " + std::to_string(action) + " " + std::to_string(key));
  }
  bool small = false;
  bool SmallLayout() override { return small; }
  std::string programFolder;
  std::string ProgramFolder() override { return programFolder; }
  bool PlaySoundFile(const std::string&) override { return false; }
  bool PlaySoundGroup(int32_t, const std::list<std::string>&) override { return false; }
  bool FreeSoundGroup(int32_t groupId) override {
    calls.push_back("free sounds " + std::to_string(groupId));
    return true;
  }
  std::optional<int32_t> BagPropCount(int32_t) override { return std::nullopt; }
  ISettingsHost* SettingsHost() override { return nullptr; }
  IGameBankHost* BankHost() override { return nullptr; }
  IPropHost* PropHost() override { return nullptr; }
  std::vector<GoodsInfo> ShopGoods() override { return {}; }
};

class GameDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    // The program folder's game "sample", as the lobby lays it out.
    lobby_.programFolder = scratch_.Path() + "/";
    game_ = lobby_.programFolder + "games/sample/";
    skin_ = game_ + "dlg/";
    for (const std::string& folder : {lobby_.programFolder + "games", game_, skin_})
      ASSERT_TRUE(platform::MakeDirectory(folder));
    platform::Surface picture(120, 20);
    picture.Fill(0xFF808080);
    for (const char* name : {"btn_cls.png", "btn_min.png", "btn_cut.png", "btn_set.png",
                             "editbkg.png", "btn_send.png", "btn_chat.png", "btn_open.png",
                             "btn_close.png", "btn_matchcls.png", "btn_ok.png", "btn_cancel.png"})
      ASSERT_TRUE(platform::WritePngFile(skin_ + name, picture));
    ASSERT_TRUE(platform::WriteWholeFile(
        skin_ + "config.ini",
        "[config]\nbtnclspt=900,5\nbtncutpt=800,5\ngamewndrc=0,30,800,600\n"
        "titlefont=微软雅黑,16,1\ntitlecolor=255,0,0\ntitlemode=0\ntitlerect=10,2,400,30\n"
        "[tipdlg]\nbkgcolor=1,2,3\nshadowcolor=4,5,6\ntextfont=微软雅黑,18,0\n"
        "[btndlg]\nbtndlgpt=10,650\nbtnsendpt=250,10\neditrc=4,4,196,20\n"
        "btnopenpt=130,20\nbtnclosept=130,20\neditpt=0,0\n"
        "[chatdlg]\nchatdlgpt=810,40\ncanmove=1\n"));
    lobby_.room.roomid = 5;
    lobby_.room.roomtype = 2;
    lobby_.room.gamename = "样例";
    lobby_.room.gamekey = "sample";
    lobby_.me.gameInfo.value[1] = 100000;  // well past level 10
    ASSERT_TRUE(dlg_.Init(skin_, 2, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
  }
  testsupport::ScratchFolder scratch_{"gamedlg"};
  std::string game_;  // the game's folder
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

// The bar's open and close buttons swap on one spot: a press there right after the other
// (which the display takes for a double click) works the button that shows now.
TEST_F(GameDlgTest, TheChatPanelOpensWithAPressRightAfterItClosed) {
  dlg_.Show(platform::ShowMode::kShow);
  dlg_.ShowChatDlg(true, 0);
  dlg_.ShowBtnDlg(true);
  platform::MessageQueue::Current().PumpPending();
  CBtnDlg& bar = dlg_.Bar();
  const platform::Rect button = bar.Buttons()->GetBtnRect(kBarCloseChat);
  ASSERT_EQ(button, bar.Buttons()->GetBtnRect(kBarOpenChat));
  const platform::Point at = bar.ClientToScreen(
      platform::Point{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  platform::Input::Click(at);
  platform::MessageQueue::Current().PumpPending();
  ASSERT_FALSE(dlg_.Panel().IsVisible());
  ASSERT_TRUE(bar.Buttons()->IsBtnVisible(kBarOpenChat));
  platform::Input::DoubleClick(platform::MouseButton::kLeft, at);
  platform::Input::ButtonUp(platform::MouseButton::kLeft, at);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(dlg_.Panel().IsVisible());
  EXPECT_TRUE(bar.Buttons()->IsBtnVisible(kBarCloseChat));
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

// A skin whose backgrounds' headers hold but whose pixels are cut off (a damaged download):
// the game window, its bar and its chat panel each keep the size they are made with once
// they show, whether the header's size is refused at once (beyond the picture cache's
// bound) or believed until the picture fails to decode.
TEST_F(GameDlgTest, BackgroundsThatDoNotDecodeLeaveTheWindowsTheirMadeSizes) {
  struct Case {
    const char* what;
    int width, height;
  };
  const Case cases[] = {{"beyond the picture cache's bound", 4096, 4096},
                        {"within the bound", 700, 300},
                        {"larger than the screen, within the bound", 2000, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"bkg.png", "btnbkg.png", "chatbkg.png"})
      gfx_test::WriteFile(skin_ + name, gfx_test::PngClaiming(c.width, c.height));
    CGameDlg dlg{6, lobby_};
    ASSERT_TRUE(dlg.Init(skin_, 2, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
    dlg.Show(platform::ShowMode::kShow);
    dlg.Bar().Show(platform::ShowMode::kShowNoActivate);
    dlg.Panel().Show(platform::ShowMode::kShowNoActivate);
    platform::MessageQueue::Current().PumpPending();
    EXPECT_EQ(dlg.GetSize(), (platform::Size{1024, 738}));
    EXPECT_EQ(dlg.Bar().GetSize(), (platform::Size{400, 40}));
    EXPECT_EQ(dlg.Panel().GetSize(), (platform::Size{220, 400}));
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

// The screenshot is what the player sees of the window: the chat bar lying over the game
// is in the picture.
TEST_F(GameDlgTest, TheScreenshotHoldsTheChatBarOverTheGame) {
  platform::Surface blue(200, 40);
  blue.Fill(0xFF0000FFu);
  ASSERT_TRUE(platform::WritePngFile(skin_ + "btnbkg.png", blue));
  CGameDlg dlg{6, lobby_};
  ASSERT_TRUE(dlg.Init(skin_, 2, scratch_.Path() + "/image/", scratch_.Path() + "/shots"));
  dlg.LoadGame(lobby_.room, nullptr, 1);
  dlg.Show(platform::ShowMode::kShow);
  dlg.Move(platform::Rect::FromXYWH(100, 50, 1024, 738));
  dlg.ShowBtnDlg(true);
  platform::MessageQueue::Current().PumpPending();
  ASSERT_EQ(dlg.Bar().WindowRect().TopLeft(), (platform::Point{110, 700}));

  dlg.OnBtnClick(kGameScreenshot);
  const std::string line = dlg.Panel().ChatText()->GetText();
  const std::string prefix = "截图已保存为:\n";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  const Utility::PicturePtr shot =
      Utility::LoadImageFile(line.substr(prefix.size(), line.size() - prefix.size() - 1));
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->surface.GetSize(), (platform::Size{1024, 738}));
  // Below the bar's edit, in the bar's own picture (JPEG keeps the colour near enough).
  auto bluish = [&](int x, int y) {
    const uint32_t pixel = shot->surface.PixelAt(x, y);
    return platform::BlueOfArgb(pixel) > 200 && platform::RedOfArgb(pixel) < 60 &&
           platform::GreenOfArgb(pixel) < 60;
  };
  EXPECT_TRUE(bluish(10 + 100, 650 + 32));
  EXPECT_TRUE(bluish(10 + 190, 650 + 38));
  EXPECT_FALSE(bluish(10 + 100, 650 - 10)) << "above the bar lies the game window";
  EXPECT_FALSE(bluish(10 + 215, 650 + 32)) << "right of the bar lies the game window";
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

UserInfo Other(int32_t vip, int32_t state = 0) {
  UserInfo p;
  p.areaId = 2;
  p.userId = 30003;
  std::snprintf(p.nickname, sizeof p.nickname, "%s", "小红");
  p.sex = '0';
  p.value[UserInfo::kVipLevel] = vip;
  p.value[UserInfo::kGold] = 700;
  p.gameInfo.value[PlayerGameInfo::kState] = state;
  return p;
}
constexpr int64_t kOther = (int64_t(2) << 32) | 30003;

void Notify(CGameDlg& dlg, int64_t key, controls::PlayerListEvent event) {
  const controls::PlayerKeyHalves halves{int32_t(uint32_t(key)), int32_t(uint64_t(key) >> 32)};
  platform::SendMessage(dlg.Handle(), controls::WM_PLAYERLIST_NOTIFY,
                        reinterpret_cast<platform::WParam>(&halves), event);
}

// The chat panel's right click opens the menu with its one entry only where the local player
// may kick; the menu's choice comes back as 1924 and becomes a notice or the kick.
TEST_F(GameDlgTest, TheRightClickMenuOffersTheKickOnlyWhereTheLocalPlayerMayUseIt) {
  const struct {
    const char* name;
    int32_t roomType, ownVip;
    bool expired;
    int64_t clicked;
    bool offered;
  } cases[] = {
      {"a member in a room of type 2", 2, 1, false, kOther, true},
      {"the own row", 2, 1, false, Lobby::kMe, false},
      {"not a member", 2, 0, false, kOther, false},
      {"an expired member", 2, 3, true, kOther, false},
      {"a room of type 1", 1, 1, false, kOther, false},
      {"a room of type 3", 3, 1, false, kOther, false},
  };
  CMenuDlg* menu = dlg_.PlayerMenu();
  ASSERT_NE(menu, nullptr);
  const platform::Point cursor{700, 500};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lobby_.room.roomtype = c.roomType;
    lobby_.me.value[UserInfo::kVipLevel] = c.ownVip;
    lobby_.vipExpired = c.expired;
    lobby_.players = {{kOther, Other(0)}};
    menu->Show(platform::ShowMode::kHide);
    menu->ShowMenu(0, 0, {});
    platform::Input::MouseMove(cursor);
    Notify(dlg_, c.clicked, controls::kPlayerRightClick);
    EXPECT_EQ(menu->IsShown(), c.offered);
    if (!c.offered) {
      EXPECT_TRUE(menu->Rows().empty());
      continue;
    }
    ASSERT_EQ(menu->Rows().size(), 1u);
    EXPECT_EQ(menu->Rows()[0].text, "踢出桌子");
    // Its lower-right corner two pixels up and left of the cursor.
    EXPECT_EQ(menu->WindowRect().right, cursor.x - 2);
    EXPECT_EQ(menu->WindowRect().bottom, cursor.y - 2);
  }
  // The choice, as the menu posts it: the player's key (low half first) and the entry.
  lobby_.room.roomtype = 2;
  lobby_.me.value[UserInfo::kVipLevel] = 2;
  lobby_.vipExpired = false;
  lobby_.players = {{kOther, Other(1)}};
  lobby_.calls.clear();
  Notify(dlg_, kOther, controls::kPlayerRightClick);
  ASSERT_TRUE(menu->IsShown());
  const platform::Rect row = menu->Rows()[0].rect;
  const platform::Point inRow{menu->WindowRect().left + row.left + 5,
                              menu->WindowRect().top + row.top + 5};
  platform::Input::Click(inRow);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(lobby_.calls, std::vector<std::string>{"act 2 " + std::to_string(kOther)});
}

TEST(GamePlayerAction, EachEntryGivesItsNoticeOrTheKick) {
  using O = PlayerMenuOutcome;
  const struct {
    const char* name;
    int32_t action;
    bool self;
    int32_t targetVip, targetState, ownVip;
    bool expired;
    O::Kind kind;
    const char* text;
  } cases[] = {
      {"friend, self", kPlayerActionFriend, true, 0, 0, 0, false, O::kNotice, "不能加自己为好友"},
      {"friend, other", kPlayerActionFriend, false, 0, 0, 0, false, O::kNotice,
       "该功能正在开发中，敬请期待"},
      {"black list, self", kPlayerActionBlackList, true, 0, 0, 0, false, O::kNotice,
       "不能把自己加入黑名单"},
      {"black list, other", kPlayerActionBlackList, false, 0, 0, 0, false, O::kNotice,
       "该功能正在开发中，敬请期待"},
      {"kick self", kPlayerActionKick, true, 0, 0, 5, false, O::kNotice, "不能把自己踢出桌子"},
      {"kick, not a member", kPlayerActionKick, false, 0, 0, 0, false, O::kNotice,
       "只有会员才能使用该功能"},
      {"kick, expired", kPlayerActionKick, false, 0, 0, 4, true, O::kNotice,
       "只有会员才能使用该功能"},
      {"kick a playing player", kPlayerActionKick, false, 0, 6, 4, false, O::kNotice,
       "玩家正在游戏，不能使用该功能"},
      {"kick a lower member", kPlayerActionKick, false, 3, 1, 4, false, O::kRequest, ""},
      {"kick the same level", kPlayerActionKick, false, 4, 1, 4, false, O::kNotice,
       "用户会员等级较高，不能使用该功能"},
      {"an unknown entry", 9, false, 0, 0, 4, false, O::kNothing, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserInfo own;
    own.value[UserInfo::kVipLevel] = c.ownVip;
    const O out =
        DecideGamePlayerAction(c.action, c.self, Other(c.targetVip, c.targetState), own, c.expired);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.text, c.text);
    if (c.kind == O::kNotice) {
      EXPECT_EQ(out.face, 1);
    }
    if (c.kind == O::kRequest) {
      EXPECT_EQ(out.act, 2);
    }
  }
}

// A resting pointer shows the player's card at the chat panel's left edge in table rooms;
// match rooms (type 0) show none.
TEST_F(GameDlgTest, ARestingPointerShowsThePlayersCardBesideTheChatPanel) {
  lobby_.players = {{kOther, Other(2)}};
  dlg_.Show(platform::ShowMode::kShow);
  dlg_.Move(platform::Rect::FromXYWH(100, 50, 1024, 738));
  CTipDlg* card = dlg_.TipCard();
  ASSERT_NE(card, nullptr);
  Notify(dlg_, kOther, controls::kPlayerEntered);
  EXPECT_FALSE(card->IsShown()) << "entering a row shows no card while none shows";
  Notify(dlg_, kOther, controls::kPlayerHover);
  ASSERT_TRUE(card->IsShown());
  std::vector<std::string> texts;
  for (const auto& [id, item] : card->TextItems()) {
    EXPECT_EQ(item.color, platform::ColorRef(0x5289A0));
    texts.push_back(item.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"昵称: 小红", "会员: VIP2", "性别: 女", "金币: 700"}));
  // The avatar is 65 by 65 here, larger than the room's cards draw it.
  ASSERT_EQ(card->ImageItems().size(), 1u);
  EXPECT_EQ(card->ImageItems().begin()->second.rect, (platform::Rect{5, 5, 70, 70}));
  const platform::Rect panel = dlg_.Panel().WindowRect();
  EXPECT_EQ(card->WindowRect(),
            platform::Rect::FromXYWH(panel.left - 225, panel.top + 25, 225, 105));
  // The own row replaces it while it shows.
  lobby_.me.value[UserInfo::kVipLevel] = 0;
  Notify(dlg_, Lobby::kMe, controls::kPlayerEntered);
  EXPECT_EQ(card->TextItems().begin()->second.text.rfind("昵称: ", 0), 0u);
  EXPECT_EQ(std::next(card->TextItems().begin())->second.text, "会员: 普通");
  card->Show(platform::ShowMode::kHide);
  lobby_.room.roomtype = 0;
  Notify(dlg_, kOther, controls::kPlayerHover);
  EXPECT_FALSE(card->IsShown());
}

// The game's "pics/taskicon.ico" becomes the window's icon at its own size, its colours
// premultiplied as the layer's pictures are; a game without the file leaves it without one.
TEST_F(GameDlgTest, TheGamesTaskIconBecomesTheWindowsIcon) {
  gfx_test::IconBitmap bitmap(3, 2, 32);
  bitmap.pixels = {{255, 0, 0, 255}, {0, 255, 0, 128},     {0, 0, 0, 0},
                   {0, 0, 255, 64},  {255, 255, 255, 255}, {0, 0, 0, 255}};
  const std::vector<uint8_t> file =
      gfx_test::EncodeIconFile(1, {{3, 2, gfx_test::EncodeIconBitmap(bitmap)}});
  ASSERT_TRUE(platform::MakeDirectory(game_ + "pics"));
  const std::string path = game_ + "pics/taskicon.ico";

  EXPECT_EQ(dlg_.LoadGame(lobby_.room, nullptr, 1), GameLoad::kNoModule);
  EXPECT_TRUE(dlg_.Icon().IsEmpty()) << "no file, no icon";

  ASSERT_TRUE(platform::WriteWholeFile(path, std::string(file.begin(), file.end())));
  dlg_.LoadGame(lobby_.room, nullptr, 1);
  ASSERT_EQ(dlg_.Icon().GetSize(), (platform::Size{3, 2}));
  const uint32_t expected[] = {0xFFFF0000u, 0x80008000u, 0u, 0x40000040u, 0xFFFFFFFFu, 0xFF000000u};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(dlg_.Icon().PixelAt(i % 3, i / 3), expected[i]) << i;
}

// The phrases of the game's "pun.ini" open from the bar in table rooms, one numbered line
// each, and a chosen line is said with the number the player's gender gives it.
TEST_F(GameDlgTest, QuickPhrasesAreListedAndSaidWithTheirNumber) {
  ASSERT_TRUE(platform::WriteWholeFile(game_ + "pun.ini",
                                       "[pun]\npunnum=3\npun0=快点吧\npun1=你好\npun2=再见\n"));
  dlg_.LoadGame(lobby_.room, nullptr, 1);
  ASSERT_EQ(dlg_.Phrases().size(), 3u);
  dlg_.Show(platform::ShowMode::kShow);
  dlg_.Move(platform::Rect::FromXYWH(600, 100, 1024, 738));
  dlg_.ShowBtnDlg(true);
  CTipDlg* card = dlg_.TipCard();
  ASSERT_NE(card, nullptr);
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarPhrases, 0);
  ASSERT_TRUE(card->IsShown());
  EXPECT_EQ(card->kind, CTipDlg::kKindNumberLink);
  std::vector<std::pair<std::string, std::string>> lines;
  int bottom = 0;
  for (const auto& [id, item] : card->TextItems()) {
    lines.emplace_back(item.text, item.text2);
    EXPECT_EQ(item.rect.left, 10);
    EXPECT_GT(item.rect.top, bottom - 1) << "one line under the other";
    bottom = item.rect.bottom;
  }
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                       {"快点吧", "0"}, {"你好", "1"}, {"再见", "2"}}));
  EXPECT_EQ(card->WindowRect().Height(), bottom + 10);
  const platform::Rect bar = dlg_.Bar().WindowRect();
  EXPECT_EQ(card->WindowRect().right, bar.left);
  EXPECT_EQ(card->WindowRect().bottom, bar.bottom - 32);
  // A bar near the screen's left edge keeps the list on the screen.
  dlg_.Move(platform::Rect::FromXYWH(0, 100, 1024, 738));
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarPhrases, 0);
  EXPECT_EQ(card->WindowRect().left, platform::WorkArea().left);
  EXPECT_EQ(card->WindowRect().bottom, dlg_.Bar().WindowRect().bottom - 32);
  // The card hands the chosen line's number to the window as 1724 (kind 8).
  lobby_.calls.clear();
  lobby_.me.sex = '0';
  platform::SendMessage(dlg_.Handle(), WM_TIPDLG_LINK, 8, 1);
  lobby_.me.sex = '1';
  platform::SendMessage(dlg_.Handle(), WM_TIPDLG_LINK, 8, 2);
  lobby_.me.gameInfo.value[1] = 0;  // level 1
  platform::SendMessage(dlg_.Handle(), WM_TIPDLG_LINK, 8, 0);
  EXPECT_EQ(lobby_.calls,
            (std::vector<std::string>{"chat 8 #1 你好", "chat 8 #102 再见",
                                      "notice 抱歉，只有游戏等级达到10级才能聊天，喇叭除外"}));
  // Match rooms have no phrase list.
  card->Show(platform::ShowMode::kHide);
  lobby_.room.roomtype = 0;
  platform::SendMessage(dlg_.Handle(), WM_GAME_BARCMD, kBarPhrases, 0);
  EXPECT_FALSE(card->IsShown());
}

TEST_F(GameDlgTest, AChatTextHandedInIsSentUpTo125BytesWithoutTheLevelRule) {
  lobby_.me.gameInfo.value[1] = 0;  // level 1: the bar would refuse it
  const std::string fits(125, 'a'), over(126, 'b');
  platform::SendMessage(dlg_.Handle(), WM_LOBBY_CHATINPUT,
                        reinterpret_cast<platform::WParam>(fits.c_str()), 3);
  platform::SendMessage(dlg_.Handle(), WM_LOBBY_CHATINPUT,
                        reinterpret_cast<platform::WParam>(over.c_str()), 3);
  EXPECT_EQ(lobby_.calls, (std::vector<std::string>{
                              "chat 3 " + fits, "notice 您输出的聊天信息超过限制，请重新输入"}));
}

// The title is drawn in the skin's rectangle, font and colour.
TEST_F(GameDlgTest, TheTitleIsDrawnInTheSkinsRectangleAndColour) {
  dlg_.Show(platform::ShowMode::kShow);
  auto redInTitle = [&] {
    platform::MessageQueue::Current().PumpPending();
    const platform::Surface& surface = dlg_.GetSurface();
    int red = 0;
    for (int y = 2; y < 32; ++y)
      for (int x = 10; x < 410; ++x)
        if ((surface.PixelAt(x, y) & 0xFFFFFF) == 0xFF0000)
          ++red;
    return red;
  };
  EXPECT_EQ(redInTitle(), 0);
  dlg_.SetTitle("样例 - 新手房");
  EXPECT_EQ(dlg_.Title(), "样例 - 新手房");
  EXPECT_GT(redInTitle(), 20);
}

}  // namespace
}  // namespace lobby::game
