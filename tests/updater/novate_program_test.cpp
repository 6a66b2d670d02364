// The updater as a program: started the way the lobby starts it, talking to the test
// centre's lobby end of the update channel and fetching from its update server.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/encoding.h"
#include "platform/process.h"
#include "tests/platform/x11_test_support.h"
#include "tests/updater/update_server_fixture.h"
// Xlib last (its macros).
#include "tests/platform/x11_test_tray.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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

// The updater's windows on a display of the test's own, with a tray: the panel with its task
// list during a game update, the tray icon, and the install window of the lobby's own update.
// NOVATE_SHOTS_DIR, when set, names a folder for the screenshots the tests look at.
class NovateFaceTest : public NovateProgramTest {
 protected:
  // The panel and the install window are centred on the 1280 x 1024 screen.
  static constexpr int kPanelLeft = (1280 - 460) / 2, kPanelTop = (1024 - 187) / 2;
  static constexpr int kInstallLeft = (1280 - 265) / 2, kInstallTop = (1024 - 61) / 2;

  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    NovateProgramTest::SetUp();
    ASSERT_TRUE(xvfb_.Start());
    ASSERT_TRUE(tray_.Start(xvfb_.Name()));
    setenv("DISPLAY", xvfb_.Name().c_str(), 1);
    fs::copy(std::string(TEST_BINARY_DIR) + "/bin/skin", program_ / "skin",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Screenshots until `ready` holds (a minute at most).
  bool UntilShot(const std::function<bool(const x11_test::Shot&)>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      tray_.Pump();
      shot_ = x11_test::Screenshot(xvfb_.Name());
      if (shot_.width > 0 && ready(shot_))
        return true;
      usleep(100 * 1000);
    }
    KeepShot("timed_out.png");
    return false;
  }
  void KeepShot(const std::string& name) {
    if (const char* dir = getenv("NOVATE_SHOTS_DIR"))
      (void)!system(("/usr/bin/import -display " + xvfb_.Name() + " -window root " + dir + "/" +
                     name + " 2>/dev/null")
                        .c_str());
  }

  // A game update whose one file stalls half-way, and an updater the lobby end talks to.
  pid_t StartStalledGameUpdate(LobbyPipe& lobby) {
    WriteFile(src_ / "a.txt", Noise(200000, 3));
    Serve();
    EXPECT_TRUE(Server().Rule("stall /Update/Game/a.txt.zip"));
    EXPECT_TRUE(lobby.Start(getpid()));
    pid_t pid = StartUpdater("Novate");
    EXPECT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
    return pid;
  }
  void AskForTheGameUpdate(LobbyPipe& lobby) {
    lobby.Send(ServerMessage());
    lobby.Send("UPDATE_MODULE " + ModuleFields("Game", "games\\Game\\", "Update\\Game\\"));
  }

  x11_test::Xvfb xvfb_;
  x11_test::MiniTray tray_;
  x11_test::Shot shot_;
};

// The default skin's title strip, (28, 64, 110) premultiplied by 255 >> 8.
constexpr uint32_t kTitleBand = 0x1B3F6D;
constexpr uint32_t kBarFrame = 0x404040;  // a row's progress frame
constexpr uint32_t kIconBlue = 0x286EC8;  // the updater's icon

TEST_F(NovateFaceTest, PanelShowsTheTaskListDuringAGameUpdateAndTheTrayIconDocks) {
  LobbyPipe lobby;
  pid_t pid = StartStalledGameUpdate(lobby);

  // The tray icon docks while the panel is still hidden.
  const int iconX = x11_test::MiniTray::kLeft + 4 + 5, iconY = x11_test::MiniTray::kTop + 3 + 12;
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return tray_.Icons().size() == 1 && s.At(iconX, iconY) == kIconBlue;
  }));
  EXPECT_NE(shot_.At(kPanelLeft + 300, kPanelTop + 10), kTitleBand);

  AskForTheGameUpdate(lobby);
  // The panel shows, its list with one row whose progress frame is drawn.
  const int rowTop = kPanelTop + 30 + 26;
  // The right edge of the row's progress frame (the bar fills from its left edge).
  const int barRight = kPanelLeft + 5 + 1 + 105 + 60 + 111;
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return s.At(kPanelLeft + 300, kPanelTop + 10) == kTitleBand &&
           s.At(barRight, rowTop + 12) == kBarFrame;
  }));
  KeepShot("panel.png");
  EXPECT_EQ(shot_.At(kPanelLeft - 1, kPanelTop + 100), 0u);  // nothing beside it

  // The lobby moves the panel (size kept) and changes the skin: set 2's light title strip.
  lobby.Send("SET_WINDOW_POS after=0 x=100 y=80 cx=-1 cy=-1 flags=1");
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return s.At(100 + 300, 80 + 10) == kTitleBand && s.At(kPanelLeft + 300, kPanelTop + 10) == 0;
  }));
  lobby.Send("SET_SKIN set=2");
  constexpr uint32_t kSecondBand = 0x77BDE5;  // (120, 190, 230) premultiplied
  ASSERT_TRUE(
      UntilShot([&](const x11_test::Shot& s) { return s.At(100 + 300, 80 + 10) == kSecondBand; }));
  KeepShot("panel_second_skin.png");

  ASSERT_TRUE(Server().Rule("release"));
  ASSERT_TRUE(Server().Rule("clear"));
  EXPECT_FALSE(lobby.WaitFor("MSG MODULE_RESULT", std::chrono::seconds(60)).empty());
  // The finished task's row goes; the panel stays.
  EXPECT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return s.At(barRight - kPanelLeft + 100, rowTop - kPanelTop + 80 + 12) != kBarFrame &&
           s.At(100 + 300, 80 + 10) == kSecondBand;
  }));
  lobby.Send("CLOSE arg=0");
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
}

// The player's own pointer and keys, through XTest.
class Player {
 public:
  explicit Player(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {}
  ~Player() {
    if (dpy_)
      XCloseDisplay(dpy_);
  }
  bool Ok() const { return dpy_ != nullptr; }
  void Click(int x, int y, unsigned int button = 1) {
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
  }
  void Key(KeySym sym) {
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
    XSync(dpy_, False);
  }

 private:
  ::Display* dpy_;
};

// The bounds of the pixels of one colour (empty when there are none).
platform::Rect Find(const x11_test::Shot& s, uint32_t colour) {
  platform::Rect r{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y) == colour)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
             std::max(r.bottom, y + 1)};
  return r.IsEmpty() ? platform::Rect{} : r;
}

TEST_F(NovateFaceTest, TrayMenuClosesOnlyAfterTheQuestionIsAnsweredYes) {
  LobbyPipe lobby;
  pid_t pid = StartStalledGameUpdate(lobby);
  AskForTheGameUpdate(lobby);
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return tray_.Icons().size() == 1 && s.At(kPanelLeft + 300, kPanelTop + 10) == kTitleBand;
  }));
  Player player(xvfb_.Name());
  ASSERT_TRUE(player.Ok());
  const int iconX = x11_test::MiniTray::kLeft + 16, iconY = x11_test::MiniTray::kTop + 15;
  constexpr uint32_t kMenuFill = 0xF5F5F5, kQuestionCaption = 0x2B5A8A;
  for (KeySym answer : {XK_n, XK_y}) {
    // The menu opens at the icon; its second item is "关闭".
    player.Click(iconX, iconY, 3);
    platform::Rect menu;
    ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
      menu = Find(s, kMenuFill);
      return menu.Height() > 40;
    }));
    KeepShot("tray_menu.png");
    EXPECT_LE(menu.right, 1280);
    EXPECT_LE(menu.bottom, 1024);
    player.Click(menu.left + 30, menu.top + 2 + 22 + 11);
    ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
      return !Find(s, kQuestionCaption).IsEmpty() && Find(s, kMenuFill).Height() < 40;
    }));
    KeepShot("close_question.png");
    player.Key(answer);
    if (answer == XK_n) {
      ASSERT_TRUE(
          UntilShot([&](const x11_test::Shot& s) { return Find(s, kQuestionCaption).IsEmpty(); }));
      EXPECT_EQ(platform::WaitProcess(pid, 500), std::nullopt) << "No keeps it running";
      EXPECT_EQ(shot_.At(kPanelLeft + 300, kPanelTop + 10), kTitleBand);
    }
  }
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
  ASSERT_TRUE(Server().Rule("release"));
}

TEST_F(NovateFaceTest, TrayDoubleClickShowsThePanelAndCloseWithoutTasksAsksNothing) {
  Serve();
  LobbyPipe lobby;
  ASSERT_TRUE(lobby.Start(getpid()));
  pid_t pid = StartUpdater("Novate");
  ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
  const int iconX = x11_test::MiniTray::kLeft + 16, iconY = x11_test::MiniTray::kTop + 15;
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return s.At(x11_test::MiniTray::kLeft + 9, iconY) == kIconBlue;
  }));
  EXPECT_NE(shot_.At(kPanelLeft + 300, kPanelTop + 10), kTitleBand);
  Player player(xvfb_.Name());
  ASSERT_TRUE(player.Ok());
  player.Click(iconX, iconY);
  player.Click(iconX, iconY);
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return s.At(kPanelLeft + 300, kPanelTop + 10) == kTitleBand;
  }));
  player.Click(iconX, iconY, 3);
  platform::Rect menu;
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    menu = Find(s, 0xF5F5F5);
    return menu.Height() > 40;
  }));
  player.Click(menu.left + 30, menu.top + 2 + 22 + 11);
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
}

// A lobby download that does not finish is answered, and the copy, which the lobby will ask
// nothing more, ends: after saying why when the download failed (its list is not on the
// server), at once when the player cancelled it with 取消.
TEST_F(NovateFaceTest, ALobbyDownloadThatDoesNotFinishEndsTheCopy) {
  constexpr uint32_t kQuestionCaption = 0x2B5A8A;
  const struct {
    const char* what;
    bool cancel;
    int result;
  } cases[] = {{"the list is missing", false, 1}, {"the player cancels", true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program_ / "Update");
    WriteFile(src_ / "a.txt", Noise(200000, 3));
    // The failing case serves a game's update only: no list of the lobby's.
    Serve({}, 1, c.cancel ? "Lobby" : "Game");
    if (c.cancel) {
      ASSERT_TRUE(Server().Rule("stall /Update/Lobby/a.txt.zip"));
    }
    pid_t lobbyProcess = platform::StartProcess("/bin/sleep", {"600"});
    ASSERT_NE(lobbyProcess, 0);
    started_.push_back(lobbyProcess);
    LobbyPipe lobby;
    ASSERT_TRUE(lobby.Start(lobbyProcess));
    pid_t pid = StartUpdater("SelfUpgrade");
    ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
    ASSERT_FALSE(lobby.WaitFor("HELLO", std::chrono::seconds(30)).empty());
    lobby.Send(ServerMessage());
    lobby.Send("UPDATE_LOBBY " + ModuleFields("Lobby", "", "Update\\Lobby\\") +
               " version=" + Hex("2.0") + " lobbypath=" + Hex("C:\\Game\\Lobby.exe") + " mode=1");
    Player player(xvfb_.Name());
    ASSERT_TRUE(player.Ok());
    if (c.cancel) {
      // The row's progress frame shows the download; 取消 asks first.
      ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
        return s.At(kPanelLeft + 5 + 1 + 105 + 60 + 111, kPanelTop + 30 + 26 + 12) == 0x404040;
      }));
      player.Click(kPanelLeft + 196 + 34, kPanelTop + 154 + 12);
      ASSERT_TRUE(
          UntilShot([&](const x11_test::Shot& s) { return !Find(s, kQuestionCaption).IsEmpty(); }));
      player.Key(XK_y);
    }
    const std::string result = lobby.WaitFor("MSG LOBBY_RESULT", std::chrono::seconds(60));
    EXPECT_EQ(result.rfind("MSG LOBBY_RESULT result=" + std::to_string(c.result) + " text=", 0), 0u)
        << result;
    if (!c.cancel) {
      ASSERT_TRUE(
          UntilShot([&](const x11_test::Shot& s) { return !Find(s, kQuestionCaption).IsEmpty(); }));
      KeepShot("lobby_download_failed.png");
      EXPECT_EQ(platform::WaitProcess(pid, 500), std::nullopt) << "the failure waits to be read";
      player.Key(XK_Return);
    }
    EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
    EXPECT_FALSE(fs::exists(program_ / "SelfUpgrade")) << "the copy deletes itself";
    EXPECT_EQ(ReadFile(program_ / "Update/Config.ini").find("Update=1"), std::string::npos);
    if (c.cancel) {
      ASSERT_TRUE(Server().Rule("release"));
    }
  }
}

TEST_F(NovateFaceTest, InstallWindowShowsWhileTheLobbyItselfIsInstalled) {
  WriteFile(src_ / "lobby.dat", "new data");
  Serve("--version 2.0", 1, "Lobby");
  pid_t lobbyProcess = platform::StartProcess("/bin/sleep", {"600"});
  ASSERT_NE(lobbyProcess, 0);
  started_.push_back(lobbyProcess);
  LobbyPipe lobby;
  ASSERT_TRUE(lobby.Start(lobbyProcess));
  pid_t pid = StartUpdater("SelfUpgrade", {"-install"});
  ASSERT_FALSE(lobby.WaitFor("ACCEPTED", std::chrono::seconds(30)).empty());
  ASSERT_FALSE(lobby.WaitFor("HELLO", std::chrono::seconds(30)).empty());
  const int iconX = x11_test::MiniTray::kLeft + 4 + 5, iconY = x11_test::MiniTray::kTop + 3 + 12;
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) { return s.At(iconX, iconY) == kIconBlue; }));

  lobby.Send(ServerMessage());
  std::string fields = ModuleFields("Lobby", "", "Update\\Lobby\\") + " version=" + Hex("2.0") +
                       " lobbypath=" + Hex("C:\\Game\\Lobby.exe");
  lobby.Send("UPDATE_LOBBY " + fields + " mode=1");
  EXPECT_EQ(lobby.WaitFor("MSG LOBBY_RESULT", std::chrono::seconds(60)),
            "MSG LOBBY_RESULT result=0 text=" + Hex("完成更新"));
  lobby.Send("UPDATE_LOBBY " + fields + " mode=2");
  // While the updater waits for the lobby to end: the install window, on top, with its text;
  // no panel and no tray icon.
  const uint32_t kBody = 0xE0EAF4;  // (225, 235, 245) premultiplied
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    return s.At(kInstallLeft + 12, kInstallTop + 30) == kBody && s.At(iconX, iconY) != kIconBlue;
  }));
  KeepShot("install_waiting.png");
  int dark = 0;  // the text's pixels, black on the light body
  for (int x = kInstallLeft + 30; x < kInstallLeft + 230; ++x)
    for (int y = kInstallTop + 15; y < kInstallTop + 35; ++y)
      dark += shot_.At(x, y) == 0 ? 1 : 0;
  EXPECT_GT(dark, 20);
  EXPECT_NE(shot_.At(kPanelLeft + 300, kPanelTop + 10), kTitleBand);

  kill(lobbyProcess, SIGTERM);
  EXPECT_EQ(WaitEnd(pid), std::optional<int>(0));
  EXPECT_EQ(ReadFile(program_ / "lobby.dat"), "new data");
}

}  // namespace
