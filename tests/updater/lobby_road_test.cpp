// The road from the lobby's update client to the updater with real processes: the client
// (as the lobby runs it) starts the updater program from the program folder, the updater
// fetches from the test centre's update server, installs, and the client hears the result
// and records the installed version.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "tests/update/update_test_support.h"
#include "tests/updater/update_server_fixture.h"
#include "update/novate_proxy.h"
#include "update/shared/versions_file.h"

namespace {

using namespace updatertest;

class Listener : public Novate::INovateListener {
 public:
  void OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) override {
    finished.push_back(results);
  }
  void OnLobbyUpdateFailed(int code, const std::string& text) override { failures.push_back(text); }
  std::vector<std::vector<Novate::UpdateResult>> finished;
  std::vector<std::string> failures;
};

class LobbyRoadTest : public UpdateServerTest {
 protected:
  void SetUp() override {
    UpdateServerTest::SetUp();
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    fs::copy_file(std::string(TEST_BINARY_DIR) + "/bin/Novate", program_ / "Novate");
  }
  void TearDown() override {
    if (proxy_)
      proxy_->Shutdown();
    proxy_.reset();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
    UpdateServerTest::TearDown();
  }
  // The lobby's calling order after its configuration package.
  void StartClient(const std::string& catalogue) {
    ASSERT_TRUE(updatetest::WriteCatalogueZip(program_ / "versioncombine.zip", catalogue));
    proxy_ = Novate::MakeNovateProxy(program_.Path());
    ASSERT_TRUE(proxy_->Init());
    proxy_->SetListener(&listener_);
    ASSERT_TRUE(proxy_->LoadVersionCombine(program_ / "versioncombine.zip"));
    proxy_->AddServer(Server().Base(), 0, 0);
  }
  template <typename Pred>
  bool PumpUntil(Pred done) {
    return WaitUntil([&] {
      platform::MessageQueue::Current().PumpPending();
      return done();
    });
  }

  ScratchFolder runtime_;
  Listener listener_;
  std::unique_ptr<Novate::INovateProxy> proxy_;
};

TEST_F(LobbyRoadTest, GameUpdateAskedByTheLobbyIsInstalledAndRecorded) {
  WriteFile(src_ / "Game", "the game program");
  WriteFile(src_ / "res/pic.png", Noise(50000, 9));
  Serve("--version 3.1");
  // The client asks for the module's folders with its key appended.
  std::string catalogue =
      "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<modules>\n"
      "  <module key=\"Game\" name=\"游戏\" type=\"2\" desc=\"\" localpath=\"games\\\" "
      "netpath=\"Update/\" temppath=\"Update\\\">\n"
      "    <versions version=\"3.1\" checksum=\"" +
      built_.listMd5 + "\"/>\n  </module>\n</modules>\n";
  StartClient(catalogue);

  EXPECT_EQ(proxy_->CheckModule("游戏", "Game", 0), Novate::kCheckStarted);
  ASSERT_TRUE(PumpUntil([&] { return !listener_.finished.empty(); }));
  ASSERT_EQ(listener_.finished[0].size(), 1u);
  EXPECT_EQ(listener_.finished[0][0].key, "Game");
  EXPECT_EQ(listener_.finished[0][0].result, 0);
  EXPECT_EQ(listener_.finished[0][0].text, "完成更新");
  ExpectInstalled({"Game", "res/pic.png"});
  EXPECT_EQ(ReadFile(Installed("version.check")), built_.listMd5);

  // The lobby now finds the game current.
  std::string version, checksum;
  ASSERT_TRUE(proxy_->GetLocalVersion("Game", &version, &checksum));
  EXPECT_EQ(checksum, built_.listMd5);
  EXPECT_EQ(proxy_->CheckModule("游戏", "Game", 0), Novate::kCheckCurrent);

  // Closing the updater ends its process.
  proxy_->CloseUpdater(0);
  EXPECT_TRUE(
      PumpUntil([&] { return platform::FindProcessByName("Novate", program_.Path()) == 0; }));
}

// The lobby's own update: the client copies the updater to "SelfUpgrade" and starts it; the
// copy downloads while the lobby runs and answers; the client then asks for the install and
// the lobby ends; the copy installs, records the version, starts the lobby again and
// deletes itself. The lobby runs in a child process here, so that it can end.
class LobbyUpdateRoadTest : public LobbyRoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LobbyUpdateRoadTest, LobbyUpdateEndsWithTheLobbyStartedAgain) {
  // The lobby here is this test program: the copy starts the program of that name from
  // the program folder, which the update brings; or which is already there, the same.
  const bool current = GetParam();
  const std::string marker = program_ / "restarted";
  const std::string lobbyName = fs::path(platform::ExecutablePath()).filename().string();
  WriteFile(src_ / lobbyName, "#!/bin/sh\necho new > '" + marker + "'\n");
  WriteFile(program_ / lobbyName, current ? ReadFile(src_ / lobbyName) : "#!/bin/sh\n");
  fs::permissions(program_ / lobbyName, fs::perms(0755));
  Serve("--version 2.0", 1, "Lobby");
  ASSERT_TRUE(updatetest::WriteCatalogueZip(program_ / "versioncombine.zip",
                                            "<?xml version=\"1.0\"?>\n<modules/>\n"));
  const std::string base = Server().Base();
  pid_t lobby = fork();
  if (lobby == 0) {
    auto proxy = Novate::MakeNovateProxy(program_.Path());
    bool ok = proxy->Init();
    proxy->SetListener(&listener_);
    proxy->LoadVersionCombine(program_ / "versioncombine.zip");
    proxy->AddServer(base, 0, 0);
    ok = ok && proxy->StartLobbyUpdate(0, "2.0", 1, 0);  // as the main window asks
    // The client writes the install request as it handles the download's answer, closes
    // its end and asks the lobby to quit: that quit is the moment the lobby may end.
    ok = ok && PumpUntil([] { return platform::MessageQueue::Current().QuitPosted(); });
    ok = ok && proxy->IsLobbyInstallPending();
    _exit(ok && listener_.failures.empty() ? 0 : 1);
  }
  ASSERT_GT(lobby, 0);
  int status = -1;
  ASSERT_EQ(waitpid(lobby, &status, 0), lobby);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_TRUE(WaitUntil([&] { return fs::exists(marker); })) << "the lobby is started again";
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(program_ / "SelfUpgrade"); }));
  std::string version, checksum;
  VersionsFile installed(VersionsFilePath(program_.Path()));
  installed.GetVersion("Lobby", &version, &checksum);
  EXPECT_EQ(version, "2.0");
  EXPECT_EQ(checksum, built_.listMd5);
  EXPECT_TRUE(WaitUntil([&] {
    return ReadFile(program_ / "Update/Config.ini").find("Update=0") != std::string::npos;
  }));
}

INSTANTIATE_TEST_SUITE_P(Lobby, LobbyUpdateRoadTest, ::testing::Values(false, true));

}  // namespace
