// The updater as a program: started the way the lobby starts it, talking to the test
// centre's lobby end of the update channel and fetching from its update server.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/encoding.h"
#include "platform/process.h"
#include "tests/updater/update_server_fixture.h"

namespace {

using namespace updatertest;

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

class LobbyPipe : public testsupport::PythonPeer {
 public:
  bool Start(pid_t lobbyPid) {
    return PythonPeer::Start("tests/peers/gamecentre/lobbypipe.py",
                             {"--pid", std::to_string(lobbyPid)}, false) &&
           !WaitFor("LISTENING").empty();
  }
  void Send(const std::string& message) {
    Command("send " + message);
    WaitFor("DONE send");
  }
};

class NovateProgramTest : public UpdateServerTest {
 protected:
  void SetUp() override {
    UpdateServerTest::SetUp();
    // Locks and pipes of this test live in a runtime folder of its own.
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      if (!platform::WaitProcess(pid, 0)) {
        kill(pid, SIGKILL);
        platform::WaitProcess(pid, 10000);
      }
    }
    UpdateServerTest::TearDown();
  }
  // Copies the updater into the program folder under `name` and starts it.
  pid_t StartUpdater(const std::string& name, const std::vector<std::string>& args = {}) {
    std::string program = program_ / name;
    fs::copy_file(std::string(TEST_BINARY_DIR) + "/bin/Novate", program,
                  fs::copy_options::overwrite_existing);
    pid_t pid = platform::StartProcess(program, args);
    if (pid)
      started_.push_back(pid);
    return pid;
  }
  std::optional<int> WaitEnd(pid_t pid) { return platform::WaitProcess(pid, 60000); }
  std::string ServerMessage(int i = 0) {
    return "ADD_SERVER host=" + Hex(Server(i).Base()) + " type=0 extra=0";
  }
  static std::string ModuleFields(const std::string& key, const std::string& local,
                                  const std::string& temp) {
    return "servertype=0 name=" + Hex("游戏更新") + " key=" + Hex(key) + " local=" + Hex(local) +
           " net=" + Hex("Update/" + key + "/") + " temp=" + Hex(temp);
  }

  ScratchFolder runtime_;
  std::vector<pid_t> started_;
};

TEST_F(NovateProgramTest, WithoutALobbyItEndsAtOnce) {
  pid_t pid = StartUpdater("Novate");
  ASSERT_NE(pid, 0);
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
}

TEST_F(NovateProgramTest, InstallsAGameUpdateAndAnswersTheLobby) {
  WriteFile(src_ / "Game", "game program");
  WriteFile(src_ / "res/名字.txt", "资源");
  Serve();
  LobbyPipe lobby;
  ASSERT_TRUE(lobby.Start(getpid()));
  pid_t pid = StartUpdater("Novate");
  ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
  EXPECT_EQ(lobby.WaitFor("HELLO", std::chrono::seconds(30)), "HELLO " + std::to_string(pid));

  // A message too short for its record is dropped; the updater goes on.
  lobby.Command("data 0c0000001232000000");
  lobby.Send(ServerMessage());
  lobby.Send("UPDATE_MODULE " + ModuleFields("Game", "games\\Game\\", "Update\\Game\\"));
  std::string result = lobby.WaitFor("MSG MODULE_RESULT", std::chrono::seconds(60));
  EXPECT_EQ(result, "MSG MODULE_RESULT key=" + Hex("Game") + " name=" + Hex("游戏更新") +
                        " result=0 text=" + Hex("完成更新"));
  ExpectInstalled({"Game", "res/名字.txt"});

  // A second start finds the first one running and ends without a word.
  pid_t second = StartUpdater("Novate2");
  EXPECT_EQ(WaitEnd(second), std::optional<int>(0));
  EXPECT_EQ(lobby.CountSeen("ACCEPTED"), 1);

  lobby.Send("CLOSE arg=0");
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
}

// Installed in a folder with a Chinese name (UTF-8 on disk, GBK inside the programs), the
// updater downloads and installs into that folder, not into a mis-encoded sibling.
TEST_F(NovateProgramTest, WorksFromAFolderWithAChineseName) {
  WriteFile(src_ / "Game", "game program");
  WriteFile(src_ / "res/名字.txt", "资源");
  Serve();
  // Literals are GBK here; the folder's name on disk is UTF-8, as an installer makes it.
  const std::string folder = platform::GbkToUtf8("游戏中心");
  const std::string home = program_ / (folder + "/");
  fs::create_directories(home);
  LobbyPipe lobby;
  ASSERT_TRUE(lobby.Start(getpid()));
  fs::copy_file(std::string(TEST_BINARY_DIR) + "/bin/Novate", home + "Novate");
  const pid_t pid = platform::StartProcess(home + "Novate", {});
  ASSERT_GT(pid, 0);
  started_.push_back(pid);
  ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
  lobby.Send(ServerMessage());
  lobby.Send("UPDATE_MODULE " + ModuleFields("Game", "games\\Game\\", "Update\\Game\\"));
  EXPECT_EQ(lobby.WaitFor("MSG MODULE_RESULT", std::chrono::seconds(60)),
            "MSG MODULE_RESULT key=" + Hex("Game") + " name=" + Hex("游戏更新") +
                " result=0 text=" + Hex("完成更新"));
  // Read as the disk names them (the helpers take GBK paths).
  auto onDisk = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(onDisk(home + "games/Game/Game"), "game program");
  EXPECT_EQ(onDisk(home + "games/Game/version.check"), built_.listMd5);
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(program_.Path()))
    beside.push_back(entry.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{folder}) << "nothing lands beside the folder";
  lobby.Send("CLOSE arg=0");
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
}

TEST_F(NovateProgramTest, FailedUpdateIsReportedWithItsText) {
  WriteFile(src_ / "a.txt", "a");
  Serve();
  ASSERT_TRUE(Server().Rule("corrupt /Update/Game/a.txt.zip"));
  LobbyPipe lobby;
  ASSERT_TRUE(lobby.Start(getpid()));
  pid_t pid = StartUpdater("Novate");
  ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
  lobby.Send(ServerMessage());
  lobby.Send("UPDATE_MODULE " + ModuleFields("Game", "games\\Game\\", "Update\\Game\\"));
  EXPECT_EQ(lobby.WaitFor("MSG MODULE_RESULT", std::chrono::seconds(60)),
            "MSG MODULE_RESULT key=" + Hex("Game") + " name=" + Hex("游戏更新") +
                " result=1 text=" + Hex("下载文件校验出错!(a.txt)"));
  EXPECT_FALSE(fs::exists(Installed("a.txt")));
  // A broken pipe ends the updater.
  lobby.Command("close");
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
}

// The lobby's own update: the copy "SelfUpgrade" downloads while the lobby runs, installs
// once it has ended, records the version, starts the lobby again and deletes itself.
TEST_F(NovateProgramTest, LobbyUpdateDownloadsWaitsInstallsAndRestartsTheLobby) {
  const std::string marker = program_ / "restarted";
  WriteFile(src_ / "Lobby", "#!/bin/sh\necho new > '" + marker + "'\n");
  WriteFile(src_ / "lobby.dat", "new data");
  WriteFile(program_ / "Lobby", "#!/bin/sh\necho old\n");
  fs::permissions(program_ / "Lobby", fs::perms(0755));
  Serve("--version 2.0", 1, "Lobby");  // the version recorded is the list's
  // The running lobby, as far as the updater can see: a process to wait for.
  pid_t lobbyProcess = platform::StartProcess("/bin/sleep", {"600"});
  ASSERT_NE(lobbyProcess, 0);
  started_.push_back(lobbyProcess);

  LobbyPipe lobby;
  ASSERT_TRUE(lobby.Start(lobbyProcess));
  pid_t pid = StartUpdater("SelfUpgrade");
  ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
  lobby.Send("KEY_CASE flag=1");
  lobby.Send(ServerMessage());
  std::string fields = ModuleFields("Lobby", "", "Update\\Lobby\\") + " version=" + Hex("2.0") +
                       " lobbypath=" + Hex("C:\\Game\\Lobby.exe");
  lobby.Send("UPDATE_LOBBY " + fields + " mode=1");
  EXPECT_EQ(lobby.WaitFor("MSG LOBBY_RESULT", std::chrono::seconds(60)),
            "MSG LOBBY_RESULT result=0 text=" + Hex("完成更新"));
  EXPECT_EQ(ReadFile(program_ / "Lobby"), "#!/bin/sh\necho old\n") << "nothing installed yet";
  EXPECT_NE(ReadFile(program_ / "Update/Config.ini").find("Update=1"), std::string::npos);

  // The install waits for the lobby to end.
  lobby.Send("UPDATE_LOBBY " + fields + " mode=2");
  EXPECT_EQ(platform::WaitProcess(pid, 1000), std::nullopt);
  EXPECT_FALSE(fs::exists(marker));
  kill(lobbyProcess, SIGTERM);
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));

  ASSERT_TRUE(WaitUntil([&] { return fs::exists(marker); })) << "the lobby is started again";
  EXPECT_EQ(ReadFile(program_ / "lobby.dat"), "new data");
  std::string versions = ReadFile(program_ / "config/versions.dat");
  EXPECT_NE(versions.find("lobby=2.0"), std::string::npos) << versions;
  EXPECT_NE(versions.find("lobby=" + built_.listMd5), std::string::npos) << versions;
  std::string config = ReadFile(program_ / "Update/Config.ini");
  EXPECT_NE(config.find("Update=0"), std::string::npos) << config;
  EXPECT_NE(config.find("Tips=1"), std::string::npos) << config;
  EXPECT_FALSE(fs::exists(program_ / "SelfUpgrade")) << "the copy deletes itself";
  EXPECT_FALSE(fs::exists(program_ / "Update/Lobby")) << "the temporary folder goes";
}

}  // namespace
