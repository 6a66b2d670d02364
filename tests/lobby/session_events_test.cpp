// The main window's side of its server links: the login each link sends when it comes up,
// what a close shows and forgets, the authentication answer, the version check, the login
// time-out and the quit. The clients report through their own code paths (a recording link
// underneath them), so the messages cross exactly as from the network.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/login_host.h"
#include "lobby/main_window/update_listener.h"
#include "lobby/network/lobby_network.h"
#include "lobby/sign_in/auth_answer.h"
#include "lobby/sign_in/saved_accounts.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/handlers_result.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "net/client_pool.h"
#include "net/clients.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/fake_game_test.h"
#include "tests/lobby/web_login_centre.h"
#include "tests/net/client_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/updater_stand_in.h"
#include "update/novate_proxy.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

using clienttest::FakeLink;

class EventsLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  std::vector<std::string> boxes;
  std::vector<std::pair<int, int>> boxKinds;  // {kind, face}
  std::vector<std::pair<int64_t, int64_t>> roomActions;
  std::vector<int> endedWith;
  std::vector<std::string> started;
  std::vector<std::string> opened;
  std::vector<std::string> waitScreens;  // the texts of the wait screens shown

  void ShowWaitScreen(bool show, const std::string& text) override {
    if (show)
      waitScreens.push_back(text);
  }
  void ShowNotice(const Notice& n) override {
    boxes.push_back(n.text);
    boxKinds.emplace_back(n.kind, n.face);
  }
  void Auth(const MsgAuthLoginRe& msg) { SignIn().OnAuthAnswer(msg); }
  void Result(const MsgResult& msg) { Core().results.OnMSGRESULT(msg, 0); }

 protected:
  void EndProcess(int code) override { endedWith.push_back(code); }
  bool StartLinkOpener(const std::string& url, const std::string&) override {
    opened.push_back(url);
    return true;
  }
  bool StartProgram(const std::string& name) override {
    started.push_back(name);
    return true;
  }
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_ROOMSTATE) {
      roomActions.emplace_back(int64_t(w), int64_t(l));
      return 0;
    }
    return CLobbyDlg::OnMessage(id, w, l);
  }
};

class SessionEventsTest : public lobby_test::WindowTest {
 protected:
  void TearDown() override {
    clients_.Release();
    // The window goes before the fakes its handlers use.
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    WindowTest::TearDown();
  }
  void Open(const std::string& config = "[config]\nareaid=7\nconnectcnt=4\n") {
    std::ofstream(scratch_.Program() + "config.ini") << config;
    dlg_ = std::make_unique<EventsLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    dlg_->SetSessionAccount("player1", "0123456789ABCDEF0123456789ABCDEF");
    dlg_->Core().requests.SetMachineCode([] { return std::string("00-11-22-33-44-55"); });
  }
  // A client of `kind` registered with a recording link under it.
  template <typename T>
  T* Register(int roomId = 0) {
    return clients_.Add<T>(dlg_->Network().Registry(), dlg_->Handle(), roomId);
  }
  FakeLink& LastLink() { return clients_.LastLink(); }

  std::unique_ptr<EventsLobbyDlg> dlg_;
  clienttest::RegisteredClients clients_;
};

TEST_F(SessionEventsTest, EachLinkSendsItsLoginWhenItComesUp) {
  struct Case {
    int kind;
    int32_t loginId;
  } cases[] = {
      {CLIENT_AUTH, MSGAUTHLOGIN}, {CLIENT_LOBBY, MSGLSLOGIN}, {CLIENT_SIGNUP, MSGSSLOGIN}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CServerClient* client = nullptr;
    if (c.kind == CLIENT_AUTH)
      client = Register<CAuthClient>();
    else if (c.kind == CLIENT_LOBBY)
      client = Register<CLobbyClient>();
    else
      client = Register<CSignUpClient>();
    client->OnConnect(true);
    const auto sent = LastLink().Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, c.loginId);
  }
}

TEST_F(SessionEventsTest, ClosesShowAndForgetAsTheyShould) {
  struct Case {
    const char* name;
    int kind;
    bool active, reconnect;
    bool box, forgotten, roomAction;
  } cases[] = {
      {"lobby dropped, reconnect queued", CLIENT_LOBBY, false, true, false, false, false},
      {"lobby dropped for good", CLIENT_LOBBY, false, false, true, true, false},
      {"lobby closed by us", CLIENT_LOBBY, true, false, false, true, false},
      {"sign-up dropped for good", CLIENT_SIGNUP, false, false, true, true, false},
      {"game dropped", CLIENT_GAME, false, false, true, true, true},
      {"game left by us", CLIENT_GAME, true, false, false, true, true},
      {"authentication dropped", CLIENT_AUTH, false, false, false, true, false},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg_->boxes.clear();
    dlg_->boxKinds.clear();
    dlg_->roomActions.clear();
    CServerClient* client = nullptr;
    std::function<bool()> registered;
    CPool* pool = dlg_->Network().Registry();
    switch (c.kind) {
      case CLIENT_LOBBY:
        client = Register<CLobbyClient>();
        registered = [pool] { return pool->GetLobbyClient() != nullptr; };
        break;
      case CLIENT_SIGNUP:
        client = Register<CSignUpClient>();
        registered = [pool] { return pool->GetSignUpClient() != nullptr; };
        break;
      case CLIENT_AUTH:
        client = Register<CAuthClient>();
        registered = [pool] { return pool->GetAuthClient() != nullptr; };
        break;
      default:
        client = Register<CGameClient>(7);
        registered = [pool] { return pool->GetGameClient(7) != nullptr; };
        break;
    }
    client->OnConnect(true);
    client->OnClose(c.active, c.reconnect);
    Pump();
    EXPECT_EQ(dlg_->boxes,
              c.box ? std::vector<std::string>{"与服务器失去连接"} : std::vector<std::string>{});
    // A plain notice (kind 3) with face 0.
    if (c.box) {
      EXPECT_EQ(dlg_->boxKinds, (std::vector<std::pair<int, int>>{{3, 0}}));
    }
    EXPECT_EQ(registered(), !c.forgotten);
    using Actions = std::vector<std::pair<int64_t, int64_t>>;
    const Actions expected = c.roomAction ? Actions{{7, 1}} : Actions{};
    EXPECT_EQ(dlg_->roomActions, expected);
    if (c.reconnect)
      client->OnClose(true, false);  // ends the waiting link before the next case
  }
}

TEST_F(SessionEventsTest, ARoomsEarlierLinkClosedLateLeavesTheRoomsNewLinkAlone) {
  Open();
  CPool* pool = dlg_->Network().Registry();
  // Left by the player, or dropped by the server.
  for (bool active : {true, false}) {
    SCOPED_TRACE(active ? "closed by us" : "dropped");
    dlg_->boxes.clear();
    dlg_->roomActions.clear();
    CGameClient* earlier = Register<CGameClient>(7);
    earlier->OnConnect(true);
    // The room is left (its link closing) and entered again before that close is reported.
    pool->CloseGameClient(7);
    CGameClient* later = Register<CGameClient>(7);
    FakeLink& link = LastLink();
    earlier->OnClose(active, false);
    Pump();
    EXPECT_TRUE(dlg_->boxes.empty());
    EXPECT_TRUE(dlg_->roomActions.empty()) << "the room stays entered";
    ASSERT_EQ(pool->GetGameClient(7), later);
    // The new link comes up and logs in to the room.
    later->OnConnect(true);
    const std::vector<clienttest::SentPacket> sent = link.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MSGGSCLIENTENTER);
    // Its own close is the room's.
    later->OnClose(true, false);
    Pump();
    EXPECT_EQ(pool->GetGameClient(7), nullptr);
    using Actions = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(dlg_->roomActions, (Actions{{7, 1}}));
  }
}

// Two links of one room end together: the earlier one closed by our leave, the new entry's
// dropped by the server before the earlier close is handled. The drop is a real loss: its
// own report shows it and leaves the room, whatever the earlier report found first.
TEST_F(SessionEventsTest, ALateCloseOfAnEarlierLinkDoesNotTakeTheNewLinksDrop) {
  Open();
  CPool* pool = dlg_->Network().Registry();
  CGameClient* earlier = Register<CGameClient>(7);
  earlier->OnConnect(true);
  pool->CloseGameClient(7);
  CGameClient* later = Register<CGameClient>(7);
  later->OnConnect(true);
  // The drop's report waits for this thread; the client is finished by then.
  std::atomic<bool> reported{false};
  std::thread dropped([later, &reported] {
    later->OnClose(false, false);
    reported = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!later->Finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_TRUE(later->Finished());
  earlier->OnClose(true, false);
  EXPECT_TRUE(dlg_->boxes.empty()) << "the earlier link's close is no loss";
  EXPECT_TRUE(dlg_->roomActions.empty());
  while (!reported && std::chrono::steady_clock::now() < deadline)
    Pump();
  dropped.join();
  Pump();
  EXPECT_EQ(dlg_->boxes, std::vector<std::string>{"与服务器失去连接"});
  using Actions = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(dlg_->roomActions, (Actions{{7, 1}}));
  EXPECT_EQ(pool->GetGameClient(7), nullptr);
}

// A connect reported only after the room got a new link logs nothing in on the new link.
TEST_F(SessionEventsTest, ALateConnectOfAnEarlierLinkSendsNoSecondRoomLogin) {
  Open();
  CPool* pool = dlg_->Network().Registry();
  CGameClient* earlier = Register<CGameClient>(7);
  pool->CloseGameClient(7);
  CGameClient* later = Register<CGameClient>(7);
  FakeLink& link = LastLink();
  later->OnConnect(true);
  earlier->OnConnect(true);
  ASSERT_EQ(link.Sent().size(), 1u);
  EXPECT_EQ(link.Sent()[0].type, MSGGSCLIENTENTER);
  earlier->OnClose(true, false);
  later->OnClose(true, false);
}

TEST_F(SessionEventsTest, EventForAnUnregisteredRoomIsIgnored) {
  Open();
  CGameClient* client = Register<CGameClient>(7);
  dlg_->Network().Registry()->RemoveGameClient(7);  // not finished: stays
  ASSERT_NE(dlg_->Network().Registry()->GetGameClient(7), nullptr);
  NetEventInfo info;
  info.roomId = 8;
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_NETEVENT, CLIENT_GAME,
                        reinterpret_cast<platform::LParam>(&info));
  Pump();
  EXPECT_TRUE(dlg_->boxes.empty());
  EXPECT_TRUE(dlg_->roomActions.empty());
  EXPECT_TRUE(LastLink().Sent().empty());
  client->OnClose(true, false);
}

TEST(AuthFailureTexts, Table) {
  struct Case {
    int32_t reason;
    std::string text, shown;
  } cases[] = {
      {100006, "", "您输入的帐号不存在"},
      {100007, "x", "您输入的密码有误，请重新输入"},
      {110001, "", "帐号已绑定机器，请先解绑"},
      {110002, "", "尚未登陆"},
      {100015, "", "验证失败"},
      {100016, "", "验证失败"},
      {100017, "ignored", "验证失败"},
      {110003, "", "验证失败"},
      {110003, "会话无效", "会话无效"},
      {100037, "", "已在电脑端登录,请退出后再试"},
      {100038, "", "已在安卓端登录,请退出后再试"},
      {100039, "", "已在苹果端登录,请退出后再试"},
      {100035, "", "帐号被封，请联系客服了解相关信息"},
      {100035, "封停七天", "封停七天"},
      {123, "text", "登录失败，其他错误 reason = 123"},
      {-5, "", "登录失败，其他错误 reason = -5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AuthFailureText(c.reason, c.text), c.shown) << c.reason << " " << c.text;
}

TEST_F(SessionEventsTest, RefusedAuthenticationBringsThePanelBack) {
  Open();
  dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
  dlg_->LoginDlg()->BtnGroup()->SetBtnState(kLoginBtnLogin, 3);
  MsgAuthLoginRe msg;
  msg.reason = 100007;
  dlg_->Auth(msg);
  EXPECT_EQ(dlg_->boxes, std::vector<std::string>{"您输入的密码有误，请重新输入"});
  // Kind 24 with face 0 (not the failure face).
  EXPECT_EQ(dlg_->boxKinds[0], std::make_pair(24, 0));
  EXPECT_TRUE(dlg_->LoginDlg()->IsShown());
  EXPECT_EQ(dlg_->LoginDlg()->BtnGroup()->GetBtnState(kLoginBtnLogin), 0);
  EXPECT_EQ(dlg_->Session().userId, 0);
}

TEST_F(SessionEventsTest, AcceptedAuthenticationFillsTheSessionAndSavesTheAccount) {
  for (bool remember : {false, true}) {
    SCOPED_TRACE(remember);
    Open("[config]\nareaid=7\nconnectcnt=4\n");
    std::ofstream(scratch_.Program() + "svr.ini") << "[lobbysvr]\nlobbynum=1\nadress0=nocolon\n";
    CAuthClient* auth = Register<CAuthClient>();
    dlg_->LoginDlg()->CheckGroup()->SetCheck(kLoginCheckRemember, remember);
    MsgAuthLoginRe msg;
    msg.reason = 0;
    msg.userValue = 10001;
    for (int i = 0; i < 16; ++i)
      msg.token[i] = uint8_t(i + 1);
    dlg_->Auth(msg);
    const CSession& s = dlg_->Session();
    EXPECT_EQ(s.areaId, 7);
    EXPECT_EQ(s.userId, 10001);
    EXPECT_EQ(s.token[15], 16);
    // The authentication link is closed.
    EXPECT_EQ(LastLink().Closes(), 1);
    const SavedAccounts::Loaded saved = SavedAccounts::Load(scratch_.Program());
    EXPECT_EQ(saved.account, "player1");
    EXPECT_EQ(saved.passwordHash, remember ? "0123456789ABCDEF0123456789ABCDEF" : "");
    // A lobby address without a colon connects nothing: the player may try again.
    EXPECT_EQ(dlg_->boxes, std::vector<std::string>{kNetworkFailureText});
    auth->OnClose(true, false);
    TearDown();
    SetUp();
  }
}

// An update client whose answers the test chooses.
class FakeNovate : public lobby_test::QuietNovate {
 public:
  struct Calls {
    std::vector<std::pair<std::string, int>> lobbyUpdates;  // {version, mode}
    bool updaterRunning = false;                            // what IsUpdaterRunning says
  };
  FakeNovate(std::optional<std::string> version, bool pending, Calls* calls,
             bool updaterStarts = true)
      : version_(std::move(version)), pending_(pending), calls_(calls), starts_(updaterStarts) {}
  bool IsLobbyInstallPending() override { return pending_; }
  bool GetLocalVersion(const std::string& key, std::string* version, std::string*) override {
    if (key != "Lobby" || !version_)
      return false;
    *version = *version_;
    return true;
  }
  bool StartLobbyUpdate(int, const std::string& version, int mode, int) override {
    calls_->lobbyUpdates.emplace_back(version, mode);
    return starts_;
  }
  bool IsUpdaterRunning() override { return calls_->updaterRunning; }

 private:
  std::optional<std::string> version_;
  bool pending_;
  Calls* calls_;
  bool starts_;
};

TEST_F(SessionEventsTest, VersionCheckWhenTheAuthenticationLinkComesUp) {
  struct Case {
    const char* name;
    std::optional<std::string> installed;
    bool pending;
    bool loginSent;
    std::vector<std::pair<std::string, int>> updates;
    bool quitPosted;
  } cases[] = {
      {"same version", "1.0.0.1b", false, true, {}, false},
      {"unknown module", std::nullopt, false, true, {}, false},
      {"other version", "1.0.0.2b", false, false, {{"1.0.0.1b", 1}}, false},
      {"differs in case only", "1.0.0.1B", false, false, {{"1.0.0.1b", 1}}, false},
      {"install pending", "1.0.0.1b", true, true, {{"", 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNovate::Calls calls;
    Novate::SetNovateProxyFactory(
        [&] { return std::make_unique<FakeNovate>(c.installed, c.pending, &calls); });
    std::filesystem::remove(scratch_.Program() + "set.lock");
    Open();
    std::ofstream(scratch_.Program() + "gamelist.lua") << "version = \"1.0.0.1b\"\nclassnum = 0\n";
    std::ofstream(scratch_.Program() + "config_temp.ini") << "[config]\nareaid=3\n";
    // The package has come: the update client is made, the game list read.
    dlg_->SignIn().OnConfigReady(kPackageApplied);
    ASSERT_NE(dlg_->SignIn().UpdateClient(), nullptr);
    ASSERT_EQ(dlg_->Core().store.Version(), "1.0.0.1b");
    Register<CAuthClient>()->OnConnect(true);
    EXPECT_EQ(LastLink().Sent().size(), c.loginSent ? 1u : 0u);
    EXPECT_EQ(calls.lobbyUpdates, c.updates);
    EXPECT_EQ(IniGetString("update", "show", scratch_.Program() + "set.lock"),
              c.loginSent ? "" : "1");
    EXPECT_EQ(platform::MessageQueue::Current().QuitPosted(), c.quitPosted);
    clients_.Last()->OnClose(true, false);
    TearDown();
    SetUp();
  }
}

// The lobby's own update: the updater's copy takes over for as long as its download runs
// (past the login's 60 s wait). The login panel comes back when the copy ends without ending
// the lobby (its own panel told why), or with "无法开启自动更新进程" when no copy could be
// started or none ever ran; never with the network notice. The log says why.
TEST_F(SessionEventsTest, ALobbyUpdateBringsThePanelBackOnlyWhenTheUpdaterIsGone) {
  struct Case {
    const char* name;
    bool updaterStarts;
    uint32_t runsMs;  // how long the copy is seen running
    uint32_t waited;  // until the panel comes back
    std::vector<std::string> boxes;
    const char* logged;
  } cases[] = {
      {"a download longer than the login's wait, then failed",
       true,
       3 * kLoginTimeoutMs,
       3 * kLoginTimeoutMs + kLobbyUpdateWatchMs,
       {},
       "ended without installing version 1.0.0.1b"},
      {"the copy never runs",
       true,
       0,
       kLoginTimeoutMs,
       {kUpdaterNotStartedText},
       "did not start within 60 s"},
      {"no copy to start",
       false,
       0,
       0,
       {kUpdaterNotStartedText},
       "no copy of the updater could be started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNovate::Calls calls;
    Novate::SetNovateProxyFactory(
        [&] { return std::make_unique<FakeNovate>("1.0.0.0b", false, &calls, c.updaterStarts); });
    Open();
    std::ofstream(scratch_.Program() + "gamelist.lua") << "version = \"1.0.0.1b\"\nclassnum = 0\n";
    std::ofstream(scratch_.Program() + "config_temp.ini") << "[config]\nareaid=3\n";
    dlg_->SignIn().OnConfigReady(kPackageApplied);
    dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
    dlg_->boxes.clear();  // what the package's step told (the font check, the web view)
    testsupport::LogCapture log;
    // Time moves on one look at the copy at a time, as it does for the lobby.
    auto pass = [&](uint32_t ms) {
      for (; ms >= kLobbyUpdateWatchMs; ms -= kLobbyUpdateWatchMs)
        Advance(kLobbyUpdateWatchMs);
      Advance(ms);
    };
    calls.updaterRunning = c.runsMs > 0;
    Register<CAuthClient>()->OnConnect(true);
    ASSERT_EQ(calls.lobbyUpdates, (std::vector<std::pair<std::string, int>>{{"1.0.0.1b", 1}}));
    if (c.runsMs > 0) {
      pass(c.runsMs);
      calls.updaterRunning = false;
    }
    if (c.waited > 0) {
      pass(c.waited - 1 - c.runsMs);
      EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
      EXPECT_TRUE(dlg_->boxes.empty());
      // The authentication link going meanwhile changes nothing: the update is what waits.
      clients_.Last()->OnClose(false, false);
      EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
      Advance(1);
    }
    EXPECT_TRUE(dlg_->LoginDlg()->IsShown());
    EXPECT_EQ(dlg_->boxes, c.boxes);
    EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
    EXPECT_TRUE(LastLink().Sent().empty()) << "no login was sent";
    // The watch has ended with the update: nothing more comes back later.
    dlg_->boxes.clear();
    pass(2 * kLoginTimeoutMs);
    EXPECT_TRUE(dlg_->boxes.empty());
    TearDown();
    SetUp();
  }
  // A download the updater reports as failed is written down with the updater's words.
  Open();
  testsupport::LogCapture log;
  dlg_->UpdateListener().OnLobbyUpdateFailed(1, "下载失败");
  EXPECT_NE(log.Text().find("code = 1, 下载失败"), std::string::npos) << log.Text();
  EXPECT_TRUE(dlg_->boxes.empty());
}

// The main window as the update client's listener: the updater goes when nothing is
// left, the first result names what was updated.
TEST_F(SessionEventsTest, FinishedUpdateClosesTheUpdaterAndTellsThePlayer) {
  class CountingNovate : public FakeNovate {
   public:
    CountingNovate(int active, std::vector<int>* closes)
        : FakeNovate("1.0.0.1b", false, &calls_), active_(active), closes_(closes) {}
    int GetActiveCount() override { return active_; }
    void CloseUpdater(int argument) override { closes_->push_back(argument); }

   private:
    Calls calls_;
    int active_;
    std::vector<int>* closes_;
  };
  struct Case {
    const char* name;
    int active;
    std::vector<Novate::UpdateResult> results;
    std::vector<int> closes;
    std::vector<std::string> boxes;
    std::vector<std::string> started;
  } cases[] = {
      {"a game, nothing left",
       0,
       {{"chess", "象棋", "完成更新", 0}, {"base", "基础", "失败", 1}},
       {0},
       {"象棋更新完成\n请重新进入"},
       {}},
      {"the font package, another module still running",
       1,
       {{"Font", "字体", "完成更新", 0}},
       {},
       {"字体更新完成\n请重新进入"},
       {"Font/Font.exe"}},
      {"a failed update ends the same way",
       0,
       {{"res", "资源", "下载失败", 1}},
       {0},
       {"资源更新完成\n请重新进入"},
       {}},
      {"no results", 0, {}, {0}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> closes;
    Novate::SetNovateProxyFactory(
        [&] { return std::make_unique<CountingNovate>(c.active, &closes); });
    Open();
    std::ofstream(scratch_.Program() + "config_temp.ini") << "[config]\nareaid=3\n";
    dlg_->SignIn().OnConfigReady(kPackageApplied);
    ASSERT_NE(dlg_->SignIn().UpdateClient(), nullptr);
    dlg_->boxes.clear();
    dlg_->UpdateListener().OnUpdateFinished(c.results);
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(dlg_->boxes, c.boxes);
    EXPECT_EQ(dlg_->started, c.started);
    TearDown();
    SetUp();
  }
}

// The same check through the real update client, with the test centre's updater peer
// standing in for the updater program.
TEST_F(SessionEventsTest, VersionCheckThroughTheUpdateClient) {
  struct Case {
    const char* name;
    std::optional<std::string> installed;  // [VERSIONS] lobby in config/versions.dat
    bool pending;                          // Update/Config.ini [VERSION] Update=1
    bool loginSent;
    std::string start;    // how the updater's copy was started ("" none)
    std::string request;  // what the updater was asked
  } cases[] = {
      {"same version", "1.0.0.1b", false, true, "", ""},
      {"other version", "1.0.0.2b", false, false, "SelfUpgrade ",
       " repeat=0 mode=1 keeprunning=0 version=" + testsupport::HexText("1.0.0.1b")},
      // No recorded version reads as an empty one: the lobby updates itself.
      {"nothing installed", std::nullopt, false, false, "SelfUpgrade ",
       " repeat=0 mode=1 keeprunning=0 version=" + testsupport::HexText("1.0.0.1b")},
      {"install pending", "1.0.0.1b", true, true, "SelfUpgrade -install",
       " repeat=0 mode=2 keeprunning=0 version=-"},
  };
  // Socket paths are short: the channel lives in a short runtime folder of its own (the
  // scratch folder puts the variable back when it goes).
  char runtime[] = "/tmp/lobby-run-XXXXXX";
  ASSERT_NE(mkdtemp(runtime), nullptr);
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = scratch_.Program();
    testsupport::UpdaterStandIn updater;
    ASSERT_TRUE(updater.Install(program));
    std::filesystem::remove_all(program + "config");
    std::filesystem::remove_all(program + "Update");
    std::filesystem::create_directories(program + "config");
    std::filesystem::create_directories(program + "Update");
    if (c.installed)
      IniWriteString("VERSIONS", "lobby", *c.installed, program + "config/versions.dat");
    if (c.pending)
      IniWriteString("VERSION", "Update", "1", program + "Update/Config.ini");
    Novate::SetNovateProxyFactory([&] { return Novate::MakeNovateProxy(program); });
    Open();
    std::ofstream(program + "gamelist.lua") << "version = \"1.0.0.1b\"\nclassnum = 0\n";
    std::ofstream(program + "config_temp.ini") << "[config]\nareaid=3\n";
    dlg_->SignIn().OnConfigReady(kPackageApplied);
    ASSERT_NE(dlg_->SignIn().UpdateClient(), nullptr);
    Register<CAuthClient>()->OnConnect(true);
    EXPECT_EQ(LastLink().Sent().size(), c.loginSent ? 1u : 0u);
    EXPECT_EQ(platform::MessageQueue::Current().QuitPosted(), c.pending);
    if (c.start.empty()) {
      EXPECT_TRUE(updater.Starts().empty());
    } else {
      ASSERT_EQ(updater.Starts().size(), 1u);
      EXPECT_EQ(updater.Starts()[0], program + c.start);
      const std::string request = updater.WaitFor(
          "MSG UPDATE_LOBBY", [] { platform::MessageQueue::Current().PumpPending(); });
      EXPECT_NE(request.find(c.request), std::string::npos)
          << request << " / " << ::testing::PrintToString(updater.Lines());
    }
    platform::MessageQueue::Current().ClearQuit();
    clients_.Last()->OnClose(true, false);
    TearDown();
    SetUp();
  }
  std::filesystem::remove_all(runtime);
}

TEST_F(SessionEventsTest, LoginWithoutAnyAnswerTimesOut) {
  // No web-login worker: nobody answers the login.
  Open("[config]\nlinknum=0\n");
  ASSERT_EQ(dlg_->SignIn().WebLoginCount(), 0u);
  LoginInfo info{"player1", "0123456789ABCDEF0123456789ABCDEF"};
  dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_LOGINCMD, kLoginBtnLogin,
                        reinterpret_cast<platform::LParam>(&info));
  Advance(kLoginTimeoutMs - 1);
  EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
  EXPECT_TRUE(dlg_->boxes.empty());
  Advance(1);
  EXPECT_TRUE(dlg_->LoginDlg()->IsShown());
  EXPECT_EQ(dlg_->boxes, std::vector<std::string>{"网络异常，请尝试重新登录"});
  Advance(kLoginTimeoutMs);
  EXPECT_EQ(dlg_->boxes.size(), 1u);  // once
}

TEST_F(SessionEventsTest, PackageDownloadIsNotCutShortByTheLoginWait) {
  webtest::WebCentre web;
  ASSERT_TRUE(web.Start());
  Open("[config]\nlinknum=0\n");
  LoginInfo info{"player1", "0123456789ABCDEF0123456789ABCDEF"};
  dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_LOGINCMD, kLoginBtnLogin,
                        reinterpret_cast<platform::LParam>(&info));
  Advance(kLoginTimeoutMs - 1000);
  // The web login succeeded late; the package then takes longer than the wait had left.
  dlg_->SignIn().DownloadConfig(web.Base() + "/script/slow/1500/");
  EXPECT_FALSE(dlg_->HasTimer(kTimerLoginTimeout));
  Advance(2000);
  EXPECT_TRUE(dlg_->boxes.empty());
  EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
  // When the package is in (not an archive here) the chain goes on to the authentication
  // server, whose address this folder lacks: that failure is what the player sees.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (dlg_->boxes.empty() && std::chrono::steady_clock::now() < end) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(dlg_->boxes, std::vector<std::string>{kNetworkFailureText});
  EXPECT_TRUE(dlg_->LoginDlg()->IsShown());
}

TEST_F(SessionEventsTest, EachServerGetsItsOwnTimeToAnswer) {
  Open();
  std::ofstream(scratch_.Program() + "svr.ini")
      << "[authsvr]\nadress=127.0.0.1:" << webtest::FreePort()
      << "\n[lobbysvr]\nlobbynum=1\nadress0=127.0.0.1:" << webtest::FreePort() << "\n";
  // The package step is done: the authentication server is asked, and waited for.
  dlg_->SignIn().OnConfigReady(kPackageDamaged);
  ASSERT_NE(dlg_->Network().Connector(), nullptr);
  EXPECT_TRUE(dlg_->HasTimer(kTimerLoginTimeout));
  // The authentication answer: the lobby server is asked, and waited for afresh.
  dlg_->KillTimer(kTimerLoginTimeout);
  CAuthClient* auth = Register<CAuthClient>();
  MsgAuthLoginRe accepted;
  accepted.userValue = 10001;
  dlg_->Auth(accepted);
  EXPECT_TRUE(dlg_->boxes.empty());
  EXPECT_TRUE(dlg_->HasTimer(kTimerLoginTimeout));
  auth->OnClose(true, false);
}

TEST_F(SessionEventsTest, AStoppedSignInTakesNoLateAnswer) {
  // The window is going: an answer that was already on its way (a worker's task, a server
  // message served while the network stops) starts nothing any more.
  Open();
  std::ofstream(scratch_.Program() + "svr.ini")
      << "[authsvr]\nadress=127.0.0.1:" << webtest::FreePort()
      << "\n[lobbysvr]\nlobbynum=1\nadress0=127.0.0.1:" << webtest::FreePort() << "\n";
  Register<CAuthClient>();
  dlg_->SignIn().Stop();
  MsgAuthLoginRe accepted;
  accepted.userValue = 10001;
  struct Case {
    const char* what;
    std::function<void(CSignInChain&)> deliver;
  };
  const Case cases[] = {
      {"web login answer", [](CSignInChain& c) { c.OnWebLoginResult(0, "http://127.0.0.1:1/"); }},
      {"package ready", [](CSignInChain& c) { c.OnConfigReady(kPackageDownloadFailed); }},
      {"authentication link up", [](CSignInChain& c) { c.OnAuthConnected(); }},
      {"authentication accepted", [&](CSignInChain& c) { c.OnAuthAnswer(accepted); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.deliver(dlg_->SignIn());
    EXPECT_EQ(dlg_->SignIn().CurrentState(), CSignInChain::State::kIdle);
    EXPECT_FALSE(dlg_->SignIn().WebLoginSucceeded());
    EXPECT_EQ(dlg_->Network().Connector(), nullptr);
    EXPECT_FALSE(dlg_->HasTimer(kTimerLoginTimeout));
    EXPECT_TRUE(dlg_->waitScreens.empty());
    EXPECT_TRUE(dlg_->boxes.empty());
    EXPECT_EQ(dlg_->Session().userId, 0);
    EXPECT_TRUE(LastLink().Sent().empty());
  }
}

TEST_F(SessionEventsTest, RefusedLobbyLoginEndsTheWaitForAnAnswer) {
  Open("[config]\nlinknum=0\n");
  LoginInfo info{"player1", "0123456789ABCDEF0123456789ABCDEF"};
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_LOGINCMD, kLoginBtnLogin,
                        reinterpret_cast<platform::LParam>(&info));
  dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
  MsgResult refused;
  refused.request = MSGLSLOGIN;
  refused.code = 110003;
  dlg_->Result(refused);
  EXPECT_TRUE(dlg_->LoginDlg()->IsShown());
  EXPECT_EQ(dlg_->boxes, std::vector<std::string>{"验证失败"});
  // The panel is back: the time-out has nothing left to say.
  Advance(kLoginTimeoutMs);
  EXPECT_EQ(dlg_->boxes.size(), 1u);
  EXPECT_FALSE(dlg_->SignIn().Entered());
}

TEST_F(SessionEventsTest, ClosingTheLoginPanelQuits) {
  Open();
  Register<CLobbyClient>();
  FakeLink& lobbyLink = LastLink();
  Register<CSignUpClient>();
  FakeLink& signUpLink = LastLink();
  platform::PostMessage(dlg_->Handle(), WM_LOBBY_LOGINCMD, kLoginBtnClose, 0);
  Pump();
  EXPECT_EQ(dlg_->endedWith, std::vector<int>{0});
  EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
  EXPECT_FALSE(dlg_->IsShown());
  EXPECT_EQ(lobbyLink.Closes(), 1);
  EXPECT_EQ(signUpLink.Closes(), 1);
  EXPECT_EQ(dlg_->Network().Registry()->GetLobbyClient(), nullptr);
  EXPECT_EQ(dlg_->Network().Registry()->GetSignUpClient(), nullptr);
}

TEST_F(SessionEventsTest, QuitWithTwoGameWindowsClosesAndDestroysBoth) {
  Open();
  std::vector<std::string> log;
  bool closed7 = false, closed9 = false;
  std::vector<FakeLink*> gameLinks;
  for (int room : {7, 9}) {
    Register<CGameClient>(room);
    gameLinks.push_back(&LastLink());
    auto dlg = std::make_unique<lobby_test::FakeGameDlg>(&log);
    dlg->WatchClose(room == 7 ? &closed7 : &closed9);
    dlg_->Core().store.AddGameDlg(room, std::move(dlg));
  }
  platform::PostMessage(dlg_->Handle(), WM_LOBBY_QUIT, 0, 0);
  Pump();
  for (FakeLink* link : gameLinks)
    EXPECT_EQ(link->Closes(), 1);
  EXPECT_EQ(dlg_->Network().Registry()->GetGameClient(7), nullptr);
  EXPECT_EQ(dlg_->Network().Registry()->GetGameClient(9), nullptr);
  // Each game object is hidden, then every window is closed.
  EXPECT_EQ(log, (std::vector<std::string>{"Show 0", "Show 0"}));
  EXPECT_TRUE(closed7 && closed9);
  EXPECT_TRUE(dlg_->Core().store.GetGameDlgs().empty());
  EXPECT_EQ(dlg_->endedWith, std::vector<int>{0});
}

TEST_F(SessionEventsTest, RestartStartsANewLobbyAndQuits) {
  Open();
  dlg_->RestartLobby();
  EXPECT_EQ(dlg_->started, std::vector<std::string>{"Lobby.exe"});
  EXPECT_TRUE(dlg_->endedWith.empty());  // the quit is posted
  Pump();
  EXPECT_EQ(dlg_->endedWith, std::vector<int>{0});
}

TEST_F(SessionEventsTest, OnlyWebLinksReachTheBrowser) {
  Open(
      "[config]\n[login]\nfindlink=https://127.0.0.1/find?x=1\nmainlink=file:///etc/passwd\n"
      "newslink=HTTP://127.0.0.1/news\nrechargelink=\n");
  struct Case {
    const char* key;
    bool opened;
  } cases[] = {{"findlink", true},
               {"mainlink", false},
               {"newslink", true},
               {"rechargelink", false},
               {"nosuchkey", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    dlg_->opened.clear();
    dlg_->LoginHost().OpenLoginLink(c.key);
    EXPECT_EQ(dlg_->opened.size(), c.opened ? 1u : 0u);
  }
  dlg_->opened.clear();
  for (const char* url : {"javascript:alert(1)", "http://", "https:/x", "/usr/bin/xterm", "-e x"})
    dlg_->OpenLink(url);
  EXPECT_TRUE(dlg_->opened.empty());
  dlg_->OpenLink("https://127.0.0.1/page?t=abc");
  EXPECT_EQ(dlg_->opened, std::vector<std::string>{"https://127.0.0.1/page?t=abc"});
}

TEST_F(SessionEventsTest, RepairForgetsTheInstalledVersions) {
  Open();
  std::filesystem::create_directories(scratch_.Program() + "config");
  std::ofstream(scratch_.Program() + "config/versions.dat") << "x";
  dlg_->LoginHost().RepairLobby();
  EXPECT_FALSE(std::filesystem::exists(scratch_.Program() + "config/versions.dat"));
  dlg_->LoginHost().RepairLobby();  // nothing left: still fine
}

TEST_F(SessionEventsTest, EnteringTheLobbyPlacesTheWindowOnce) {
  struct Case {
    platform::Size screen;
    platform::Rect placed;
  } cases[] = {
      // Large layout 1227 x 909, centred (halves rounded toward zero).
      {{1280, 1024}, platform::Rect::FromXYWH(26, 57, 1227, 909)},
      {{1921, 1081}, platform::Rect::FromXYWH(347, 86, 1227, 909)},
      // Small layout 1024 x 728 on a screen lower than 800: at the top.
      {{1366, 768}, platform::Rect::FromXYWH(171, 0, 1024, 728)},
      // Small layout on a taller screen: centred.
      {{1100, 1024}, platform::Rect::FromXYWH(38, 148, 1024, 728)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.width);
    platform::SetScreen(c.screen, platform::Rect{0, 0, c.screen.width, c.screen.height - 40});
    Open();
    dlg_->EnterLobby();
    EXPECT_TRUE(dlg_->SignIn().Entered());
    EXPECT_FALSE(dlg_->LoginDlg()->IsShown());
    EXPECT_EQ(dlg_->WindowRect(), c.placed);
    EXPECT_TRUE(dlg_->HasTimer(kTimerSession1001));
    EXPECT_TRUE(dlg_->HasTimer(kTimerRefresh));
    // A second entry changes nothing.
    dlg_->Move(platform::Rect::FromXYWH(1, 2, 3, 4));
    dlg_->EnterLobby();
    EXPECT_EQ(dlg_->WindowRect(), platform::Rect::FromXYWH(1, 2, 3, 4));
    TearDown();
    SetUp();
  }
}

TEST_F(SessionEventsTest, LeftRoomsLinkClosesTwoTicksLater) {
  Open();
  Register<CGameClient>(7);
  FakeLink& link = LastLink();
  dlg_->QueueDelayedClose(7);
  Advance(500);
  EXPECT_EQ(link.Closes(), 0);
  EXPECT_NE(dlg_->Network().Registry()->GetGameClient(7), nullptr);
  Advance(500);
  EXPECT_EQ(link.Closes(), 1);
  EXPECT_EQ(dlg_->Network().Registry()->GetGameClient(7), nullptr);
}

// The player leaves a room and opens it again before its link has closed: the new entry's
// link replaces the left one (which closes then), and the left link's close falling due
// later leaves the new one alone, whichever tick the new link came between and however often
// the room was left meanwhile (the server's own answer to the leave leaves it once more).
TEST_F(SessionEventsTest, ALeftRoomsDelayedCloseSparesTheLinkOfTheRoomsNextEntry) {
  struct Case {
    const char* name;
    int ticksBeforeEntry;  // 500 ms ticks of timer 1012 between the leave and the new link
    int leaves;            // leaves of the room before the new link came
  } cases[] = {{"entered again at once", 0, 1},
               {"entered again after one tick", 1, 1},
               {"left twice, then entered again", 0, 2},
               {"left twice, entered again after one tick", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    CPool* pool = dlg_->Network().Registry();
    CGameClient* left = Register<CGameClient>(7);
    FakeLink& leftLink = LastLink();
    left->OnConnect(true);
    for (int i = 0; i < c.leaves; ++i)
      dlg_->QueueDelayedClose(7);
    for (int tick = 0; tick < c.ticksBeforeEntry; ++tick)
      Advance(500);
    CGameClient* next = Register<CGameClient>(7);
    FakeLink& nextLink = LastLink();
    next->OnConnect(true);
    EXPECT_EQ(leftLink.Closes(), 1) << "the left link goes when the new one is registered";
    left->OnClose(true, false);
    for (int tick = 0; tick < 2; ++tick)
      Advance(500);
    EXPECT_TRUE(dlg_->DelayedCloseList().empty()) << "every close fell due";
    EXPECT_EQ(nextLink.Closes(), 0) << "the new entry's link stays up";
    EXPECT_EQ(pool->GetGameClient(7), next);
    EXPECT_TRUE(next->LinkUp());
    next->OnClose(true, false);
    Pump();
    clients_.Release();
    dlg_->Destroy();
    dlg_.reset();
  }
}

}  // namespace
}  // namespace lobby
