// Signing in end to end against the local game centre: the login panel, the web login, the
// configuration package, the authentication, lobby and sign-up servers. Headless; the
// sockets and the centre run in real time, so the tests serve the window's messages until
// what they wait for has happened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/quit_lobby_dlg.h"
#include "lobby_test_support.h"
#include "net/client_pool.h"
#include "platform/ui/input.h"
#include "signin_centre.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/player_input.h"
#include "tests/support/child_probe.h"
#include "tests/support/missing_library_cases.h"
#include "utility/files/library_problems.h"

#include <sstream>
#include "controls/btn_group.h"
#include "lobby/network/lobby_network.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

using signintest::GameCentre;

using lobby_test::PumpUntil;

// A main window whose wait screen, message boxes and process end are recorded.
class SigninLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  struct Box {
    int kind, face;
    std::string text;
  };
  std::vector<Box> boxes;
  std::vector<std::string> waitScreen;  // "show <text>" / "hide"
  std::vector<int> endedWith;
  int quitAnswer = kQuitIdClose;

  void ShowWaitScreen(bool show, const std::string& text) override {
    waitScreen.push_back(show ? "show " + text : "hide");
  }
  void ShowNotice(const Notice& n) override {
    boxes.push_back({n.kind, n.face, n.text});
    CLobbyDlg::ShowNotice(n);
  }

 protected:
  void EndProcess(int code) override { endedWith.push_back(code); }
  int RunQuitDialog() override { return quitAnswer; }
};

class SigninChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, platform::Rect{0, 0, 1280, 984});
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    ASSERT_TRUE(centre_.Start());
  }
  void TearDown() override {
    // Stop the network while the whole window still exists: the connect worker calls
    // into it until then.
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
  }

  std::string Program() const { return scratch_->Program(); }
  // A fresh program folder and no main window, as for another run of the lobby.
  void NewRun() {
    TearDown();
    scratch_.reset();
    scratch_.emplace();
  }

  // config.ini before any package: the web-login links and the network values.
  void WriteConfig(const std::vector<std::string>& links) {
    std::ofstream out(Program() + "config.ini");
    out << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nmarker=before\n"
        << "refreshspace=30\n"
        << "linknum=" << links.size() << "\n";
    for (size_t i = 0; i < links.size(); ++i)
      out << "link" << i << "=" << links[i] << "\n";
  }
  // A server list left from an earlier run.
  void WriteServerList() {
    std::ofstream out(Program() + "svr.ini");
    out << "[authsvr]\nadress=127.0.0.1:" << centre_.Port("auth") << "\n"
        << "[lobbysvr]\nlobbynum=1\nadress0=127.0.0.1:" << centre_.Port("lobby") << "\n"
        << "[signupsvr]\nadress=127.0.0.1:" << centre_.Port("signup") << "\n";
  }
  std::string WebLoginLink() const { return centre_.WebBase() + "/weblogin?t="; }

  void Open() {
    dlg_ = std::make_unique<SigninLobbyDlg>(Program());
    ASSERT_TRUE(dlg_->CreateDialog());
  }
  // The player types and presses the login button.
  void LogIn(const std::string& account, const std::string& password) {
    CLoginDlg* login = dlg_->LoginDlg();
    login->AccountCombo()->Edit().SetText(account);
    login->PasswordEdit()->SetText(password);
    login->OnBtnClick(kLoginBtnLogin);
  }
  bool LoginPanelBack() {
    return dlg_->LoginDlg()->IsShown() &&
           dlg_->LoginDlg()->BtnGroup()->GetBtnState(kLoginBtnLogin) == 0;
  }
  // Waits for the centre's event line while this thread serves the window's messages (the
  // links' events wait for it).
  bool CentreSaw(const std::string& prefix) {
    return PumpUntil(
        [&] { return !centre_.WaitFor(prefix, std::chrono::milliseconds(5)).empty(); });
  }
  int BoxesWith(const std::string& text) const {
    int n = 0;
    for (const auto& b : dlg_->boxes)
      n += b.text == text;
    return n;
  }

  std::optional<lobby_test::ScratchFolder> scratch_{std::in_place};
  GameCentre centre_;
  std::unique_ptr<SigninLobbyDlg> dlg_;
};

TEST_F(SigninChainTest, GoodLoginReachesTheLobbyWithTheSessionFilled) {
  WriteConfig({WebLoginLink()});
  Open();
  ASSERT_EQ(dlg_->SignIn().WebLoginCount(), 1u);
  EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kIdle);
  LogIn("player1", "123456");
  EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kWebLogin);
  EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
  EXPECT_EQ(dlg_->LoginDlg()->BtnGroup()->GetBtnState(kLoginBtnLogin), 3);

  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }))
      << ::testing::PrintToString(centre_.Seen());
  EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kEntered);
  EXPECT_TRUE(dlg_->SignIn().WebLoginSucceeded());
  const CSession& s = dlg_->Session();
  EXPECT_EQ(s.account, "player1");
  EXPECT_EQ(s.passwordHash, lobby_test::PythonMd5Upper("123456"));
  EXPECT_EQ(s.areaId, 1);
  EXPECT_EQ(s.userId, 10001);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(s.token), 16), std::string(16, '\0'));
  EXPECT_TRUE(CentreSaw("AUTH player1 0"));
  EXPECT_TRUE(CentreSaw("LOBBYLOGIN player1 0"));
  // The lobby server's player data follows its login; the bank-transfer settings come last
  // and end the wait screen that the sign-in's steps asked for.
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Session().bankTransfer.value6 == 2; }));
  EXPECT_EQ(dlg_->Session().Nickname(), "player1");
  // The centre makes each account's wealth from its user id (player1 is 10001): gold three
  // times the id, wages the id modulo 71.
  EXPECT_EQ(dlg_->Session().values.value[PlayerValue::kGold], 30003);
  EXPECT_EQ(dlg_->Session().values.value[PlayerValue::kWages], 61);
  EXPECT_EQ(dlg_->Session().bankTransfer.value[1], 100000);
  EXPECT_EQ(dlg_->Session().bankTransfer.value5, 1);
  EXPECT_EQ(dlg_->waitScreen,
            (std::vector<std::string>{"show 正在验证，请稍候", "show 正在更新配置，请稍候",
                                      "show 正在加载数据，请稍候", "hide"}));
  // The sign-up server accepts the session the authentication handed out.
  // The wheel winners' list is asked for with area id and user id (8 bytes).
  EXPECT_TRUE(CentreSaw("RECV lobby 11162 8"));
  EXPECT_TRUE(CentreSaw("SIGNUPLOGIN 10001 0")) << ::testing::PrintToString(centre_.Seen());
  // The package was applied and the update client made.
  EXPECT_EQ(IniGetString("main", "windowtext", Program() + "config.ini"), "dromu游戏中心");
  EXPECT_EQ(IniGetString("config", "marker", Program() + "config.ini"), "");
  EXPECT_FALSE(Utility::FileExists(Program() + "config_temp.ini"));
  EXPECT_NE(dlg_->SignIn().UpdateClient(), nullptr);
  // Read before the package replaced config.ini (which says 50).
  EXPECT_EQ(dlg_->SignIn().RefreshSpacing(), 3000);
  // The authentication link is not kept.
  EXPECT_TRUE(PumpUntil([&] { return dlg_->Network().Registry()->GetAuthClient() == nullptr; }));
  EXPECT_EQ(dlg_->SignIn().WebLoginCount(), 0u);
  EXPECT_EQ(dlg_->waitScreen.front(), "show 正在验证，请稍候");
  EXPECT_TRUE(dlg_->boxes.empty());
  // (The lobby web view's one reload, kTimerLobbyWebRefresh, may have come already on a
  // loaded machine: lobby_timers_test.cpp follows it.)
  EXPECT_FALSE(dlg_->HasTimer(kTimerLoginTimeout));
  // The game list: the layout's lobby background, the list's version after the title, the
  // wages item reset.
  const MainWindowPaint& paint = dlg_->PaintState();
  EXPECT_NE(paint.background, nullptr);
  EXPECT_TRUE(paint.title.text.ends_with(" 1.0.0.1")) << paint.title.text;
  EXPECT_EQ(paint.wages.rect, (platform::Rect{290, 108, 410, 128}));
  EXPECT_FALSE(paint.wages.font.IsNull());

  // The lobby buttons are there, and the wealth labels show what the centre sent.
  ASSERT_NE(dlg_->LobbyButtons(), nullptr);
  for (int id : {kBtnClose, kBtnSettings, kBtnGameList, kBtnRecharge, kBtnStore, kBtnBank})
    EXPECT_TRUE(dlg_->LobbyButtons()->IsBtnVisible(id)) << id;
  ASSERT_TRUE(PumpUntil([&] {
    centre_.Drain(std::chrono::milliseconds(5));
    return centre_.Saw("VALUES 10001");
  }));
  std::string valuesLine;
  for (const std::string& line : centre_.Seen())
    if (line.starts_with("VALUES 10001"))
      valuesLine = line;
  std::istringstream sent(valuesLine);
  std::string tag;
  int uid = 0, tickets = 0, bars = 0, gold = 0, bank = 0, v4 = 0, v5 = 0, v6 = 0, wages = 0;
  sent >> tag >> uid >> tickets >> bars >> gold >> bank >> v4 >> v5 >> v6 >> wages;
  ASSERT_TRUE(PumpUntil([&] { return !paint.gold.text.empty(); }));
  // The amounts in groups of three digits, as Python writes them.
  auto grouped = [](int value) {
    return testsupport::CommandOutput("python3 -c \"print(f'{" + std::to_string(value) +
                                      ":,}', end='')\"");
  };
  EXPECT_EQ(paint.gold.text, "金币:" + grouped(gold));
  EXPECT_EQ(paint.ingots.text, "金条:" + grouped(bars));
  EXPECT_EQ(paint.tickets.text, "奖券:" + grouped(tickets));
  EXPECT_EQ(paint.wages.text, "工资:" + grouped(wages));

  // Quitting through the close button and the quit dialog closes the lobby and sign-up
  // links before the process ends with 0.
  dlg_->quitAnswer = kQuitIdQuit;
  dlg_->OnBtnClick(kBtnClose);
  EXPECT_TRUE(PumpUntil([&] { return !dlg_->endedWith.empty(); }));
  EXPECT_EQ(dlg_->endedWith, std::vector<int>{0});
  EXPECT_TRUE(PumpUntil([&] {
    centre_.Drain(std::chrono::milliseconds(5));
    return centre_.Saw("CLOSED lobby") && centre_.Saw("CLOSED signup");
  }));
  EXPECT_FALSE(dlg_->IsShown());
}

TEST_F(SigninChainTest, WrongPasswordBringsThePanelBack) {
  WriteConfig({WebLoginLink()});
  Open();
  LogIn("player1", "654321");
  ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }));
  EXPECT_EQ(BoxesWith("登录失败，请重新输入您的帐号和密码"), 1);
  EXPECT_EQ(dlg_->boxes[0].kind, 3);
  EXPECT_EQ(dlg_->boxes[0].face, 1);
  EXPECT_TRUE(LoginPanelBack());
  EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kIdle);
  EXPECT_FALSE(dlg_->SignIn().WebLoginSucceeded());
  EXPECT_EQ(dlg_->waitScreen.back(), "hide");
  EXPECT_FALSE(centre_.Saw("AUTH"));
  // The panel works again: the right password gets in.
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
  EXPECT_EQ(dlg_->Session().userId, 10001);
}

// The notice of a failed login takes the keyboard from the login panel behind it: Escape
// and Return each close the notice and go no further, neither to the panel's close (which
// would end the lobby) nor to its login (which would send the login again).
TEST_F(SigninChainTest, TheFailedLoginsNoticeTakesEscapeAndReturn) {
  WriteConfig({WebLoginLink()});
  Open();
  constexpr char kFailed[] = "登录失败，请重新输入您的帐号和密码";
  for (const uint32_t key : {platform::kKeyEscape, platform::kKeyEnter}) {
    SCOPED_TRACE(key);
    // The player typed into the panel's password field and pressed the login button.
    dlg_->LoginDlg()->PasswordEdit()->SetFocus();
    LogIn("player1", "654321");
    CMsgbox* notice = lobby_test::BoxShowing(*dlg_, kFailed);
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(LoginPanelBack());
    lobby_test::Stroke(key);
    EXPECT_FALSE(notice->IsShown());
    EXPECT_TRUE(dlg_->endedWith.empty()) << "the lobby goes on";
    EXPECT_FALSE(platform::MessageQueue::Current().QuitPosted());
    EXPECT_TRUE(LoginPanelBack()) << "no new login";
    EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kIdle);
    platform::MessageQueue::Current().PumpPending();
    EXPECT_TRUE(dlg_->endedWith.empty());
  }
  EXPECT_EQ(BoxesWith(kFailed), 2);
}

TEST_F(SigninChainTest, EveryWebLoginWorkerFailing) {
  struct Case {
    const char* name;
    std::vector<std::string> links;
  };
  const std::string base = centre_.WebBase();
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(testsupport::FreePort()) + "/?t=";
  const Case cases[] = {
      {"two refusals", {base + "/script/status/5?t=", base + "/script/status/2?t="}},
      {"not JSON and no keys", {base + "/script/notjson?t=", base + "/script/nokeys?t="}},
      {"no service", {refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    WriteConfig(c.links);
    Open();
    LogIn("player1", "123456");
    ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }));
    // One answer per worker, and the message only after the last.
    EXPECT_EQ(dlg_->SignIn().WebLoginAnswers(), static_cast<int>(c.links.size()));
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(BoxesWith("登录失败，请重新输入您的帐号和密码"), 1);
    EXPECT_EQ(dlg_->boxes.size(), 1u);
    EXPECT_TRUE(LoginPanelBack());
    EXPECT_EQ(dlg_->waitScreen.back(), "hide");
    EXPECT_FALSE(dlg_->SignIn().Entered());
  }
}

TEST_F(SigninChainTest, OneWorkerFailingAndAnotherSucceedingShowsNothing) {
  WriteConfig({centre_.WebBase() + "/script/status/5?t=", WebLoginLink()});
  Open();
  ASSERT_EQ(dlg_->SignIn().WebLoginCount(), 2u);
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(dlg_->boxes.empty());
  // The chain ran once: one package, one authentication.
  EXPECT_TRUE(CentreSaw("LOBBYLOGIN player1 0"));
  EXPECT_EQ(centre_.CountSeen("GET /package/"), 1);
  EXPECT_EQ(centre_.CountSeen("AUTH "), 1);
}

TEST_F(SigninChainTest, AuthenticationServerDownAndComingBack) {
  WriteConfig({WebLoginLink()});
  Open();
  ASSERT_TRUE(centre_.Order("stop auth"));
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }));
  EXPECT_EQ(dlg_->boxes[0].text, kNetworkFailureText);
  EXPECT_TRUE(PumpUntil([&] { return LoginPanelBack(); }));
  EXPECT_FALSE(dlg_->SignIn().Entered());
  EXPECT_TRUE(dlg_->SignIn().WebLoginSucceeded());

  ASSERT_TRUE(centre_.Order("start auth"));
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
  EXPECT_EQ(dlg_->Session().userId, 10001);
  EXPECT_TRUE(CentreSaw("AUTH player1 0"));
}

TEST_F(SigninChainTest, RefusedAuthenticationThenAnotherAccountGetsIn) {
  WriteConfig({WebLoginLink()});
  ASSERT_TRUE(centre_.Order("refuse refused 100035"));
  Open();
  LogIn("refused", "secret");
  ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }));
  EXPECT_EQ(dlg_->boxes[0].text, "帐号被封，请联系客服了解相关信息");
  EXPECT_EQ(dlg_->boxes[0].kind, 24);
  EXPECT_TRUE(LoginPanelBack());
  EXPECT_EQ(dlg_->Session().userId, 0);
  // The web login is done for this run: the next attempt goes to the authentication
  // server, over the link that is still up.
  LogIn("player2", "654321");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
  EXPECT_EQ(dlg_->Session().userId, 10002);
  EXPECT_EQ(dlg_->Session().account, "player2");
  EXPECT_TRUE(CentreSaw("AUTH player2 0"));
  EXPECT_EQ(centre_.CountSeen("LOGIN "), 1);  // one web login
  EXPECT_EQ(centre_.CountSeen("CONNECTED auth"), 1);
}

TEST_F(SigninChainTest, DamagedPackageKeepsTheConfigurationAndTheLoginGoesOn) {
  struct Case {
    const char* command;
    bool keepsServerList;  // the package never reached the folder
  };
  for (const Case& c : {Case{"package damaged", true}, Case{"package noareaid", false}}) {
    SCOPED_TRACE(c.command);
    NewRun();
    WriteConfig({WebLoginLink()});
    WriteServerList();
    ASSERT_TRUE(centre_.Order(c.command));
    Open();
    LogIn("player1", "123456");
    ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
    EXPECT_EQ(IniGetString("config", "marker", Program() + "config.ini"), "before");
    EXPECT_FALSE(Utility::FileExists(Program() + "config_temp.ini"));
    EXPECT_FALSE(Utility::DirectoryExists(Program() + "updates.unpack"));
    EXPECT_EQ(dlg_->SignIn().UpdateClient(), nullptr);
    EXPECT_EQ(Utility::FileExists(Program() + "gamelist.lua"), !c.keepsServerList);
    // Only a package that was applied counts the login as through the web.
    EXPECT_EQ(dlg_->SignIn().WebLoginSucceeded(), !c.keepsServerList);
  }
  ASSERT_TRUE(centre_.Order("package good"));
}

TEST_F(SigninChainTest, AnUnavailablePackageBringsThePanelBackAndTheNextLoginStartsOver) {
  WriteConfig({WebLoginLink()});
  WriteServerList();
  ASSERT_TRUE(centre_.Order("package unavailable"));
  Open();
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }))
      << ::testing::PrintToString(centre_.Seen());
  EXPECT_EQ(dlg_->boxes[0].text, kLoginRetryText);
  EXPECT_TRUE(LoginPanelBack());
  EXPECT_FALSE(dlg_->SignIn().WebLoginSucceeded());
  EXPECT_EQ(dlg_->SignIn().UpdateClient(), nullptr);
  EXPECT_FALSE(dlg_->HasTimer(kTimerLoginTimeout));
  EXPECT_FALSE(centre_.Saw("CONNECTED auth"));

  // The package is back: the next attempt goes through the web login and the package
  // again, and gets in.
  ASSERT_TRUE(centre_.Order("package good"));
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }))
      << ::testing::PrintToString(centre_.Seen());
  EXPECT_TRUE(dlg_->SignIn().WebLoginSucceeded());
  EXPECT_NE(dlg_->SignIn().UpdateClient(), nullptr);
  EXPECT_TRUE(CentreSaw("LOBBYLOGIN player1 0"));
  EXPECT_EQ(centre_.CountSeen("LOGIN player1 0"), 2);
  EXPECT_EQ(centre_.CountSeen("GET /package/"), 2);
  EXPECT_EQ(dlg_->boxes.size(), 1u);
}

TEST_F(SigninChainTest, AnAuthenticationLinkResetDuringTheLoginBringsThePanelBackAtOnce) {
  WriteConfig({WebLoginLink()});
  ASSERT_TRUE(centre_.Order("drop player1 on"));
  Open();
  const auto start = std::chrono::steady_clock::now();
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }))
      << ::testing::PrintToString(centre_.Seen());
  // Long before the login's time-out would have said the same.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kLoginTimeoutMs / 2));
  EXPECT_TRUE(CentreSaw("DROPPED auth player1"));
  EXPECT_EQ(dlg_->boxes[0].text, kLoginRetryText);
  EXPECT_TRUE(LoginPanelBack());
  EXPECT_FALSE(dlg_->HasTimer(kTimerLoginTimeout));
  EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kIdle);

  ASSERT_TRUE(centre_.Order("drop player1 off"));
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
  EXPECT_EQ(dlg_->boxes.size(), 1u);
}

TEST_F(SigninChainTest, DamagedPackageWithoutServerListReturnsToThePanel) {
  WriteConfig({WebLoginLink()});
  ASSERT_TRUE(centre_.Order("package damaged"));
  Open();
  LogIn("player1", "123456");
  ASSERT_TRUE(PumpUntil([&] { return !dlg_->boxes.empty(); }));
  EXPECT_EQ(dlg_->boxes[0].text, kNetworkFailureText);
  EXPECT_TRUE(LoginPanelBack());
  ASSERT_TRUE(centre_.Order("package good"));
}

// ---- without a library the sign-in needs ----

// Which loader the probe misses, whether the program folder holds a game list (unpacked by
// an earlier run), and the box the player must see, through the environment.
constexpr char kMissingLoaderVariable[] = "SIGNIN_MISSING_LOADER";
constexpr char kGameListVariable[] = "SIGNIN_GAME_LIST";
constexpr char kMissingTextVariable[] = "SIGNIN_MISSING_TEXT";

// Run only in the child of the test below, whose case names the script interpreter or the
// archive reader as a library that is unusable.
// - Without the interpreter, or without the archive reader in a folder that never had a
//   package unpacked (no game list, no servers' addresses), every login is refused at once
//   with the box that names the library and its package, before any web login (so neither
//   a package nor an update of the lobby is ever asked for), and the panel is back each time.
// - Without the archive reader in a folder that holds a game list, the player is told once
//   that the configuration cannot be brought up to date, and the sign-in goes on with the
//   configuration the folder holds.
TEST_F(SigninChainTest, MissingLibraryProbe) {
  if (!testsupport::InProbeChild("SigninChainTest.MissingLibraryProbe"))
    GTEST_SKIP() << "runs in the child of ALoginWithoutTheScriptOrArchiveLibrary";
  const testsupport::MissingLibraryCase given = testsupport::CaseInProbe();
  const std::string loader = std::getenv(kMissingLoaderVariable);
  const bool listed = std::string(std::getenv(kGameListVariable)) == "1";
  const std::string told = std::getenv(kMissingTextVariable);
  if (loader == "lua")
    Utility::SetLuaLibraryNameForTesting(given.library.c_str());
  else
    Utility::SetMinizipLibraryNameForTesting(given.library.c_str());
  WriteConfig({WebLoginLink()});
  WriteServerList();
  if (listed)
    std::ofstream(Program() + "gamelist.lua") << "version = \"1.0.0.1\"\nclassnum = 0\n";
  Open();
  bool passed = true;
  if (loader == "lua" || !listed) {
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
      LogIn("player1", "123456");
      passed = passed && PumpUntil([&] { return dlg_->boxes.size() == attempt; }) &&
               dlg_->boxes.back().text == told && dlg_->boxes.back().kind == 3 &&
               LoginPanelBack() && dlg_->SignIn().CurrentState() == CSignInChain::State::kIdle;
    }
    // The centre answers an order only after everything it printed before: had a login
    // gone out anyway, its lines would be in by then.
    passed = passed && centre_.Order("package good") && dlg_->boxes.size() == 2 &&
             !centre_.Saw("LOGIN") && !centre_.Saw("GET") && !centre_.Saw("CONNECTED") &&
             !dlg_->SignIn().WebLoginSucceeded();
  } else {
    LogIn("player1", "123456");
    passed = PumpUntil([&] { return dlg_->SignIn().Entered(); }) && dlg_->boxes.size() == 1 &&
             dlg_->boxes[0].text == told && dlg_->boxes[0].kind == 3 &&
             IniGetString("config", "marker", Program() + "config.ini") == "before" &&
             dlg_->SignIn().UpdateClient() == nullptr;
  }
  dlg_->Destroy();
  dlg_.reset();
  testsupport::EndProbe(passed);
}

TEST_F(SigninChainTest, ALoginWithoutTheScriptOrArchiveLibrary) {
  testsupport::ProbeScratch scratch("SIGNIN_MISSING_FOLDER", "signin_missing");
  const std::vector<testsupport::MissingLibraryCase> lua =
      testsupport::MissingLibraryCases(scratch.dir, "liblua5.1.so.0", "luaL_error");
  const std::vector<testsupport::MissingLibraryCase> zip =
      testsupport::MissingLibraryCases(scratch.dir, "libminizip.so.1", "unzOpen2_64");
  struct Case {
    const char* loader;
    testsupport::MissingLibraryCase library;
    bool listed;  // the folder holds a game list
    std::string text;
  };
  const Case cases[] = {
      // A damaged interpreter (the file is there, empty) refuses the sign-in; an archive
      // reader that is some other library refuses only the package, where a game list was
      // unpacked before, and the sign-in of a new install, where none was.
      // A damaged library is told as such, with the file and the loader's reason, and
      // its package to install again; one that is not there, with the package to install.
      {"lua", lua[1], false,
       "无法登录：系统库已损坏\n" + lua[1].library +
           "（file too short）\n请重新安装软件包 liblua5.1-0"},
      {"lua", lua[0], true,
       "无法登录：无法载入系统库\n" + lua[0].library + "\n请安装软件包 liblua5.1-0"},
      {"minizip", zip[2], true,
       "无法更新配置：系统库 libz.so.1\n缺少函数 unzOpen2_64\n请重新安装软件包 libminizip1"},
      {"minizip", zip[0], true,
       "无法更新配置：无法载入系统库\n" + zip[0].library + "\n请安装软件包 libminizip1"},
      {"minizip", zip[1], false,
       "无法登录：系统库已损坏\n" + zip[1].library +
           "（file too short）\n请重新安装软件包 libminizip1"},
      {"minizip", zip[2], false,
       "无法登录：系统库 libz.so.1\n缺少函数 unzOpen2_64\n请重新安装软件包 libminizip1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loader) + " " + c.library.name + (c.listed ? ", listed" : ""));
    testsupport::HandCaseToProbe(c.library);
    setenv(kMissingLoaderVariable, c.loader, 1);
    setenv(kGameListVariable, c.listed ? "1" : "0", 1);
    setenv(kMissingTextVariable, c.text.c_str(), 1);
    EXPECT_EQ(testsupport::RunProbe("SigninChainTest.MissingLibraryProbe"),
              std::optional<int>(testsupport::kProbePassed));
  }
  unsetenv(kMissingLoaderVariable);
  unsetenv(kGameListVariable);
  unsetenv(kMissingTextVariable);
}

}  // namespace
}  // namespace lobby
