#include "update/novate_proxy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "tests/support/updater_stand_in.h"
#include "tests/update/update_test_support.h"
#include "update/shared/versions_file.h"
#include "utility/files/ini_profile.h"

namespace {

namespace fs = std::filesystem;
using testsupport::HexText;
using testsupport::UpdaterStandIn;

const char kCatalogue[] = R"(<modules>
  <module key="chess" name="象棋" type="2" desc="" localpath="games\" netpath="Update/Games/" temppath="Update\Temp\">
    <versions version="2.0" checksum="c2"/>
    <reqmodules>
      <module key="base" name="基础" type="0" desc="" localpath="" netpath="Update/" temppath="Update\Temp\">
        <versions version="1.2" checksum="abc"/>
      </module>
      <module key="Font" name="字体" type="0" desc="" localpath="" netpath="Update/" temppath="Update\Temp\">
        <versions version="3" checksum="f3"/>
      </module>
    </reqmodules>
  </module>
  <module key="res" name="资源" type="1" desc="" localpath="" netpath="Update/" temppath="T\">
    <versions version="1.0" checksum="r1"/>
  </module>
  <module key="pair" name="对" type="1" desc="" localpath="" netpath="" temppath="">
    <versions version="1" checksum="p1"/>
    <reqmodules><module key="pbase" name="对基" localpath="" netpath="" temppath=""><versions version="1" checksum="pb1"/></module></reqmodules>
  </module>
  <module key="current" name="当前" type="1" desc="" localpath="" netpath="" temppath="">
    <versions version="5" checksum="cur5"/>
  </module>
  <module key="nover" name="无版本" type="1" desc="" localpath="" netpath="" temppath=""/>
  <module key="m1" name="一" localpath="" netpath="" temppath="">
    <versions version="1" checksum="m1c"/>
    <reqmodules><module key="shared" name="共享" localpath="" netpath="" temppath=""><versions version="1" checksum="sc"/></module></reqmodules>
  </module>
  <module key="ddz" name="斗地主" localpath="" netpath="" temppath="">
    <versions version="3.0" checksum="d3"/>
    <reqmodules><module key="ddz2" name="斗地主二" localpath="" netpath="" temppath=""><versions version="2.1" checksum="dd21"/></module></reqmodules>
  </module>
  <module key="m2" name="二" localpath="" netpath="" temppath="">
    <versions version="1" checksum="m2c"/>
    <reqmodules><module key="shared" name="共享" localpath="" netpath="" temppath=""><versions version="1" checksum="sc"/></module></reqmodules>
  </module>
</modules>
)";

class Listener : public Novate::INovateListener {
 public:
  void OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) override {
    finished.push_back(results);
  }
  void OnLobbyUpdateFailed(int code, const std::string& text) override {
    failures.emplace_back(code, text);
  }
  std::vector<std::vector<Novate::UpdateResult>> finished;
  std::vector<std::pair<int, std::string>> failures;
};

class NovateProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    updatetest::UsePrivateRuntimeFolder();
    root_ = fs::temp_directory_path() /
            ("proxy-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Update");
    folder_ = root_.string() + "/";
    ASSERT_TRUE(updatetest::WriteCatalogueZip(folder_ + "versioncombine.zip", kCatalogue));
  }
  void TearDown() override {
    proxy_.reset();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
    fs::remove_all(root_);
  }

  // The lobby's calling order after its configuration package.
  void MakeProxy() {
    proxy_ = Novate::MakeNovateProxy(folder_);
    ASSERT_TRUE(proxy_->Init());
    proxy_->SetListener(&listener_);
    proxy_->SetLowerCaseKeys(1);
    ASSERT_TRUE(proxy_->LoadVersionCombine(folder_ + "versioncombine.zip"));
    proxy_->AddServer("http://dl.example.com/", 1, 0);
  }

  void Installed(const std::string& key, const std::string& version, const std::string& checksum) {
    VersionsFile file(VersionsFilePath(folder_));
    file.SetLowerCaseKeys(true);
    ASSERT_TRUE(file.SetVersion(key, version, checksum));
  }

  std::string Checksum(const std::string& key) {
    std::string version, checksum;
    VersionsFile file(VersionsFilePath(folder_));
    file.GetVersion(key, &version, &checksum);
    return checksum;
  }

  std::function<void()> Pump() {
    return [] { platform::MessageQueue::Current().PumpPending(); };
  }
  template <typename Pred>
  bool PumpUntil(Pred done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) {
      platform::MessageQueue::Current().PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  static std::string Request(const std::string& key, const std::string& name,
                             const std::string& local, const std::string& net,
                             const std::string& temp) {
    return "MSG UPDATE_MODULE servertype=0 name=" + HexText(name) + " key=" + HexText(key) +
           " local=" + HexText(local) + " net=" + HexText(net) + " temp=" + HexText(temp);
  }

  fs::path root_;
  std::string folder_;
  Listener listener_;
  std::unique_ptr<Novate::INovateProxy> proxy_;
};

TEST_F(NovateProxyTest, CheckModuleDecisions) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> installed;  // key, version, checksum
    const char* key;
    int force;
    int status;
  } cases[] = {
      {"not in the catalogue", {}, "unknown", 0, Novate::kCheckUnknownKey},
      {"empty key", {}, "", 0, Novate::kCheckUnknownKey},
      {"same checksum", {{"current", "5", "cur5"}}, "current", 0, Novate::kCheckCurrent},
      {"keys ignore case", {{"current", "5", "cur5"}}, "CURRENT", 0, Novate::kCheckCurrent},
      {"versions are not compared",
       {{"current", "4", "cur5"}},
       "current",
       0,
       Novate::kCheckCurrent},
      {"forced", {{"current", "5", "cur5"}}, "current", 1, Novate::kCheckStarted},
      {"other checksum", {{"current", "5", "cur4"}}, "current", 0, Novate::kCheckStarted},
      {"no versions file", {}, "res", 0, Novate::kCheckStarted},
      {"no checksum on either side", {}, "nover", 0, Novate::kCheckCurrent},
      {"all parts current",
       {{"chess", "2.0", "c2"}, {"base", "1.2", "abc"}, {"font", "3", "f3"}},
       "chess",
       0,
       Novate::kCheckCurrent},
      {"a required module is old",
       {{"chess", "2.0", "c2"}, {"base", "1.1", "old"}, {"font", "3", "f3"}},
       "chess",
       0,
       Novate::kCheckStarted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "config");
    for (const auto& row : c.installed)
      Installed(row[0], row[1], row[2]);
    MakeProxy();
    EXPECT_EQ(proxy_->CheckModule("shown name", c.key, c.force), c.status);
    // Nothing is active before an updater has connected.
    EXPECT_EQ(proxy_->GetActiveCount(), 0);
    proxy_.reset();
  }
}

TEST_F(NovateProxyTest, ModuleUpdatesThroughTheUpdater) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  Installed("chess", "1.0", "c1");
  MakeProxy();
  // Asked twice before the updater runs: both wait, the updater is started once.
  EXPECT_EQ(proxy_->CheckModule("x", "chess", 0), Novate::kCheckStarted);
  EXPECT_EQ(proxy_->CheckModule("x", "Chess", 0), Novate::kCheckStarted);
  ASSERT_FALSE(updater.WaitFor("HELLO ", Pump()).empty());
  ASSERT_EQ(updater.Starts().size(), 1u);
  EXPECT_EQ(updater.Starts()[0], folder_ + "Novate ");

  // On the hello: servers, key case, then the parts of the first copy only.
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            "MSG ADD_SERVER host=" + HexText("http://dl.example.com/") + " type=1 extra=0");
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), "MSG KEY_CASE flag=1");
  EXPECT_EQ(
      updater.WaitFor("MSG ", Pump()),
      Request("chess", "象棋", "games\\chess\\", "Update/Games/chess/", "Update\\Temp\\chess\\"));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            Request("base", "基础", "base\\", "Update/base/", "Update\\Temp\\base\\"));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            Request("Font", "字体", "Font\\", "Update/Font/", "Update\\Temp\\Font\\"));
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 3; }));
  proxy_->SetSkin(2);  // a marker: nothing else was sent before it
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), "MSG SET_SKIN set=2");

  // Three parts wait: any further check is refused.
  EXPECT_EQ(proxy_->CheckModule("x", "res", 0), Novate::kCheckTooMany);
  EXPECT_EQ(proxy_->CheckModule("x", "chess", 0), Novate::kCheckStarted);  // already running

  updater.Command("result " + HexText("base") + " " + HexText("基础") + " 0 " +
                  HexText("完成更新"));
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 2; }));
  EXPECT_EQ(Checksum("base"), "abc");
  // Two parts wait: a module of two more is refused, one of one more goes out at once.
  EXPECT_EQ(proxy_->CheckModule("x", "pair", 0), Novate::kCheckTooMany);
  EXPECT_EQ(proxy_->CheckModule("x", "res", 0), Novate::kCheckStarted);
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            Request("res", "资源", "res\\", "Update/res/", "T\\res\\"));
  EXPECT_EQ(proxy_->GetActiveCount(), 3);

  // A result nobody asked for changes nothing.
  updater.Command("result " + HexText("other") + " - 0 -");
  updater.Command("result " + HexText("CHESS") + " " + HexText("象棋") + " 0 " +
                  HexText("完成更新"));
  updater.Command("result " + HexText("font") + " " + HexText("字体") + " 1 " +
                  HexText("下载失败"));
  ASSERT_TRUE(PumpUntil([&] { return listener_.finished.size() == 1; }));
  const std::vector<Novate::UpdateResult>& r = listener_.finished[0];
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].key, "chess");
  EXPECT_EQ(r[0].name, "象棋");
  EXPECT_EQ(r[0].result, 0);
  EXPECT_EQ(r[0].text, "完成更新");
  EXPECT_EQ(r[1].key, "base");
  EXPECT_EQ(r[2].key, "Font");
  EXPECT_EQ(r[2].result, 1);
  EXPECT_EQ(r[2].text, "下载失败");
  EXPECT_EQ(Checksum("chess"), "c2");
  EXPECT_EQ(Checksum("font"), "");  // a failed part keeps its old record
  EXPECT_EQ(proxy_->GetActiveCount(), 1);

  // Closing forgets the rest without telling the listener.
  proxy_->CloseUpdater(0);
  EXPECT_EQ(proxy_->GetActiveCount(), 0);
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), "MSG CLOSE arg=0");
  // The updater ends with a module still active: the module is dropped silently and the
  // lobby listens for the next updater, which the next check starts.
  EXPECT_EQ(proxy_->CheckModule("x", "pair", 0), Novate::kCheckStarted);
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), Request("pair", "对", "pair\\", "pair/", "pair\\"));
  EXPECT_EQ(proxy_->GetActiveCount(), 2);
  updater.Command("close");
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 0; }));
  EXPECT_EQ(proxy_->CheckModule("x", "pair", 0), Novate::kCheckStarted);
  ASSERT_FALSE(updater.WaitFor("HELLO ", Pump()).empty());
  EXPECT_EQ(updater.WaitFor("MSG UPDATE_MODULE", Pump()),
            Request("pair", "对", "pair\\", "pair/", "pair\\"));
  EXPECT_EQ(updater.Starts().size(), 2u);
  EXPECT_EQ(listener_.finished.size(), 1u);
}

TEST_F(NovateProxyTest, SharedRequiredModuleIsRequestedOnceAndCountsForTheFirstModule) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  Installed("m2", "1", "m2c");  // only its required module is old
  MakeProxy();
  EXPECT_EQ(proxy_->CheckModule("x", "m1", 0), Novate::kCheckStarted);
  EXPECT_EQ(updater.WaitFor("MSG UPDATE_MODULE", Pump()),
            Request("m1", "一", "m1\\", "m1/", "m1\\"));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            Request("shared", "共享", "shared\\", "shared/", "shared\\"));
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 2; }));
  EXPECT_EQ(proxy_->CheckModule("x", "m2", 0), Novate::kCheckStarted);
  proxy_->SetSkin(1);
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), "MSG SET_SKIN set=1");  // nothing sent for m2
  EXPECT_EQ(proxy_->GetActiveCount(), 3);

  updater.Command("result " + HexText("shared") + " - 0 -");
  updater.Command("result " + HexText("m1") + " - 0 -");
  ASSERT_TRUE(PumpUntil([&] { return listener_.finished.size() == 1; }));
  EXPECT_EQ(listener_.finished[0][0].key, "m1");
  EXPECT_EQ(listener_.finished[0][1].key, "shared");
  EXPECT_EQ(listener_.finished[0][1].result, 0);
  // m2 still waits for a result of its own copy, until the updater is closed.
  EXPECT_EQ(proxy_->GetActiveCount(), 1);
  proxy_->CloseUpdater(0);
  EXPECT_EQ(proxy_->GetActiveCount(), 0);
  EXPECT_EQ(listener_.finished.size(), 1u);
}

// A required part whose key begins with its module's key records its own version; the
// module stays to be updated until its own result comes.
TEST_F(NovateProxyTest, APartsResultRecordsThePartsVersionEvenUnderItsModulesPrefix) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  MakeProxy();
  EXPECT_EQ(proxy_->CheckModule("x", "ddz", 0), Novate::kCheckStarted);
  EXPECT_EQ(updater.WaitFor("MSG UPDATE_MODULE", Pump()),
            Request("ddz", "斗地主", "ddz\\", "ddz/", "ddz\\"));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            Request("ddz2", "斗地主二", "ddz2\\", "ddz2/", "ddz2\\"));
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 2; }));

  updater.Command("result " + HexText("ddz2") + " - 0 -");
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 1; }));
  EXPECT_EQ(Checksum("ddz2"), "dd21");
  EXPECT_EQ(Checksum("ddz"), "") << "the module has no result yet";

  updater.Command("result " + HexText("ddz") + " - 0 -");
  ASSERT_TRUE(PumpUntil([&] { return listener_.finished.size() == 1; }));
  EXPECT_EQ(Checksum("ddz"), "d3");
  EXPECT_EQ(Checksum("ddz2"), "dd21");
  // Both current now: a second check asks for nothing.
  EXPECT_EQ(proxy_->CheckModule("x", "ddz", 0), Novate::kCheckCurrent);
}

TEST_F(NovateProxyTest, ChannelFailureDropsActiveModulesSilently) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  MakeProxy();
  EXPECT_EQ(proxy_->CheckModule("x", "res", 0), Novate::kCheckStarted);
  ASSERT_FALSE(updater.WaitFor("MSG UPDATE_MODULE", Pump()).empty());
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 1; }));
  updater.Command("close");  // the updater goes away mid-task
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 0; }));
  EXPECT_TRUE(listener_.finished.empty());
}

// An answer to nothing asked is ignored: a finished lobby result that no lobby update
// asked for must not end the lobby.
TEST_F(NovateProxyTest, AnUnaskedLobbyResultIsIgnored) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  MakeProxy();
  EXPECT_EQ(proxy_->CheckModule("x", "res", 0), Novate::kCheckStarted);
  ASSERT_FALSE(updater.WaitFor("MSG UPDATE_MODULE", Pump()).empty());
  updater.Command("lobbyresult 0 " + HexText("完成更新"));
  updater.Command("lobbyresult 1 " + HexText("下载失败"));
  // A module result sent after them: once it is in, they have been handled.
  updater.Command("result " + HexText("res") + " " + HexText("资源") + " 0 " + HexText("完成更新"));
  ASSERT_TRUE(PumpUntil([&] { return !listener_.finished.empty(); }));
  EXPECT_FALSE(platform::MessageQueue::Current().QuitPosted());
  EXPECT_TRUE(listener_.failures.empty());
  proxy_->SetSkin(3);  // the channel is still open
  EXPECT_EQ(updater.WaitFor("MSG SET_SKIN", Pump()), "MSG SET_SKIN set=3");
}

TEST_F(NovateProxyTest, LobbyUpdateDownloadThenInstall) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  MakeProxy();
  const std::string lobbyHead = "MSG UPDATE_LOBBY servertype=0 name=" + HexText("游戏大厅更新包") +
                                " key=" + HexText("Lobby") +
                                " local=- net=" + HexText("Update/Lobby/") +
                                " temp=" + HexText("Update\\Lobby\\");
  const std::string lobbyPath =
      " lobbypath=" + HexText(platform::Utf8ToGbk(platform::ExecutablePath()));

  ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
  // The updater's copy runs, not the updater itself.
  ASSERT_EQ(updater.Starts().size(), 1u);
  EXPECT_EQ(updater.Starts()[0], folder_ + "SelfUpgrade ");
  EXPECT_TRUE(fs::exists(root_ / "SelfUpgrade"));
  EXPECT_EQ(updater.WaitFor("MSG KEY_CASE", Pump()), "MSG KEY_CASE flag=1");
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), lobbyHead + " repeat=0 mode=1 keeprunning=0 version=" +
                                                 HexText("1.0.0.2b") + lobbyPath);
  // A second request only brings the panel to the front.
  ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
            "MSG SET_WINDOW_POS after=0 x=-1 y=-1 cx=-1 cy=-1 flags=67");

  // A failed download goes to the listener; the channel stays.
  updater.Command("lobbyresult 1 " + HexText("下载失败"));
  ASSERT_TRUE(PumpUntil([&] { return !listener_.failures.empty(); }));
  EXPECT_EQ(listener_.failures[0], (std::pair<int, std::string>{1, "下载失败"}));
  ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), lobbyHead + " repeat=0 mode=1 keeprunning=0 version=" +
                                                 HexText("1.0.0.2b") + lobbyPath);
  EXPECT_EQ(updater.Starts().size(), 1u);  // the running copy serves it

  // The download is in: the install request goes out, the lobby closes its end and ends.
  ASSERT_TRUE(IniWriteString("VERSION", "Update", "1", folder_ + "Update/Config.ini"));
  EXPECT_TRUE(proxy_->IsLobbyInstallPending());
  updater.Command("lobbyresult 0 " + HexText("完成更新"));
  EXPECT_EQ(updater.WaitFor("MSG ", Pump()), lobbyHead + " repeat=1 mode=2 keeprunning=0 version=" +
                                                 HexText("1.0.0.2b") + lobbyPath);
  EXPECT_EQ(updater.WaitFor("CLOSED", Pump()), "CLOSED");
  EXPECT_TRUE(platform::MessageQueue::Current().QuitPosted());
}

// The lobby's own update while the updater a module check started still runs (the font
// check at sign-in starts one): that updater would take the lobby's task as a module's and
// install nothing, so it is asked to close, and the copy is started and serves the update.
// Whatever the closed updater's channel still had queued does not touch the copy's.
TEST_F(NovateProxyTest, LobbyUpdateClosesAModulesUpdaterAndStartsTheCopy) {
  for (const bool helloHandled : {true, false}) {
    SCOPED_TRACE(helloHandled ? "the updater at work" : "the updater still starting");
    UpdaterStandIn updater;
    ASSERT_TRUE(updater.Install(folder_, true));
    MakeProxy();
    ASSERT_EQ(proxy_->CheckModule("x", "res", 0), Novate::kCheckStarted);
    if (helloHandled) {
      ASSERT_FALSE(updater.WaitFor("MSG UPDATE_MODULE", Pump()).empty());
      ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 1; }));
    } else {
      // Its hello is on the way but not handled here yet. (The lobby waits for an updater
      // at work only a few seconds, so one that has not even connected by then is not
      // what this case is about on a loaded machine.)
      ASSERT_FALSE(updater.WaitFor("HELLO ", [] {}).empty());
    }

    ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
    EXPECT_EQ(updater.WaitFor("MSG CLOSE", Pump()), "MSG CLOSE arg=0");
    ASSERT_EQ(updater.Starts().size(), 2u);
    EXPECT_EQ(updater.Starts()[0], folder_ + "Novate ");
    EXPECT_EQ(updater.Starts()[1], folder_ + "SelfUpgrade ");
    EXPECT_EQ(proxy_->GetActiveCount(), 0) << "the closed updater's module is forgotten";
    // The copy's hello: the servers, the key case, then the lobby's request and nothing else.
    ASSERT_FALSE(updater.WaitFor("HELLO ", Pump()).empty());
    EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
              "MSG ADD_SERVER host=" + HexText("http://dl.example.com/") + " type=1 extra=0");
    EXPECT_EQ(updater.WaitFor("MSG ", Pump()), "MSG KEY_CASE flag=1");
    const std::string request = updater.WaitFor("MSG ", Pump());
    EXPECT_EQ(request.rfind("MSG UPDATE_LOBBY ", 0), 0u) << request;
    EXPECT_NE(request.find(" mode=1 "), std::string::npos) << request;
    // The request stays with the copy: a second one only brings its panel forward.
    ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
    EXPECT_EQ(updater.WaitFor("MSG ", Pump()),
              "MSG SET_WINDOW_POS after=0 x=-1 y=-1 cx=-1 cy=-1 flags=67");
    EXPECT_EQ(updater.Starts().size(), 2u);
    // The copy's answer ends the lobby as usual.
    ASSERT_TRUE(IniWriteString("VERSION", "Update", "1", folder_ + "Update/Config.ini"));
    updater.Command("lobbyresult 0 " + HexText("完成更新"));
    EXPECT_NE(updater.WaitFor("MSG UPDATE_LOBBY", Pump()).find(" mode=2 "), std::string::npos);
    EXPECT_TRUE(PumpUntil([] { return platform::MessageQueue::Current().QuitPosted(); }));
    proxy_.reset();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
    fs::remove(root_ / "Update/Config.ini");
  }
}

// An updater at work that does not close when asked holds the lobby's update no longer than
// the user-interface thread may wait (about 4 s): the copy is started all the same, and the
// lobby's request reaches it when its hello comes.
TEST_F(NovateProxyTest, LobbyUpdateWaitsForAnUpdaterThatDoesNotCloseOnlyABoundedTime) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_, false));
  MakeProxy();
  ASSERT_EQ(proxy_->CheckModule("x", "res", 0), Novate::kCheckStarted);
  ASSERT_FALSE(updater.WaitFor("MSG UPDATE_MODULE", Pump()).empty());

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
  const auto held = std::chrono::steady_clock::now() - start;
  // The wait itself is about 4 s; the rest is room for a loaded machine, well short of the
  // 10 s an unbounded close wait takes.
  EXPECT_LT(held, std::chrono::milliseconds(7000));
  ASSERT_EQ(updater.Starts().size(), 2u);
  EXPECT_EQ(updater.Starts()[1], folder_ + "SelfUpgrade ");
  const std::string request = updater.WaitFor("MSG UPDATE_LOBBY", Pump());
  EXPECT_NE(request.find(" mode=1 "), std::string::npos) << request;
}

// The program folder reaches the client in GBK, as every path of the lobby does; the
// updater and its copy lie on disk under the folder's UTF-8 name and must still start.
TEST_F(NovateProxyTest, UpdaterStartsFromAProgramFolderWithAChineseName) {
  const std::string disk = (root_ / platform::GbkToUtf8("游戏中心")).string() + "/";
  fs::create_directories(disk + "Update");
  ASSERT_TRUE(updatetest::WriteCatalogueZip(disk + "versioncombine.zip", kCatalogue));
  folder_ = platform::Utf8ToGbk(disk);
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(disk));
  MakeProxy();

  ASSERT_EQ(proxy_->CheckModule("", "res", 0), Novate::kCheckStarted);
  ASSERT_TRUE(PumpUntil([&] { return updater.Starts().size() == 1; }));
  EXPECT_EQ(updater.Starts()[0], disk + "Novate ");
  EXPECT_EQ(updater.WaitFor("MSG UPDATE_MODULE", Pump()),
            Request("res", "资源", "res\\", "Update/res/", "T\\res\\"));
  updater.Command("close");
  ASSERT_TRUE(PumpUntil([&] { return proxy_->GetActiveCount() == 0; }));

  // The lobby's own update: the copy is made and started there too.
  ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "1.0.0.2b", 1, 0));
  ASSERT_TRUE(PumpUntil([&] { return updater.Starts().size() == 2; }));
  EXPECT_EQ(updater.Starts()[1], disk + "SelfUpgrade ");
  EXPECT_NE(updater.WaitFor("MSG UPDATE_LOBBY", Pump()).find(" mode=1 "), std::string::npos);
}

TEST_F(NovateProxyTest, InstallAtStartUpStartsTheCopyWithInstall) {
  UpdaterStandIn updater;
  ASSERT_TRUE(updater.Install(folder_));
  MakeProxy();
  ASSERT_TRUE(proxy_->StartLobbyUpdate(0, "", 2, 0));
  ASSERT_EQ(updater.Starts().size(), 1u);
  EXPECT_EQ(updater.Starts()[0], folder_ + "SelfUpgrade -install");
  EXPECT_NE(updater.WaitFor("MSG UPDATE_LOBBY", Pump()).find(" mode=2 keeprunning=0 version=- "),
            std::string::npos);
}

TEST_F(NovateProxyTest, WithoutAnUpdaterProgramNothingIsRecorded) {
  MakeProxy();
  EXPECT_FALSE(proxy_->StartLobbyUpdate(0, "1.0", 1, 0));
  EXPECT_FALSE(fs::exists(root_ / "SelfUpgrade"));
  // Not pending: a second request tries again instead of bringing a panel forward.
  EXPECT_FALSE(proxy_->StartLobbyUpdate(0, "1.0", 1, 0));
}

TEST_F(NovateProxyTest, LocalVersionsAndMarks) {
  MakeProxy();
  std::string version = "x", checksum = "y";
  // A key the file does not hold reads as empty texts.
  EXPECT_TRUE(proxy_->GetLocalVersion("Lobby", &version, &checksum));
  EXPECT_EQ(version, "");
  Installed("lobby", "1.0.0.1b", "sum");
  EXPECT_TRUE(proxy_->GetLocalVersion("Lobby", &version, &checksum));
  EXPECT_EQ(version, "1.0.0.1b");
  EXPECT_EQ(checksum, "sum");
  EXPECT_FALSE(proxy_->IsLobbyInstallPending());
  ASSERT_TRUE(IniWriteString("VERSION", "Update", "0", folder_ + "Update/Config.ini"));
  EXPECT_FALSE(proxy_->IsLobbyInstallPending());
  ASSERT_TRUE(IniWriteString("VERSION", "Update", "1", folder_ + "Update/Config.ini"));
  EXPECT_TRUE(proxy_->IsLobbyInstallPending());

  EXPECT_FALSE(proxy_->IsGameInstalled("chess"));
  fs::create_directories(root_ / "Games" / "chess");
  std::ofstream((root_ / "Games" / "chess" / "chess").string()) << "#!/bin/sh\n";
  EXPECT_TRUE(proxy_->IsGameInstalled("chess"));
  EXPECT_FALSE(proxy_->IsGameInstalled("../Games/chess"));

  // A second update client in the same process has no channel.
  std::unique_ptr<Novate::INovateProxy> second = Novate::MakeNovateProxy(folder_);
  EXPECT_FALSE(second->Init());
  EXPECT_FALSE(proxy_->Init());
}

}  // namespace
