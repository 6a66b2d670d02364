// The main window after sign-in: the lobby button table and layout, the catalogues, what
// each message-box kind's answer does, the quit dialog's answers and the panels the main
// window builds and re-skins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lobby/catalogues.h"
#include "lobby/core/caches.h"
#include "lobby/core/ui_messages.h"
#include "lobby/lobby_buttons.h"
#include "lobby/lobby_dlg.h"
#include "lobby/msgbox_answers.h"
#include "lobby/panels/menu_dlg.h"
#include "lobby/panels/quit_lobby_dlg.h"
#include "platform/gfx/picture_file.h"
#include "utility/draw/picture.h"

#include <tuple>
#include "lobby_test_support.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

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
      {12, {A::kRefresh}},
      {15, {A::kNone}},
      {16, {A::kOpenLink, "main", "servicelink", false}},
      {17, {A::kBackToGameList}},
      {18, {A::kOpenLink, "login", "rechargelink", true}},
      {19, {A::kShowShopOrBank}},
      {22, {A::kShowShopOrBank}},
      {23, {A::kShowQuickCharge}},
      {24, {A::kOpenLink, "main", "ticketlink", true}},
      {25, {A::kOpenLink, "main", "ticketlink", true}},
      {26, {A::kShowWages}},
      {27, {A::kOpenLink, "main", "agentlink", true}},
      {28, {A::kShowGetLow}},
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
  EXPECT_TRUE(MakeLobbyButtonLayout(1227, false, flags).leftItemPoints.empty());
  EXPECT_EQ(Find(MakeLobbyButtonLayout(1227, false, flags), kBtnWages), nullptr);
  flags.bag = flags.mall = true;
  struct Case {
    bool small;
    int bagY, mailY;
  };
  for (const Case& c : {Case{false, 189, 284}, Case{true, 140, 220}}) {
    const LobbyButtonLayout layout = MakeLobbyButtonLayout(c.small ? 1024 : 1227, c.small, flags);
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
    const LobbyButtonLayout layout = MakeLobbyButtonLayout(c.width, c.small, LobbyConfig{});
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

class RecordingLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  int quitAnswer = -1;
  int quitDialogs = 0;
  std::vector<int> endedWith;
  std::vector<std::string> started;
  std::vector<std::string> opened;
  std::vector<Notice> notices;

  void ShowWaitScreen(bool, const std::string&) override {}
  void ShowNotice(const Notice& n) override { notices.push_back(n); }
  void Build() { BuildPanels(); }

 protected:
  int RunQuitDialog() override {
    ++quitDialogs;
    return quitAnswer;
  }
  void EndProcess(int code) override { endedWith.push_back(code); }
  bool StartProgram(const std::string& name) override {
    started.push_back(name);
    return true;
  }
  bool StartLinkOpener(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

class MainWindowTest : public lobby_test::WindowTest {
 protected:
  void Open(const std::string& config) {
    std::ofstream(scratch_.Program() + "config.ini") << config;
    dlg_ = std::make_unique<RecordingLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    dlg_->SetSessionAccount("player1", "0123456789ABCDEF0123456789ABCDEF");
  }
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    WindowTest::TearDown();
  }
  std::unique_ptr<RecordingLobbyDlg> dlg_;
};

TEST_F(MainWindowTest, QuitDialogAnswers) {
  Open("[main]\nhelplink=http://example.test/help\n");
  struct Case {
    int answer;
    std::vector<int> ended;
    std::vector<std::string> started;
  };
  const Case cases[] = {
      {kQuitIdQuit, {0}, {}},
      {kQuitIdChangeAccount, {0}, {"Lobby.exe"}},
      {kQuitIdClose, {}, {}},
      {kQuitIdEvent, {}, {}},
  };
  for (const Case& c : cases) {
    dlg_->endedWith.clear();
    dlg_->started.clear();
    dlg_->quitAnswer = c.answer;
    dlg_->OnBtnClick(kBtnClose);
    Pump();
    EXPECT_EQ(dlg_->endedWith, c.ended) << c.answer;
    EXPECT_EQ(dlg_->started, c.started) << c.answer;
  }
}

TEST_F(MainWindowTest, EscapeAndCloseGoThroughTheQuitDialog) {
  Open("");
  dlg_->quitAnswer = kQuitIdClose;
  platform::SendMessage(dlg_->Handle(), platform::kMsgClose);
  EXPECT_GE(dlg_->quitDialogs, 1);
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
  // 38 bytes scrambled give 52 Base64 characters.
  EXPECT_EQ(dlg_->opened[1].size(), std::string("https://example.test/t?k=").size() + 52);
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

// The signed-in main window as painted, in the blue skin and after the switch to the red
// one: the background and the lobby buttons of each skin are on the window's picture.
TEST_F(MainWindowTest, SignedInWindowPaintsBothSkins) {
  std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                            scratch_.Program() + "res");
  Open("");
  const MainWindowLayout& layout = dlg_->Layout();
  dlg_->Move(platform::Rect::FromXYWH(0, 0, layout.width, layout.height));
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->LoadLobbyConfig();
  dlg_->Build();
  for (const char* skin : {"resource/", "res/"}) {
    dlg_->InvalidateAll();
    dlg_->UpdateNow();
    const platform::Surface& shot = dlg_->GetSurface();
    platform::WritePngFile(
        (lobby_test::BinFolder() /
         (dlg_->SkinFlag() == 0 ? "main-window-blue.png" : "main-window-red.png"))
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
  PlayerValue values;
  values.value[PlayerValue::kGold] = 1234;
  values.value[PlayerValue::kGoldBars] = 56;
  values.value[PlayerValue::kTickets] = 7;
  dlg_->RefreshWealthLabels(values);
  EXPECT_EQ(dlg_->PaintState().gold.text, "金币:1234");
  EXPECT_EQ(dlg_->PaintState().ingots.text, "金条:56");
  EXPECT_EQ(dlg_->PaintState().tickets.text, "奖券:7");
  EXPECT_TRUE(dlg_->notices.empty());
  values.value[PlayerValue::kGold] = 1000000001;
  dlg_->RefreshWealthLabels(values);
  ASSERT_EQ(dlg_->notices.size(), 1u);
  EXPECT_EQ(dlg_->notices[0].kind, 16);
}

// ---- the quit dialog ----

class QuitDialogTest : public lobby_test::WindowTest {};

TEST_F(QuitDialogTest, EndsWithTheClickedButtonAndIgnoresEnterAndEscape) {
  for (int id : {kQuitIdQuit, kQuitIdChangeAccount, kQuitIdEvent, kQuitIdClose}) {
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

// ---- the popup menu ----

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
                             controls::GetFont("微软雅黑,18,0")));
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
