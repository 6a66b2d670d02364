// The main window after sign-in: the lobby button table and layout, the catalogues, what
// each message-box kind's answer does, the quit dialog's answers and the panels the main
// window builds and re-skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lobby/account/login_dlg.h"
#include "lobby/account/set_wnd.h"
#include "lobby/bank/png_dlg.h"
#include "lobby/core/caches.h"
#include "lobby/core/ui_messages.h"
#include "lobby/main_window/catalogues.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/msgbox_answers.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/quit_lobby_dlg.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/wheel/wheel_awards.h"
#include "platform/gfx/picture_file.h"
#include "utility/draw/picture.h"

#include <tuple>
#include "centre_tokens.h"
#include "controls/btn_group.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "main_window_fixture.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "tests/support/log_capture.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

// ---- the button table ----

TEST(LobbyButtonTable, EachIdHasItsAction) {
  using A = LobbyAction;
  struct Case {
    int id;
    LobbyButtonAction action;
  };
  const Case cases[] = {
      {0, {A::kQuitDialog}},
      {1, {A::kMinimise}},
      {2, {A::kShowSettings}},
      {3, {A::kNone}},
      {4, {A::kOpenLink, "main", "helplink", false}},
      {5, {A::kConfirmBind}},
      {6, {A::kConfirmUnbind}},
      {7, {A::kOpenLink, "playerdata", "usersafe", true}},
      {8, {A::kShowMail}},
      {9, {A::kShowBag}},
      {10, {A::kShowTask}},
      {11, {A::kShowBank}},
      {12, {A::kRefresh}},
      {13, {A::kCopyId}},
      {14, {A::kShowPlayerData}},
      {15, {A::kNone}},
      {16, {A::kOpenLink, "main", "servicelink", false}},
      {17, {A::kBackToGameList}},
      {18, {A::kOpenLink, "login", "rechargelink", true}},
      {19, {A::kShowShopOrBank}},
      {20, {A::kOpenLink, "main", "ticketlink", true}},
      {21, {A::kOpenMatchList}},
      {22, {A::kShowShopOrBank}},
      {23, {A::kShowQuickCharge}},
      {24, {A::kOpenLink, "main", "ticketlink", true}},
      {25, {A::kOpenLink, "main", "ticketlink", true}},
      {26, {A::kShowWages}},
      {27, {A::kOpenLink, "main", "agentlink", true}},
      {28, {A::kShowGetLow}},
      {29, {A::kShowNoviceRecharge}},
      {30, {A::kShowQuickCharge}},
      {31, {A::kShowWages}},
      {32, {A::kShowActivity}},
      {33, {A::kNone}},
      {-1, {A::kNone}},
  };
  for (const Case& c : cases) {
    const LobbyButtonAction got = LobbyButtonActionOf(c.id);
    EXPECT_EQ(got.action, c.action.action) << "button " << c.id;
    if (c.action.section) {
      EXPECT_STREQ(got.section, c.action.section) << "button " << c.id;
      EXPECT_STREQ(got.key, c.action.key) << "button " << c.id;
    }
    EXPECT_EQ(got.token, c.action.token) << "button " << c.id;
  }
}

LobbyConfig NoFlags() {
  LobbyConfig c;
  c.help = c.lsg = c.kscz = c.bag = c.mall = c.ldb = c.task = c.acitivity = c.quvo = false;
  return c;
}

const LobbyButtonPlace* Find(const LobbyButtonLayout& layout, int id) {
  for (const LobbyButtonPlace& b : layout.buttons)
    if (b.id == id)
      return &b;
  return nullptr;
}

TEST(LobbyButtonLayout, LeftColumnFollowsTheFlags) {
  LobbyConfig flags = NoFlags();
  EXPECT_TRUE(MakeLobbyButtonLayout(1227, 909, false, flags).leftItemPoints.empty());
  EXPECT_EQ(Find(MakeLobbyButtonLayout(1227, 909, false, flags), kBtnWages), nullptr);
  flags.bag = flags.mall = true;
  struct Case {
    bool small;
    int bagY, mailY;
  };
  for (const Case& c : {Case{false, 189, 284}, Case{true, 140, 220}}) {
    const LobbyButtonLayout layout =
        MakeLobbyButtonLayout(c.small ? 1024 : 1227, c.small ? 728 : 909, c.small, flags);
    ASSERT_NE(Find(layout, kBtnBag), nullptr);
    EXPECT_EQ(Find(layout, kBtnBag)->at, (platform::Point{5, c.bagY}));
    EXPECT_EQ(Find(layout, kBtnMail)->at, (platform::Point{5, c.mailY}));
    EXPECT_TRUE(Find(layout, kBtnMail)->badge);
    EXPECT_EQ(Find(layout, kBtnHelp), nullptr);
    EXPECT_EQ(layout.leftItemPoints,
              (std::vector<platform::Point>{{5, c.bagY + 65}, {5, c.mailY + 65}}));
  }
}

TEST(LobbyButtonLayout, BottomRowAndTopRightFollowTheLayout) {
  struct Case {
    bool small;
    int width;
    std::vector<int> xs;
  };
  for (const Case& c : {Case{true, 1024, {490, 580, 670, 760, 850}},
                        Case{false, 1227, {520, 640, 760, 880, 1000}}}) {
    const LobbyButtonLayout layout =
        MakeLobbyButtonLayout(c.width, c.small ? 728 : 909, c.small, LobbyConfig{});
    const int ids[] = {kBtnGameList, kBtnRecharge, kBtnStore, kBtnBank, kBtnService};
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(Find(layout, ids[i])->at, (platform::Point{c.xs[i], 41})) << ids[i];
    EXPECT_EQ(Find(layout, kBtnClose)->at, (platform::Point{c.width - 40, 2}));
    EXPECT_FALSE(Find(layout, kBtnSafety)->visible);
    EXPECT_EQ(LobbyButtonPicture(kBtnStore), "lobby/btn_store.png");
  }
}

// ---- catalogues ----

class CatalogueTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    std::ofstream(path_) << text;
    return path_;
  }
  lobby_test::ScratchFolder scratch_;
  std::string path_ = scratch_.Program() + "config.lua";
};

TEST(TaskRewards, ItemsWithoutTwoFieldsAreSkipped) {
  struct Case {
    const char* text;
    std::map<int32_t, int32_t> rewards;
  };
  const Case cases[] = {
      {"1,100'2,5'7", {{1, 100}, {2, 5}}},
      {"", {}},
      {"3,1,2'4,9", {{4, 9}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseTaskRewards(c.text), c.rewards) << c.text;
}

TEST_F(CatalogueTest, ShopSkipsNamelessGoodsAndSpecialItemsUnlessAllowed) {
  Write(R"(goodsnum = 3
goodsinfo001 = {id = 11, name = "horn", type = 1, pricetype = 2, price = 50, discount = 9, propid = 22, cover = "a.png"}
goodsinfo002 = {id = 12, name = "", propid = 23}
goodsinfo003 = {id = 13, name = "card", propid = 1206})");
  const std::vector<GoodsInfo> plain = LoadShopCatalogue(path_, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].id, 11);
  EXPECT_EQ(plain[0].priceType, 2);
  EXPECT_EQ(plain[0].price, 50);
  EXPECT_EQ(plain[0].cover, "a.png");
  const std::vector<GoodsInfo> special = LoadShopCatalogue(path_, true);
  ASSERT_EQ(special.size(), 2u);
  EXPECT_EQ(special[1].propId, 1206);
}

TEST_F(CatalogueTest, EntriesSharingAHugeTextKeepWhatTheirWindowShows) {
  // 999 goods and a task naming one 25 MB string: each keeps a line's worth of it.
  Write(R"(s = string.rep("y", 25000000)
goodsnum = 999
for i = 1, 999 do _G[string.format("goodsinfo%03d", i)] = {id = i, name = s, cover = s} end
tasknum = 1
taskinfo001 = {id = 5, name = s, dsp = s})");
  const std::vector<GoodsInfo> goods = LoadShopCatalogue(path_, false);
  ASSERT_EQ(goods.size(), 999u);
  for (const GoodsInfo& g : goods) {
    ASSERT_EQ(g.name, std::string(1023, 'y'));
    ASSERT_EQ(g.cover.size(), 1023u);
  }
  const auto tasks = LoadTaskCatalogue(path_);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].dsp.size(), 1023u);
}

TEST_F(CatalogueTest, TasksAndPropsReadTheirKeysAndABrokenFileGivesNone) {
  Write(R"(tasknum = 1
taskinfo001 = {id = 5, name = "win", type = 2, showlefttime = true, total = 3, dsp = "d", rewards = "1,100'2,5"}
propnum = 2
propinfo01 = {id = 22, type = 0, name = "horn", use = "u", dsp = "p"}
propinfo02 = {id = 23, type = 1})");
  const auto tasks = LoadTaskCatalogue(path_);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].id, 5);
  EXPECT_TRUE(tasks[0].showLeftTime);
  EXPECT_EQ(tasks[0].total, 3);
  EXPECT_EQ(tasks[0].rewards.at(2), 5);
  const auto props = LoadPropCatalogue(path_);
  ASSERT_EQ(props.size(), 2u);
  EXPECT_EQ(props[0].name, "horn");
  EXPECT_EQ(props[1].name, "");  // a missing text reads as empty
  Write("this is not lua");
  EXPECT_TRUE(LoadTaskCatalogue(path_).empty());
  EXPECT_TRUE(LoadPropCatalogue(scratch_.Program() + "missing.lua").empty());
}

// The game list and the catalogues of one sign-in draw on the core's one budget of
// processor time: once hostile scripts have spent it, the next scripts of that sign-in stop
// at their first check instead of taking their own time each; the next sign-in refills it.
TEST_F(CatalogueTest, TheSignInsScriptsDrawOnTheCoresOneBudget) {
  const std::string busy = "local n = 0 for i = 1, 100000 do n = n + i end\n";
  std::ofstream(scratch_.Program() + "gamelist.lua") << busy << "version = 'v1'\n";
  Write(busy + R"(goodsnum = 1
goodsinfo001 = {id = 11, name = "horn", propid = 22}
tasknum = 1
taskinfo001 = {id = 5, name = "win"})");
  LobbyCore core;
  core.scripts.Spend(core.scripts.LeftNs());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(core.store.ReadGameList(scratch_.Program()));
  EXPECT_TRUE(LoadShopCatalogue(path_, false, &core.scripts).empty());
  EXPECT_TRUE(LoadTaskCatalogue(path_, &core.scripts).empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("processor time budget exhausted"),
            std::string::npos);

  // A wheel folder of the test's own (the program folder's "bigwheel" is the build's).
  const std::string wheel = scratch_.Program() + "ownwheel/";
  std::filesystem::create_directories(wheel);
  std::ofstream(wheel + "config.lua")
      << busy << "awardnum = 1\nawardinfo01 = {id = 3, angle = 90, name = 'gold'}\n";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(LoadWheelAwards(wheel, &core.scripts).empty());
  testing::internal::GetCapturedStdout();

  core.scripts.Refill();
  EXPECT_TRUE(core.store.ReadGameList(scratch_.Program()));
  EXPECT_EQ(core.store.Version(), "v1");
  EXPECT_EQ(LoadShopCatalogue(path_, false, &core.scripts).size(), 1u);
  EXPECT_EQ(LoadTaskCatalogue(path_, &core.scripts).size(), 1u);
  EXPECT_EQ(LoadWheelAwards(wheel, &core.scripts).size(), 1u);
}

// ---- message-box answers ----

TEST(MsgBoxAnswers, EachKindDoesItsOneThing) {
  using S = MsgBoxStep;
  struct Case {
    int32_t kind;
    int button;
    int32_t roomType;
    std::vector<S> steps;
  };
  const Case cases[] = {
      {1, kMsgIdQuitLobby, 0, {{S::kPostQuit}}},
      {1, kMsgIdChangeAccount, 0, {{S::kRestart}}},
      {1, kMsgIdCancel, 0, {}},
      {2, kMsgIdOk, 2, {{S::kStandUp, 9}}},
      {2, kMsgIdOk, 1, {{S::kRoomState, 9, 3}}},
      {2, kMsgIdCancel, 2, {}},
      {3, kMsgIdOk, 0, {}},
      {4, kMsgIdOk, 0, {{S::kRoomState, 9, 3}}},
      {5, kMsgIdOk, 0, {{S::kRestart}}},
      {7, kMsgIdOk, 0, {{S::kBindMachine, 1}}},
      {7, kMsgIdClose, 0, {}},
      {8, kMsgIdOk, 0, {{S::kBindMachine, 0}}},
      {9, kMsgIdOk, 0, {{S::kRoomState, 9, 3}, {S::kRoomListBack}}},
      {11, kMsgIdOk, 0, {{S::kRoomState, 9, 3}, {S::kTableBack}}},
      {12, kMsgIdOk, 0, {{S::kAcceptInvite, 9}}},
      {13, kMsgIdRecharge, 0, {{S::kLobbyButton, kBtnRecharge}}},
      {13, kMsgIdAllowance, 0, {{S::kLobbyButton, kBtnGetLow}}},
      {13, kMsgIdOk, 0, {{S::kBankTab, 10010}, {S::kLobbyButton, kBtnBank}}},
      {14, kMsgIdClose, 0, {{S::kRoomState, 9, 3}}},
      {15, kMsgIdClose, 0, {{S::kBankTab, 10023}}},
      {16, kMsgIdOk, 0, {{S::kBankTab, 10001}, {S::kLobbyButton, kBtnBank}}},
      {17, kMsgIdBuy, 0, {{S::kGameShop, 9}}},
      {17, kMsgIdCancel, 0, {}},
      {18, kMsgIdOk, 0, {{S::kOpenSafetyLink}}},
      {20, kMsgIdOk, 0, {{S::kHideSignUpCard, 9}}},
      {21, kMsgIdOk, 0, {{S::kBankTransfer}}},
      {21, kMsgIdCancel, 0, {}},
      {22, kMsgIdOk, 0, {{S::kLobbyButton, kBtnMail}}},
      {23, kMsgIdOk, 0, {{S::kGiveProp}}},
      {23, kMsgIdClose, 0, {}},
      {24, kMsgIdOk, 0, {}},
      {25, kMsgIdClose, 0, {{S::kBackToGames}}},
      {99, kMsgIdOk, 0, {}},
  };
  for (const Case& c : cases) {
    MsgBoxRequest request;
    request.kind = c.kind;
    request.param = 9;
    EXPECT_EQ(MsgBoxAnswerSteps(c.button, request, c.roomType), c.steps)
        << "kind " << c.kind << " button " << c.button;
  }
  // Kind 17 with no room: the lobby's shop button.
  MsgBoxRequest shop;
  shop.kind = 17;
  EXPECT_EQ(MsgBoxAnswerSteps(kMsgIdBuy, shop, 0), (std::vector<S>{{S::kLobbyButton, kBtnStore}}));
}

// ---- the main window ----

using lobby_test::MainWindowTest;
using lobby_test::RecordingLobbyDlg;

TEST_F(MainWindowTest, QuitDialogAnswers) {
  Open("[main]\nhelplink=http://example.test/help\n");
  dlg_->Build();
  controls::CSkinWnd* wages = dlg_->SubWnd(SubWindow::kGetPaid);
  ASSERT_NE(wages, nullptr);
  struct Case {
    int answer;
    std::vector<int> ended;
    std::vector<std::string> started;
    std::vector<int> clicks;  // the lobby buttons pressed, the close button first
  };
  const Case cases[] = {
      {kQuitIdQuit, {0}, {}, {kBtnClose}},
      {kQuitIdChangeAccount, {0}, {"Lobby.exe"}, {kBtnClose}},
      {kQuitIdClose, {}, {}, {kBtnClose}},
      // The event button shows the wages page.
      {kQuitIdWages, {}, {}, {kBtnClose, kBtnGetPaid}},
  };
  for (const Case& c : cases) {
    dlg_->endedWith.clear();
    dlg_->started.clear();
    dlg_->clicks.clear();
    wages->Show(platform::ShowMode::kHide);
    dlg_->quitAnswer = c.answer;
    dlg_->OnBtnClick(kBtnClose);
    Pump();
    EXPECT_EQ(dlg_->endedWith, c.ended) << c.answer;
    EXPECT_EQ(dlg_->started, c.started) << c.answer;
    EXPECT_EQ(dlg_->clicks, c.clicks) << c.answer;
    EXPECT_EQ(wages->IsShown(), c.answer == kQuitIdWages) << c.answer;
  }
}

TEST_F(MainWindowTest, ModalMessageBoxOverTheMainWindowReturnsTheClickedButton) {
  Open("");
  struct Case {
    int32_t buttons;
    int click;
  } cases[] = {{0x01, 1001}, {0x01, 1000}, {0x81, 1002}};
  for (const Case& c : cases) {
    int ran = 0;
    platform::MessageQueue::Current().PostTask([&] {
      CModelMsgBoxDlg* box = nullptr;
      for (platform::WindowHandle top : platform::TopLevelWindows())
        if (!box)
          box = dynamic_cast<CModelMsgBoxDlg*>(platform::detail::LookupWindow(top));
      ASSERT_NE(box, nullptr);
      ++ran;
      EXPECT_FALSE(dlg_->IsEnabled());
      EXPECT_TRUE(box->BtnGroup()->IsBtnVisible(c.click));
      const platform::Rect r = box->BtnGroup()->GetBtnRect(c.click);
      const platform::Point at = box->ClientToScreen(platform::Point{r.left + 5, r.top + 5});
      platform::Input::MouseMove(at);
      platform::Input::Click(at);
    });
    EXPECT_EQ(dlg_->RunModalMsgBox(1, c.buttons, "帐号在其他地方登录"), c.click) << c.click;
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(dlg_->IsEnabled());
  }
}

TEST_F(MainWindowTest, EscapeAndCloseGoThroughTheQuitDialogEnterDoesNothing) {
  Open("");
  dlg_->quitAnswer = kQuitIdClose;
  dlg_->Move(platform::Rect::FromXYWH(0, 0, 400, 300));
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
  dlg_->Activate();
  platform::Input::KeyDown(platform::kKeyEnter);
  Pump();
  EXPECT_EQ(dlg_->quitDialogs, 0);
  platform::Input::KeyDown(platform::kKeyEscape);
  Pump();
  EXPECT_EQ(dlg_->quitDialogs, 1);
  platform::SendMessage(dlg_->Handle(), platform::kMsgClose);
  EXPECT_EQ(dlg_->quitDialogs, 2);
  EXPECT_TRUE(dlg_->endedWith.empty());
}

TEST_F(MainWindowTest, LinkButtonsOpenOnlyWebLinksAndAppendTheToken) {
  Open(
      "[main]\nhelplink=http://example.test/help\nservicelink=file:///etc/passwd\n"
      "ticketlink=https://example.test/t?k=\n");
  dlg_->Session().userId = 12345;
  dlg_->OnBtnClick(kBtnHelp);
  dlg_->OnBtnClick(kBtnService);
  dlg_->OnBtnClick(kBtnTicket);
  ASSERT_EQ(dlg_->opened.size(), 2u);
  EXPECT_EQ(dlg_->opened[0], "http://example.test/help");
  // The token of user id and password digest, as the test centre makes it (38 bytes in, 52
  // Base64 characters out).
  const std::string token = webtest::CentreTokens({"12345|0123456789ABCDEF0123456789ABCDEF"}).at(0);
  EXPECT_EQ(token.size(), 52u);
  EXPECT_EQ(dlg_->opened[1], "https://example.test/t?k=" + token);
}

// The desktop's opener as a program of the test's own that ends as each case needs: a link
// it opens nothing for is told to the player with the page's address (without the query,
// where the player's token goes), and one it opens tells nothing.
TEST_F(MainWindowTest, ALinkTheDesktopOpensNothingForIsToldWithItsAddress) {
  // The token follows the configured link at once, with no '?' before it.
  Open(
      "[main]\nhelplink=http://example.test/help\nticketlink=https://example.test/t\n"
      "phonecharges=http://example.test/pay/\ncreateprop=http://example.test/make#\n");
  dlg_->Session().userId = 12345;
  dlg_->realLinkOpener = true;
  testsupport::LogCapture log;
  const std::string go = scratch_.Program() + "browser-closed";
  const std::string afterTheBrowser = "while [ ! -e '" + go + "' ]; do sleep 0.02; done; exit 4";
  struct Case {
    const char* name;
    const char* end;     // the opener's last line; null: there is no opener
    int button;          // a lobby button, or a prop used in the lobby (a web page's prop)
    const char* notice;  // null: none
    bool late;           // the opener ends once the browser it ran has been read a while
  } cases[] = {
      {"the page opened", "exit 0", kBtnHelp, nullptr, false},
      {"no browser", "exit 3", kBtnHelp, "无法打开网页：http://example.test/help", false},
      {"the browser failed, on a link with a token", "exit 4", kBtnTicket,
       "无法打开网页：https://example.test/t", false},
      {"a phone charge's page", "exit 3", 1300, "无法打开网页：http://example.test/pay/", false},
      {"a created prop's page", "exit 3", 1401, "无法打开网页：http://example.test/make", false},
      {"the opener killed", "kill -KILL $$", kBtnHelp, "无法打开网页：http://example.test/help",
       false},
      {"no opener at all", nullptr, kBtnHelp, "无法打开网页：http://example.test/help", false},
      {"the browser's own failure, long after", afterTheBrowser.c_str(), kBtnHelp, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const lobby_test::ScriptedOpener opener(scratch_.Program() + "xdg-open", c.end);
    dlg_->notices.clear();
    log.Take();
    if (c.button < 1000)
      dlg_->OnBtnClick(c.button);
    else
      dlg_->Core().requests.RequestLobbyUseProp(c.button, 1, 0, 0, 0);
    if (c.late) {
      clock_->Advance(10000);
      std::ofstream(go).put('1');
    }
    // The opener's end reaches the window, which logs it before it tells the player.
    ASSERT_TRUE(lobby_test::PumpUntil(
        [&] { return log.Text().find("OpenLink: the desktop") != std::string::npos; }));
    if (!c.notice) {
      EXPECT_TRUE(dlg_->notices.empty()) << dlg_->notices.front().text;
      continue;
    }
    ASSERT_EQ(dlg_->notices.size(), 1u);
    EXPECT_EQ(dlg_->notices[0].text, c.notice);
    EXPECT_EQ(dlg_->notices[0].face, 1) << "a failure's face";
    EXPECT_EQ(dlg_->notices[0].buttons, kMsgBtnOk);
  }
}

// What the lobby buttons do to the window: the refresh button waits for timer 1005, the
// pages show as the one content panel, the novice and activity pages mark the player's file.
TEST_F(MainWindowTest, ButtonsShowTheirPagesAndTheRefreshWaits) {
  Open("");
  dlg_->Build();
  controls::IBtnGroup& buttons = *dlg_->LobbyButtons();
  struct Page {
    int button;
    SubWindow shown;
    const char* flag;  // [flag] key of UserConfig/<account>.ini set to "1", or null
  };
  const Page pages[] = {
      {kBtnGetLow, SubWindow::kGetLow, nullptr},
      {kBtnNoviceCard, SubWindow::kRecharge, "newplayer"},
      {kBtnQuickCharge, SubWindow::kQuickCharge, nullptr},
      {kBtnGet, SubWindow::kQuickCharge, nullptr},
      {kBtnWages, SubWindow::kGetPaid, nullptr},
      {kBtnGetPaid, SubWindow::kGetPaid, nullptr},
      {kBtnActivity, SubWindow::kActivity, "activity"},
  };
  // The folder the sign-in makes for the per-user files.
  std::filesystem::create_directories(scratch_.Program() + "UserConfig");
  const std::string userFile = scratch_.Program() + "UserConfig/player1.ini";
  for (const Page& p : pages) {
    std::filesystem::remove(userFile);
    dlg_->OnBtnClick(p.button);
    for (const SubWindowFactory& f : SubWindowFactories()) {
      if (f.contentPanel) {
        EXPECT_EQ(dlg_->SubWnd(f.id)->IsShown(), f.id == p.shown) << p.button << " " << int(f.id);
      }
    }
    EXPECT_EQ(IniGetString("flag", p.flag ? p.flag : "newplayer", userFile), p.flag ? "1" : "")
        << p.button;
  }
  // An account that is not one plain file name marks nothing.
  std::filesystem::remove(userFile);
  dlg_->SetSessionAccount("../x", "0123456789ABCDEF0123456789ABCDEF");
  dlg_->OnBtnClick(kBtnActivity);
  EXPECT_FALSE(std::filesystem::exists(scratch_.Program() + "x.ini"));
  EXPECT_EQ(IniGetString("flag", "activity", userFile), "");

  // The refresh: disabled until timer 1005 has run for the refresh spacing; meanwhile the
  // button group reports no click.
  ASSERT_EQ(buttons.GetBtnState(kBtnRefresh), controls::kBtnNormal);
  dlg_->OnBtnClick(kBtnRefresh);
  EXPECT_EQ(buttons.GetBtnState(kBtnRefresh), controls::kBtnDisabled);
  EXPECT_TRUE(dlg_->HasTimer(kTimerRefresh));
  Advance(uint64_t(dlg_->SignIn().RefreshSpacing()) - 1);
  EXPECT_EQ(buttons.GetBtnState(kBtnRefresh), controls::kBtnDisabled);
  Advance(1);
  EXPECT_EQ(buttons.GetBtnState(kBtnRefresh), controls::kBtnNormal);
  EXPECT_FALSE(dlg_->HasTimer(kTimerRefresh));
}

TEST_F(MainWindowTest, ConfirmedBoxesReachTheirHandlers) {
  Open("");
  dlg_->OnBtnClick(kBtnBind);
  ASSERT_EQ(dlg_->notices.size(), 1u);
  EXPECT_EQ(dlg_->notices[0].kind, 7);
  EXPECT_EQ(dlg_->notices[0].buttons, kMsgBtnOk | kMsgBtnCancel);
  MsgBoxRequest answer;
  answer.kind = 1;
  dlg_->OnMsgBoxResult(kMsgIdChangeAccount, answer);
  Pump();
  EXPECT_EQ(dlg_->started, (std::vector<std::string>{"Lobby.exe"}));
  EXPECT_EQ(dlg_->endedWith, (std::vector<int>{0}));
}

TEST_F(MainWindowTest, PanelsAreBuiltOnceAndTheSkinSwitchReskinsThem) {
  Open("");
  dlg_->Build();
  ASSERT_NE(dlg_->LobbyButtons(), nullptr);
  EXPECT_TRUE(dlg_->LobbyButtons()->IsBtnVisible(kBtnClose));
  EXPECT_FALSE(dlg_->LobbyButtons()->IsBtnVisible(kBtnSafety));
  controls::CSkinWnd* getLow = dlg_->SubWnd(SubWindow::kGetLow);
  ASSERT_NE(getLow, nullptr);
  dlg_->ShowSubWnd(SubWindow::kGetLow);
  EXPECT_TRUE(getLow->IsShown());
  dlg_->ShowSubWnd(SubWindow::kRecharge);
  EXPECT_FALSE(getLow->IsShown());
  // The settings button shows the settings page as the one content panel.
  dlg_->Settings().BuildPage();
  ASSERT_NE(dlg_->Settings().Page(), nullptr);
  dlg_->OnBtnClick(kBtnSettings);
  EXPECT_TRUE(dlg_->Settings().Page()->IsShown());
  EXPECT_FALSE(dlg_->SubWnd(SubWindow::kRecharge)->IsShown());
  EXPECT_EQ(dlg_->SkinFlag(), 0);
  dlg_->SwitchSkin();
  EXPECT_EQ(dlg_->SkinFlag(), 1);
  EXPECT_EQ(getLow->SkinFolder(), scratch_.Program() + "res/getlow/");
  dlg_->SwitchSkin();
  EXPECT_EQ(getLow->SkinFolder(), scratch_.Program() + "resource/getlow/");
}

TEST_F(MainWindowTest, TheSettingsPageGivesItsPlaceBackToTheRoomWindow) {
  // Back, OK and Cancel each show the room window where the page was, not an empty area.
  platform::SetScreen({1366, 768}, platform::Rect{0, 0, 1366, 728});
  Open("");
  dlg_->Build();
  dlg_->Settings().BuildPage();
  CSetWnd* page = dlg_->Settings().Page();
  controls::CSkinWnd* room = dlg_->SubWnd(SubWindow::kRoom);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(room, nullptr);
  // The small layout's page keeps its place and lies whole inside the main window, left of
  // the right column: its buttons with it.
  ASSERT_EQ(dlg_->Layout().height, 728);
  const platform::Rect placed =
      page->WindowRect().Translated(-dlg_->WindowRect().left, -dlg_->WindowRect().top);
  EXPECT_EQ(placed.TopLeft(), (platform::Point{76, 185}));
  EXPECT_LE(placed.right, 1024 - 230);
  EXPECT_LE(placed.bottom, 728);
  for (int button : {kSetBtnBack, kSetBtnOk, kSetBtnCancel}) {
    const platform::Rect r = page->Buttons()->GetBtnRect(button);
    EXPECT_EQ(r.Intersected(page->ClientRect()), r) << button;
  }
  for (int button : {kSetBtnBack, kSetBtnOk, kSetBtnCancel}) {
    dlg_->OnBtnClick(kBtnSettings);
    ASSERT_TRUE(page->IsShown()) << button;
    ASSERT_FALSE(room->IsShown()) << button;
    page->OnBtnClick(button);
    Pump();
    EXPECT_FALSE(page->IsShown()) << button;
    EXPECT_TRUE(room->IsShown()) << button;
  }
}

TEST_F(MainWindowTest, TheSmallSettingsPageLeavesTheTickerFree) {
  // In the small layout the page fits below the ticker's row: shown, it leaves the ticker
  // whole, however often it is shown again.
  platform::SetScreen({1366, 768}, platform::Rect{0, 0, 1366, 728});
  Open("");
  dlg_->Build();
  dlg_->Settings().BuildPage();
  CSetWnd* page = dlg_->Settings().Page();
  controls::CSkinWnd* ticker = dlg_->SubWnd(SubWindow::kHealthSlogan);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(ticker, nullptr);
  for (int round = 0; round < 2; ++round) {
    dlg_->OnBtnClick(kBtnSettings);
    ASSERT_TRUE(page->IsShown()) << round;
    ASSERT_TRUE(ticker->IsShown()) << round;
    EXPECT_FALSE(page->WindowRect().Intersects(ticker->WindowRect())) << round;
    page->OnBtnClick(kSetBtnCancel);
    Pump();
  }
}

// The settings page, the lucky wheel and the task panel end with the content area, as the
// room window does, below the ticker and left of the right column, in either layout: none of
// them runs down to the small layout's bottom edge.
TEST_F(MainWindowTest, TheSettingsPageTheWheelAndTheTasksEndWithTheContentArea) {
  const struct {
    const char* name;
    platform::Size screen;
  } layouts[] = {{"small", {1366, 768}}, {"big", {1280, 1024}}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    platform::SetScreen(l.screen, platform::Rect{0, 0, l.screen.width, l.screen.height - 40});
    Open("");
    dlg_->Build();
    const platform::Rect content = ContentArea(dlg_->Layout());
    controls::CSkinWnd* room = dlg_->SubWnd(SubWindow::kRoom);
    ASSERT_NE(room, nullptr);
    dlg_->OnBtnClick(kBtnSettings);
    CSetWnd* page = dlg_->Settings().Page();
    ASSERT_NE(page, nullptr);
    dlg_->ShowSubWnd(SubWindow::kWheel);
    controls::CSkinWnd* wheel = dlg_->SubWnd(SubWindow::kWheel);
    ASSERT_NE(wheel, nullptr);
    controls::CSkinWnd* tasks = dlg_->SubWnd(SubWindow::kTask);
    ASSERT_NE(tasks, nullptr);
    for (const platform::Window* w :
         {static_cast<platform::Window*>(room), static_cast<platform::Window*>(page),
          static_cast<platform::Window*>(wheel), static_cast<platform::Window*>(tasks)}) {
      const platform::Rect placed = w->RectInParent();
      SCOPED_TRACE(w->ClassName());
      EXPECT_FALSE(placed.IsEmpty());
      EXPECT_EQ(placed.Intersected(content), placed) << "in the content area";
      EXPECT_LE(placed.bottom, room->RectInParent().bottom) << "no lower than the room window";
    }
    dlg_->Destroy();
    dlg_.reset();
  }
}

// The pages nothing reaches before they show are made when first asked for: with the skin
// of that moment, and in the table's stacking order,
// so a page made late does not cover the windows the table puts over it.
TEST_F(MainWindowTest, HiddenPagesAreMadeWhenFirstAskedFor) {
  if (!std::filesystem::exists(scratch_.Program() + "res"))
    std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                              scratch_.Program() + "res");
  Open("");
  dlg_->Build();
  for (const SubWindowFactory& f : SubWindowFactories())
    EXPECT_EQ(dlg_->BuiltSubWnd(f.id) != nullptr, !BuiltWhenFirstAsked(f.id)) << int(f.id);
  ASSERT_NE(dlg_->BuiltSubWnd(SubWindow::kHotGames), nullptr);
  ASSERT_NE(dlg_->BuiltSubWnd(SubWindow::kRoom), nullptr);

  dlg_->SwitchSkin();
  controls::CSkinWnd* getLow = dlg_->SubWnd(SubWindow::kGetLow);
  ASSERT_NE(getLow, nullptr);
  EXPECT_EQ(getLow->SkinFolder(), scratch_.Program() + "res/getlow/");
  controls::CSkinWnd* shop = dlg_->SubWnd(SubWindow::kShop);
  ASSERT_NE(shop, nullptr);
  // Made once: asking again gives the same window.
  EXPECT_EQ(dlg_->SubWnd(SubWindow::kShop), shop);
  // The mail window, made after the shop that stands above it in the table.
  controls::CSkinWnd* mail = dlg_->SubWnd(SubWindow::kMail);
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->SkinFolder(), scratch_.Program() + "res/mail/");

  // The main window's children in the table's order, whichever was made first.
  std::vector<const platform::Window*> rows;
  for (const SubWindowFactory& f : SubWindowFactories())
    if (const controls::CSkinWnd* wnd = dlg_->BuiltSubWnd(f.id); wnd && wnd->Parent() == dlg_.get())
      rows.push_back(wnd);
  std::vector<const platform::Window*> stacked;
  for (const platform::Window* child : dlg_->Children())
    if (std::find(rows.begin(), rows.end(), child) != rows.end())
      stacked.push_back(child);
  EXPECT_EQ(stacked, rows);
  const auto at = [&](const platform::Window* w) {
    return std::find(stacked.begin(), stacked.end(), w) - stacked.begin();
  };
  EXPECT_LT(at(getLow), at(dlg_->BuiltSubWnd(SubWindow::kRoom)));
  EXPECT_LT(at(dlg_->BuiltSubWnd(SubWindow::kHotGames)), at(mail));
  EXPECT_LT(at(mail), at(shop));
  EXPECT_LT(at(shop), at(dlg_->BuiltSubWnd(SubWindow::kPlayerData)));
}

// The game list's pictures follow the skin: after each switch the carousel shows the new
// skin's gamepics picture.
TEST_F(MainWindowTest, TheSkinSwitchReloadsTheGameListsPictures) {
  std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                            scratch_.Program() + "res");
  std::ofstream(scratch_.Program() + "gamelist.lua")
      << "version = \"1.0.0.1\"\nclassnum = 1\n"
         "class01 = { id = 21, type = 0, classname = \"Sample\", pic = \"tablesample.png\", "
         "gamekey = \"tablesample\" }\n";
  Open("");
  dlg_->Build();
  dlg_->ReadGameCatalogue();
  dlg_->LoadLobbyPictures();
  dlg_->PlaceAndFillClasses();
  dlg_->Show(platform::ShowMode::kShow);
  for (const char* skin : {"resource/", "res/", "resource/"}) {
    ASSERT_EQ(dlg_->SkinRoot(), scratch_.Program() + skin);
    const std::string file = scratch_.Program() + skin + "gamepics/tablesample.png";
    auto expected = Utility::LoadImageFile(file);
    ASSERT_TRUE(expected) << skin;
    // The picture the room window's carousel shows, read once it shows the class.
    ASSERT_NE(dlg_->RoomWnd(), nullptr);
    CClassShowWnd* carousel = dlg_->RoomWnd()->Carousel();
    ASSERT_NE(carousel, nullptr);
    ASSERT_EQ(carousel->Classes().size(), 1u) << skin;
    EXPECT_EQ(carousel->Classes()[0].pictureFile, file);
    ASSERT_TRUE(lobby_test::PumpUntil([&] { return carousel->TilePicture(0) != nullptr; })) << skin;
    const int cx = expected->Width() / 2, cy = expected->Height() / 2;
    EXPECT_EQ(carousel->TilePicture(0)->surface.PixelAt(cx, cy), expected->surface.PixelAt(cx, cy))
        << skin;
    dlg_->SwitchSkin();
  }
}

// The switch changes colours and pictures, never what the labels and the caption say nor
// the avatar; it brings the logo.
TEST_F(MainWindowTest, SkinSwitchRecoloursButKeepsTextsAndTheAvatar) {
  // The red skin with a logo of its own.
  std::filesystem::copy(lobby_test::BinFolder() / "res", scratch_.Program() + "res",
                        std::filesystem::copy_options::recursive);
  platform::Surface logo(40, 20);
  logo.Fill(0xFFFF00FF);
  ASSERT_TRUE(platform::WritePngFile(scratch_.Program() + "res/common/logo.png", logo));
  Open("[main]\nwindowtext=游戏中心 1.0\n");
  dlg_->Move(platform::Rect::FromXYWH(0, 0, dlg_->Layout().width, dlg_->Layout().height));
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->LoadLobbyPictures();
  dlg_->Build();
  dlg_->Session().userId = 10001;
  dlg_->Session().baseInfo.value[PlayerBaseInfo::kHead] = 0;
  dlg_->RefreshPlayerLabels();
  dlg_->SetGold(1234);
  // The package brought another caption since: the title keeps what it shows.
  std::ofstream(scratch_.Program() + "config.ini") << "[main]\nwindowtext=x\n";
  const MainWindowPaint& paint = dlg_->PaintState();
  const Utility::Picture* avatar = paint.avatar.picture;
  ASSERT_NE(avatar, nullptr);
  struct Colours {
    platform::ColorRef gold, online, title, tipFill;
  };
  const Colours bySkin[] = {{0xFFFFFF, 0x000000, 0xD9BE33, 0xCCFFFF},
                            {0xFAFAFA, 0xE8DAB2, 0x0179B7, 0x004960}};
  for (int flag : {0, 1, 0}) {
    ASSERT_EQ(dlg_->SkinFlag(), flag);
    EXPECT_EQ(paint.gold.color, bySkin[flag].gold) << flag;
    EXPECT_EQ(paint.online.color, bySkin[flag].online) << flag;
    EXPECT_EQ(paint.title.color, bySkin[flag].title) << flag;
    EXPECT_EQ(dlg_->TextTip()->Color(1), bySkin[flag].tipFill) << flag;
    EXPECT_EQ(paint.title.text, "游戏中心 1.0") << flag;
    EXPECT_EQ(dlg_->Title(), kLobbyWindowText) << flag;
    EXPECT_EQ(paint.id.text, "10001") << flag;
    EXPECT_EQ(paint.gold.text, "金币:1,234") << flag;
    EXPECT_EQ(paint.avatar.picture, avatar) << flag;
    EXPECT_NE(paint.avatarFrame.picture, nullptr) << flag;
    EXPECT_NE(paint.vip.picture, nullptr) << flag;
    dlg_->SwitchSkin();
  }
  // The logo came with the red skin and goes with the blue one, which has none.
  ASSERT_EQ(dlg_->SkinFlag(), 1);
  dlg_->UpdateNow();
  EXPECT_EQ(dlg_->GetSurface().PixelAt(kLogoAt.x + 10, kLogoAt.y + 1), 0xFFFF00FFu);
  dlg_->SwitchSkin();
  dlg_->UpdateNow();
  EXPECT_NE(dlg_->GetSurface().PixelAt(kLogoAt.x + 10, kLogoAt.y + 1), 0xFFFF00FFu);
  EXPECT_EQ(paint.logo, nullptr);
}

// The signed-in main window as painted, in the blue skin and after the switch to the red
// one: the background and the lobby buttons of each skin are on the window's picture.
TEST_F(MainWindowTest, SignedInWindowPaintsBothSkins) {
  std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                            scratch_.Program() + "res");
  Open("");
  const MainWindowLayout& layout = dlg_->Layout();
  dlg_->Move(platform::Rect::FromXYWH(0, 0, layout.width, layout.height));
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->ReadGameCatalogue();
  dlg_->LoadLobbyPictures();
  dlg_->Build();
  for (const char* skin : {"resource/", "res/"}) {
    dlg_->InvalidateAll();
    dlg_->UpdateNow();
    const platform::Surface& shot = dlg_->GetSurface();
    platform::WritePngFile(
        (scratch_.Root() / (dlg_->SkinFlag() == 0 ? "main-window-blue.png" : "main-window-red.png"))
            .string(),
        shot);
    const std::string root = scratch_.Program() + skin;
    auto bkg = Utility::LoadImageFile(
        root + (layout.smallLayout ? "lobby/bkg_small.png" : "lobby/bkg.png"));
    auto close = Utility::LoadImageFile(root + "lobby/btn_cls.png");
    ASSERT_TRUE(bkg && close) << skin;
    // Below the room window, where the main window's own background shows.
    const platform::Point free{600, layout.height - 12};
    EXPECT_EQ(shot.PixelAt(free.x, free.y) & 0xFFFFFF,
              bkg->surface.PixelAt(free.x, free.y) & 0xFFFFFF)
        << skin;
    const platform::Rect at = dlg_->LobbyButtons()->GetBtnRect(kBtnClose);
    EXPECT_EQ(shot.PixelAt(at.left + 3, at.top + at.Height() / 2) & 0xFFFFFF,
              close->surface.PixelAt(3, at.Height() / 2) & 0xFFFFFF)
        << skin;
    dlg_->SwitchSkin();
  }
}

TEST_F(MainWindowTest, PlayerActionsOutsideARoomAreRefused) {
  Open("");
  const int32_t key[2] = {10002, 1};
  for (int32_t action : {kActionAddFriend, kActionKick, kActionInvite}) {
    dlg_->notices.clear();
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_PLAYERACTION,
                          reinterpret_cast<platform::WParam>(key),
                          reinterpret_cast<platform::LParam>(&action));
    ASSERT_EQ(dlg_->notices.size(), 1u) << action;
    EXPECT_EQ(dlg_->notices[0].text, "该功能只能在房间中使用");
  }
}

TEST_F(MainWindowTest, WealthLabelsShowTheSessionValues) {
  Open("");
  // Amounts in groups of three digits; gold above a thousand million warns on every update.
  struct Case {
    int32_t amount;
    const char* digits;
    bool warns;
  };
  const Case cases[] = {
      {7, "7", false},
      {1234, "1,234", false},
      {-1234567, "-1,234,567", false},
      {1000000000, "1,000,000,000", false},
      {1000000001, "1,000,000,001", true},
      {1000000001, "1,000,000,001", true},
  };
  for (const Case& c : cases) {
    dlg_->notices.clear();
    PlayerValue values;
    values.value[PlayerValue::kGold] = c.amount;
    values.value[PlayerValue::kGoldBars] = c.amount;
    values.value[PlayerValue::kTickets] = c.amount;
    values.value[PlayerValue::kWages] = c.amount;
    dlg_->RefreshWealthLabels(values);
    const MainWindowPaint& paint = dlg_->PaintState();
    EXPECT_EQ(paint.gold.text, std::string("金币:") + c.digits);
    EXPECT_EQ(paint.ingots.text, std::string("金条:") + c.digits);
    EXPECT_EQ(paint.tickets.text, std::string("奖券:") + c.digits);
    EXPECT_EQ(paint.wages.text, std::string("工资:") + c.digits);
    ASSERT_EQ(dlg_->notices.size(), c.warns ? 1u : 0u) << c.amount;
    if (c.warns) {
      EXPECT_EQ(dlg_->notices[0].kind, 16);
      EXPECT_EQ(dlg_->notices[0].text, "您携带金币已超过10亿\n为了安全，请将一部分存入银行");
    }
  }
}

// ---- the quit dialog ----

class QuitDialogTest : public lobby_test::WindowTest {};

TEST_F(QuitDialogTest, EndsWithTheClickedButtonAndIgnoresEnterAndEscape) {
  for (int id : {kQuitIdQuit, kQuitIdChangeAccount, kQuitIdWages, kQuitIdClose}) {
    CQuitLobbyDlg dlg(nullptr);
    dlg.SetSkinDir(scratch_.Program() + "resource/quitlobby/");
    ASSERT_TRUE(dlg.Create());
    // The default skin's background gives the size.
    EXPECT_EQ(dlg.GetSize(), (platform::Size{600, 340}));
    platform::MessageQueue::Current().PostTask([&] {
      platform::Input::KeyDown(platform::kKeyEnter);
      platform::Input::KeyDown(platform::kKeyEscape);
      const platform::Rect r = dlg.BtnGroup()->GetBtnRect(id);
      const platform::Point at = dlg.ClientToScreen(platform::Point{r.left + 5, r.top + 5});
      platform::Input::MouseMove(at);
      platform::Input::Click(at);
    });
    EXPECT_EQ(dlg.DoModal(), id);
  }
}

TEST_F(QuitDialogTest, EscapeClosesADialogWithoutItsCloseButton) {
  // No pictures at all: no button to press, so Escape is the way out (the close answer,
  // which does nothing).
  CQuitLobbyDlg dlg(nullptr);
  dlg.SetSkinDir(scratch_.Program() + "missing/");
  ASSERT_TRUE(dlg.Create());
  EXPECT_FALSE(dlg.BtnGroup()->IsBtnVisible(kQuitIdClose));
  platform::MessageQueue::Current().PostTask([&] {
    platform::Input::Click(dlg.ClientToScreen(platform::Point{10, 10}));
    platform::Input::KeyDown(platform::kKeyEnter);
    platform::Input::KeyDown(platform::kKeyEscape);
  });
  EXPECT_EQ(dlg.DoModal(), kQuitIdClose);
}

// ---- the shaped picture window ----

TEST_F(QuitDialogTest, ShapedWindowCyclesTheFramesOfItsStrip) {
  // A strip of four 100-pixel frames, each its own colour.
  const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  platform::Surface strip(400, 30);
  for (int x = 0; x < 400; ++x)
    for (int y = 0; y < 30; ++y)
      strip.SetPixel(x, y, colours[x / 100]);
  const std::string path = scratch_.Program() + "strip.png";
  ASSERT_TRUE(platform::WritePngFile(path, strip));
  CPngDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  dlg.SetPicture(path, 4);
  dlg.Show(platform::ShowMode::kShowNoActivate);
  EXPECT_EQ(dlg.GetSize(), (platform::Size{100, 30}));
  for (int frame : {0, 1, 2, 3, 0, 1}) {
    EXPECT_EQ(dlg.CurrentFrame(), frame);
    dlg.UpdateNow();
    EXPECT_EQ(dlg.GetSurface().PixelAt(50, 15), colours[frame]) << frame;
    Advance(CPngDlg::kFrameMs - 1);
    EXPECT_EQ(dlg.CurrentFrame(), frame);
    Advance(1);
  }
  // One picture: its own size, and no timer.
  CPngDlg single;
  ASSERT_TRUE(single.Create(nullptr));
  single.SetPicture(path, 1);
  EXPECT_EQ(single.GetSize(), (platform::Size{400, 30}));
  EXPECT_FALSE(single.HasTimer(CPngDlg::kFrameTimer));
}

// ---- the popup menu ----

TEST(MenuLayout, RowsFollowTheWidestText) {
  struct Case {
    std::vector<int> widths;
    platform::Size size;
  };
  const Case cases[] = {{{40, 64, 52}, {129, 65}}, {{10}, {75, 25}}, {{}, {65, 5}}};
  for (const Case& c : cases) {
    const CMenuDlg::Geometry g = CMenuDlg::Layout(c.widths);
    EXPECT_EQ(g.size, c.size);
    ASSERT_EQ(g.rows.size(), c.widths.size());
    for (size_t i = 0; i < g.rows.size(); ++i) {
      const int top = 2 + 20 * int(i);
      EXPECT_EQ(g.rows[i], (platform::Rect{2, top, c.size.width - 3, top + 20})) << i;
    }
  }
}

class MenuOwner : public platform::Window {
 public:
  std::vector<std::tuple<int32_t, int32_t, int32_t>> chosen;  // context 1, context 2, item

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_PLAYERACTION) {
      const auto* context = reinterpret_cast<const int32_t*>(w);
      chosen.emplace_back(context[0], context[1], *reinterpret_cast<const int32_t*>(l));
    }
    return 0;
  }
};

class MenuTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Window::CreateParams params;
    params.rect = {0, 0, 200, 200};
    params.className = "MenuOwner";
    ASSERT_TRUE(owner_.Create(params));
    ASSERT_TRUE(menu_.Create(&owner_, scratch_.Program() + "resource/common/", MenuColors{},
                             controls::GetFont("微软雅黑,18,0"), true));
  }
  void TearDown() override {
    menu_.Destroy();
    owner_.Destroy();
    WindowTest::TearDown();
  }
  void Release(platform::Point p) {
    const platform::Point at = menu_.ClientToScreen(p);
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
    Pump();
  }

  MenuOwner owner_;
  CMenuDlg menu_;
};

// The main window's menu shows the skin's arrow cursor, from the new skin after a switch; a
// menu created without the cursor, or over a skin without the file, shows the standard arrow.
TEST_F(MenuTest, TheCursorComesFromTheSkinWhenAskedFor) {
  std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                            scratch_.Program() + "res");
  std::filesystem::create_directories(scratch_.Program() + "bare/common");
  CMenuDlg plain;
  ASSERT_TRUE(plain.Create(&owner_, scratch_.Program() + "resource/common/", MenuColors{},
                           controls::GetFont("微软雅黑,18,0"), false));
  CMenuDlg bare;
  ASSERT_TRUE(bare.Create(&owner_, scratch_.Program() + "bare/common/", MenuColors{},
                          controls::GetFont("微软雅黑,18,0"), true));
  const platform::Cursor arrow = platform::Cursor::Standard(platform::StandardCursor::kArrow);
  // The cursor file of the pointer's window, or "" for the standard arrow.
  auto cursorOver = [&](CMenuDlg& menu) -> std::string {
    menu.ShowMenu(1, 2, {{nullptr, "踢出", kActionKick}});
    menu.SetPosition({300, 300});
    menu.Show(platform::ShowMode::kShowNoActivate);
    platform::Input::MouseMove(menu.ClientToScreen(platform::Point{10, 10}));
    Pump();
    const platform::Cursor shown = platform::CurrentCursor();
    menu.Show(platform::ShowMode::kHide);
    platform::Input::MouseMove({0, 0});
    Pump();
    if (!shown.IsFromFile())
      return shown == arrow ? "" : "not the arrow";
    return shown.IsNull() ? "null" : shown.File();
  };
  struct Case {
    CMenuDlg* menu;
    const char* reloadTo;  // null: as created
    std::string cursor;
  };
  const std::string prog = scratch_.Program();
  const Case cases[] = {
      {&menu_, nullptr, prog + "resource/common/arrow.cur"},
      {&menu_, "res/common/", prog + "res/common/arrow.cur"},
      {&menu_, "resource/common/", prog + "resource/common/arrow.cur"},
      {&plain, nullptr, ""},
      {&plain, "res/common/", ""},
      {&bare, nullptr, ""},
  };
  for (const Case& c : cases) {
    if (c.reloadTo)
      c.menu->ReloadSkin(prog + c.reloadTo);
    EXPECT_EQ(cursorOver(*c.menu), c.cursor) << (c.reloadTo ? c.reloadTo : "created");
  }
  plain.Destroy();
  bare.Destroy();
}

TEST_F(MenuTest, EachItemPostsItsIdWithTheContext) {
  const platform::Size size = menu_.ShowMenu(10001, 1,
                                             {{nullptr, "加为好友", kActionAddFriend},
                                              {nullptr, "踢出", kActionKick},
                                              {nullptr, "邀请游戏", kActionInvite}});
  ASSERT_EQ(menu_.Rows().size(), 3u);
  menu_.SetPosition({300, 300});
  EXPECT_EQ(size.height, 65);
  EXPECT_EQ(size.width, menu_.Rows()[0].rect.right + 3);
  struct Case {
    int row;
    int32_t item;
  };
  for (const Case& c : {Case{0, kActionAddFriend}, Case{2, kActionInvite}, Case{1, kActionKick}}) {
    owner_.chosen.clear();
    menu_.Show(platform::ShowMode::kShowNoActivate);
    const platform::Rect r = menu_.Rows()[size_t(c.row)].rect;
    EXPECT_EQ(r.top, 2 + 20 * c.row);
    Release({r.left + 5, r.top + 5});
    ASSERT_TRUE(lobby_test::PumpUntil([&] { return !owner_.chosen.empty(); }));
    EXPECT_EQ(owner_.chosen[0], std::make_tuple(10001, 1, c.item));
    EXPECT_FALSE(menu_.IsShown());
  }
  // The rows without a picture of their own show the skin's "round.png", also after the
  // skin changed under them.
  std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                            scratch_.Program() + "res");
  for (const char* skin : {"resource/common/", "res/common/", "resource/common/"}) {
    menu_.ReloadSkin(scratch_.Program() + skin);
    menu_.Show(platform::ShowMode::kShowNoActivate);
    menu_.UpdateNow();
    auto round = Utility::LoadImageFile(scratch_.Program() + skin + "round.png");
    ASSERT_TRUE(round) << skin;
    // Centred in the 25 x 20 cell 5 pixels right of the row's left edge.
    const platform::Rect row = menu_.Rows()[1].rect;
    const int x = row.left + 5 + (25 - round->Width()) / 2;
    const int y = row.top + (20 - round->Height()) / 2;
    const int cx = round->Width() / 2, cy = round->Height() / 2;
    EXPECT_EQ(menu_.GetSurface().PixelAt(x + cx, y + cy), round->surface.PixelAt(cx, cy)) << skin;
  }
  // The margins above the first and below the last row choose nothing.
  owner_.chosen.clear();
  menu_.Show(platform::ShowMode::kShowNoActivate);
  Release({10, 1});
  Release({10, 63});
  Pump();
  EXPECT_TRUE(owner_.chosen.empty());
  EXPECT_TRUE(menu_.IsShown());
}

}  // namespace
}  // namespace lobby
