// The main window: its size from the screen, its opening sequence, its timers 1004 and
// 1012, its keys and its drag bar.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "controls/control_notice.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/main_window_layout.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/quit_lobby_dlg.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "net/clients.h"
#include "net/connect_svr.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/dispatch_recorder_test.h"
#include "tests/lobby/modal_presser.h"
#include "tests/protocol/encode.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

using lobby_test::fs::path;
using platform::Rect;

// The arguments of process `pid`, NUL-separated. They appear a moment after its executable
// does: the kernel switches the executable first and lays out the argument area afterwards.
std::string ArgumentsOf(pid_t pid) {
  std::string args;
  for (int i = 0; i < 12000 && args.empty(); ++i) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    args.assign(std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>());
    if (args.empty())
      usleep(5000);
  }
  return args;
}

// Waits up to a minute for process `pid` to end; false when it still runs.
bool Ended(pid_t pid) {
  bool gone = false;
  for (int i = 0; i < 12000 && !(gone = platform::ProcessExecutable(pid).empty()); ++i)
    usleep(5000);
  return gone;
}

// Hands the main window a server message whose body is `values`, little-endian int32 one
// after the other, as the lobby link would (message 1025).
void DeliverInts(CLobbyDlg& dlg, int32_t id, const std::vector<int32_t>& values) {
  std::vector<uint8_t> body;
  for (int32_t v : values) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
      body.push_back(static_cast<uint8_t>(u >> shift));
  }
  NetMsgHeader header;
  header.id = id;
  header.len = int32_t(body.size());
  header.kind = ServerKindOf(id) != 0 ? ServerKindOf(id) : CLIENT_LOBBY;
  platform::SendMessage(dlg.Handle(), WM_LOBBY_NETMSG, reinterpret_cast<platform::WParam>(&header),
                        reinterpret_cast<platform::LParam>(body.data()));
}

TEST(MainWindowLayout, SizeFromTheScreen) {
  struct Case {
    int w, h;
    bool small;
  } cases[] = {{1280, 1024, false}, {1227, 960, false}, {1920, 1080, false}, {1366, 768, true},
               {1920, 900, true},   {1226, 1024, true}, {1227, 959, true},   {800, 600, true}};
  for (const Case& c : cases) {
    MainWindowLayout l = ChooseMainWindowLayout({c.w, c.h});
    EXPECT_EQ(l.smallLayout, c.small) << c.w << "x" << c.h;
    EXPECT_EQ(l.width, c.small ? 1024 : 1227) << c.w << "x" << c.h;
    EXPECT_EQ(l.height, c.small ? 728 : 909) << c.w << "x" << c.h;
    EXPECT_EQ(l.screenWidth, c.w);
    EXPECT_EQ(l.screenHeight, c.h);
  }
}

// A main window that records what the tests look at.
class RecordingLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  struct Snapshot {
    int step;
    bool loginExists;
    bool loginShown;
    bool hasTitle;
    bool waitScreenRunning;
    bool timersRunning;
    std::string skinRoot;
  };
  std::vector<Snapshot> steps;
  std::vector<int> closedRooms;
  std::vector<int> buttons;
  std::function<bool()> waitScreenRunning = [] { return false; };

  void OnBtnClick(int id) override { buttons.push_back(id); }

 protected:
  void OnOpeningStep(int step) override {
    steps.push_back({step, LoginDlg() != nullptr, LoginDlg() && LoginDlg()->IsShown(),
                     Title() == kLobbyWindowText, waitScreenRunning(), HasTimer(kTimerShowAdvert),
                     SkinRoot()});
  }
  void CloseGameClient(int roomId, uint64_t) override { closedRooms.push_back(roomId); }
};

class LobbyDlgTest : public lobby_test::WindowTest {
 protected:
  // Starts a copy of `sleep` under `name` in `folder`: a stand-in for one of our programs.
  pid_t StartStandIn(const path& folder, const std::string& name) {
    lobby_test::fs::create_directories(folder);
    path target = folder / name;
    lobby_test::fs::copy_file("/bin/sleep", target,
                              lobby_test::fs::copy_options::overwrite_existing);
    pid_t pid = platform::StartProcess(target.string(), {"30"});
    EXPECT_GT(pid, 0);
    for (int i = 0; i < 12000 && platform::ProcessExecutable(pid) != target.string(); ++i) {
      usleep(5000);
    }
    started_.push_back(pid);
    return pid;
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      platform::WaitProcess(pid, 2000);
    }
    WindowTest::TearDown();
  }
  std::vector<pid_t> started_;
};

TEST_F(LobbyDlgTest, OpeningRunsItsStepsInOrder) {
  pid_t waitScreen = StartStandIn(path(scratch_.Program()), "Splashy");
  pid_t glimwort = StartStandIn(path(scratch_.Program()), "Glimwort");
  pid_t stranger = StartStandIn(scratch_.Root() / "elsewhere", "Splashy");

  RecordingLobbyDlg dlg(scratch_.Program());
  dlg.waitScreenRunning = [&] { return platform::ProcessExecutable(waitScreen) != ""; };
  ASSERT_TRUE(dlg.CreateDialog());

  std::vector<int> order;
  for (const auto& s : dlg.steps)
    order.push_back(s.step);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  auto at = [&](int step) { return dlg.steps.at(size_t(step - 1)); };
  // The skin root is known before the login panel is built from it.
  EXPECT_EQ(at(3).skinRoot, "");
  EXPECT_EQ(at(4).skinRoot, scratch_.Program() + "resource/");
  EXPECT_FALSE(at(6).loginExists);
  EXPECT_TRUE(at(7).loginExists);
  EXPECT_FALSE(at(7).loginShown);
  // The caption is set, then the panel shown, then the wait screen ended, then the timers.
  EXPECT_FALSE(at(9).hasTitle);
  EXPECT_TRUE(at(10).hasTitle);
  EXPECT_FALSE(at(10).loginShown);
  EXPECT_TRUE(at(11).loginShown);
  EXPECT_TRUE(at(11).waitScreenRunning);
  EXPECT_FALSE(at(12).timersRunning);
  EXPECT_TRUE(at(13).timersRunning);

  // The wait screen and "Glimwort" of our folder were ended; the stranger runs on.
  EXPECT_TRUE(platform::WaitProcess(waitScreen, 60000).has_value());
  EXPECT_TRUE(platform::WaitProcess(glimwort, 60000).has_value());
  EXPECT_FALSE(platform::WaitProcess(stranger, 50).has_value());
}

TEST_F(LobbyDlgTest, OpeningLeavesTheWindowUnplacedAndTheLoginPanelCentred) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  EXPECT_TRUE(platform::IsWindow(dlg.Handle()));
  EXPECT_EQ(dlg.WindowRect(), (Rect{0, 0, 0, 0}));
  EXPECT_EQ(dlg.Title(), "dromu游戏中心");
  EXPECT_EQ(GetMainWindowLayout().width, 1227);
  EXPECT_FALSE(GetMainWindowLayout().smallLayout);

  // set.lock was made with both skin folders; the default one gives skin flag 0.
  std::ifstream lock(scratch_.Program() + "set.lock");
  std::string text((std::istreambuf_iterator<char>(lock)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[lobby]"), std::string::npos);
  EXPECT_NE(text.find("respath=resource\\"), std::string::npos);
  EXPECT_NE(text.find("[game]"), std::string::npos);
  EXPECT_NE(text.find("respath=game\\resource\\"), std::string::npos);
  EXPECT_EQ(dlg.SkinFlag(), 0);

  // The login panel: its background's size, centred on the work area while the main
  // window is hidden, its advertisement still hidden.
  CLoginDlg* login = dlg.LoginDlg();
  ASSERT_NE(login, nullptr);
  Utility::PicturePtr bkg = Utility::LoadImageFile(dlg.SkinRoot() + "login/bkg.png");
  ASSERT_TRUE(bkg);
  EXPECT_TRUE(login->IsShown());
  EXPECT_EQ(login->WindowRect(),
            Rect::FromXYWH((1280 - bkg->Width()) / 2, (984 - bkg->Height()) / 2, bkg->Width(),
                           bkg->Height()));
  EXPECT_EQ(login->Owner(), &dlg);
  ASSERT_NE(login->AdvertView(), nullptr);
  EXPECT_FALSE(login->AdvertView()->IsShown());
  EXPECT_EQ(login->AdvertView()->RectInParent(), (Rect{6, 61, 443, 282}));

  // The text tip and one pooled message box, both hidden.
  ASSERT_NE(dlg.TextTip(), nullptr);
  EXPECT_FALSE(dlg.TextTip()->IsShown());
  EXPECT_TRUE(dlg.TextTip()->IsTopMost());
  EXPECT_EQ(dlg.TextTip()->Color(0), 0x0F0F0Fu);
  EXPECT_EQ(dlg.TextTip()->Color(1), 0xCCFFFFu);
  ASSERT_EQ(dlg.MsgBoxPool().size(), 1u);
  EXPECT_FALSE(dlg.MsgBoxPool()[0]->IsShown());
  EXPECT_EQ(dlg.MsgBoxPool()[0]->LoadedPictures(), 0) << "read when it first shows a message";

  // The login panel shows its skin: the background's pixels away from the buttons.
  Pump();
  const platform::Surface& s = login->GetSurface();
  for (platform::Point p : {platform::Point{300, 2}, platform::Point{500, 300}}) {
    EXPECT_EQ(s.PixelAt(p.x, p.y), bkg->surface.PixelAt(p.x, p.y)) << p.x << "," << p.y;
  }
}

TEST_F(LobbyDlgTest, SkinFolderFromSetLock) {
  struct Case {
    const char* respath;
    int flag;
    const char* root;
  } cases[] = {{"resource\\", 0, "resource/"},
               {"resource", 1, "resource"},
               {"res\\", 1, "res/"},
               {"", 1, ""}};
  for (const Case& c : cases) {
    std::ofstream(scratch_.Program() + "set.lock", std::ios::trunc)
        << "[lobby]\r\nrespath=" << c.respath << "\r\n";
    CLobbyDlg dlg(scratch_.Program());
    ASSERT_TRUE(dlg.CreateDialog());
    EXPECT_EQ(dlg.SkinFlag(), c.flag) << c.respath;
    EXPECT_EQ(dlg.SkinRoot(), scratch_.Program() + c.root) << c.respath;
    EXPECT_EQ(dlg.TextTip()->Color(0), c.flag ? 0x079487u : 0x0F0F0Fu);
  }
}

TEST_F(LobbyDlgTest, SmallScreenGivesTheSmallLayout) {
  platform::SetScreen({1366, 768}, Rect{0, 0, 1366, 728});
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  EXPECT_TRUE(GetMainWindowLayout().smallLayout);
  EXPECT_EQ(GetMainWindowLayout().width, 1024);
  EXPECT_EQ(GetMainWindowLayout().height, 728);
  EXPECT_EQ(GetMainWindowLayout().screenWidth, 1366);
  // The online count stands clear of the left column, which starts at y 140 (the help
  // button, 64 x 60 at x 5), and of the ticker below it.
  const Rect online = dlg.PaintState().online.rect;
  EXPECT_FALSE(online.Intersects(Rect::FromXYWH(5, 140, 64, 60)));
  EXPECT_LE(online.bottom, 156);
}

TEST_F(LobbyDlgTest, Timer1004ShowsTheAdvertisementOnce) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  platform::Window* advert = dlg.LoginDlg()->AdvertView();
  Advance(199);
  EXPECT_FALSE(advert->IsShown());
  EXPECT_TRUE(dlg.HasTimer(kTimerShowAdvert));
  Advance(1);
  EXPECT_TRUE(advert->IsShown());
  EXPECT_FALSE(dlg.HasTimer(kTimerShowAdvert));
  // Hidden again, it stays hidden: the timer does not come back.
  advert->Show(platform::ShowMode::kHide);
  Advance(1000);
  EXPECT_FALSE(advert->IsShown());
}

TEST_F(LobbyDlgTest, Timer1012AgesTheDelayedCloseList) {
  RecordingLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  EXPECT_FALSE(dlg.HasTimer(kTimerDelayedClose)) << "nothing to age yet";
  // A room left twice within one tick queues two entries; another with more ticks.
  dlg.QueueDelayedClose(7);
  dlg.QueueDelayedClose(7);
  dlg.QueueDelayedClose(8, 3);
  dlg.QueueDelayedClose(9, 0);
  Advance(499);
  EXPECT_TRUE(dlg.closedRooms.empty());
  Advance(1);  // first tick: an entry at 0 or below is closed at once
  EXPECT_EQ(dlg.closedRooms, std::vector<int>{9});
  EXPECT_EQ(dlg.DelayedCloseList(), (std::vector<std::pair<int, int>>{{7, 1}, {7, 1}, {8, 2}}));
  Advance(500);
  EXPECT_EQ(dlg.closedRooms, (std::vector<int>{9, 7, 7}));
  EXPECT_EQ(dlg.DelayedCloseList(), (std::vector<std::pair<int, int>>{{8, 1}}));
  Advance(500);
  EXPECT_EQ(dlg.closedRooms, (std::vector<int>{9, 7, 7, 8}));
  EXPECT_TRUE(dlg.DelayedCloseList().empty());
  // An empty list does not wake the lobby; the next room left starts the ticks again.
  EXPECT_FALSE(dlg.HasTimer(kTimerDelayedClose));
  dlg.QueueDelayedClose(10);
  Advance(500);
  EXPECT_EQ(dlg.closedRooms.size(), 4u);
  Advance(500);
  EXPECT_EQ(dlg.closedRooms, (std::vector<int>{9, 7, 7, 8, 10}));
  EXPECT_FALSE(dlg.HasTimer(kTimerDelayedClose));
}

TEST_F(LobbyDlgTest, EnterDoesNothingEscapeIsTheCloseButton) {
  RecordingLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  dlg.Move(Rect::FromXYWH(0, 0, 1227, 909));
  dlg.Show(platform::ShowMode::kShow);
  dlg.Activate();
  dlg.SetFocus();
  platform::Input::KeyDown(platform::kKeyEnter);
  Pump();
  EXPECT_TRUE(dlg.buttons.empty());
  EXPECT_TRUE(dlg.IsShown());
  platform::Input::KeyDown(platform::kKeyEscape);
  Pump();
  EXPECT_EQ(dlg.buttons, std::vector<int>{0});
  platform::PostMessage(dlg.Handle(), platform::kMsgClose);
  Pump();
  EXPECT_EQ(dlg.buttons, (std::vector<int>{0, 0}));
  EXPECT_TRUE(dlg.IsCreated());
}

// Before the entry places it the main window has no area, and at the start the keyboard is
// its own: Escape there asks the quit question over the login panel, where the player looks,
// not in the screen's corner.
TEST_F(LobbyDlgTest, TheQuitQuestionBeforeTheEntryStandsOverTheLoginPanel) {
  class AskingLobbyDlg : public CLobbyDlg {
   public:
    using CLobbyDlg::CLobbyDlg;

   protected:
    void EndProcess(int) override {}
  } dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  // Shown, as the application's modal run shows it, but without area yet.
  dlg.Show(platform::ShowMode::kShow);
  Pump();
  ASSERT_TRUE(dlg.LoginDlg()->IsShown());
  ASSERT_EQ(dlg.GetSize(), (platform::Size{0, 0}));
  dlg.SetFocus();
  Rect asked;
  bool seen = false;
  lobby_test::PressInModal<CQuitLobbyDlg>(
      [&](CQuitLobbyDlg& question) {
        asked = question.WindowRect();
        question.OnBtnClick(kQuitIdClose);
      },
      &seen);
  platform::Input::KeyDown(platform::kKeyEscape);
  Pump();
  ASSERT_TRUE(seen);
  const Rect panel = dlg.LoginDlg()->WindowRect();
  EXPECT_NEAR(asked.left + asked.Width() / 2, panel.left + panel.Width() / 2, 1);
  EXPECT_NEAR(asked.top + asked.Height() / 2, panel.top + panel.Height() / 2, 1);
  EXPECT_TRUE(dlg.LoginDlg()->IsShown()) << "closing the question changes nothing";
}

TEST_F(LobbyDlgTest, TheTop30PixelsDragTheWindow) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  dlg.LoginDlg()->Show(platform::ShowMode::kHide);
  struct Case {
    int y;
    bool drags;
  } cases[] = {{0, true}, {30, true}, {31, false}, {200, false}};
  for (const Case& c : cases) {
    dlg.Move(Rect::FromXYWH(10, 20, 1024, 728));
    dlg.Show(platform::ShowMode::kShow);
    platform::Point press{10 + 400, 20 + c.y};
    platform::Input::MouseMove(press);
    platform::Input::ButtonDown(platform::MouseButton::kLeft, press);
    platform::Input::MouseMove(press + platform::Point{50, 40});
    platform::Input::ButtonUp(platform::MouseButton::kLeft, press + platform::Point{50, 40});
    Pump();
    platform::Point expected = c.drags ? platform::Point{60, 60} : platform::Point{10, 20};
    EXPECT_EQ(dlg.WindowRect().TopLeft(), expected) << "y=" << c.y;
  }
}

TEST_F(LobbyDlgTest, WaitScreenIsStartedWithItsParameterAndEndedByName) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  // The real wait screen, linked into the scratch program folder.
  scratch_.Link("Splashy");
  dlg.ShowWaitScreen(true, "正在进入房间");
  Advance(kWaitScreenDelayMs);
  pid_t pid = 0;
  for (int i = 0;
       i < 12000 && !(pid = platform::FindProcessByName("Splashy.exe", scratch_.Program())); ++i) {
    usleep(5000);
  }
  ASSERT_GT(pid, 0);
  EXPECT_NE(ArgumentsOf(pid).find(std::string("0#60#正在进入房间") + '\0'), std::string::npos);
  dlg.ShowWaitScreen(false, "");
  EXPECT_TRUE(Ended(pid));
}

TEST_F(LobbyDlgTest, AWaitScreenStillRunningIsKeptAndOneIsStartedAfterItEnded) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  // A stand-in wait screen that notes each start's parameter and stays until ended.
  const path starts = path(scratch_.Program()) / "starts.txt";
  {
    std::ofstream script(path(scratch_.Program()) / "Splashy");
    script << "#!/bin/sh\necho \"$1\" >> '" << starts.string() << "'\nexec sleep 60\n";
  }
  lobby_test::fs::permissions(path(scratch_.Program()) / "Splashy",
                              lobby_test::fs::perms::owner_all);
  auto lines = [&] {
    std::vector<std::string> out;
    std::ifstream in(starts);
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  };
  auto waitForLines = [&](size_t n) {
    for (int i = 0; i < 12000 && lines().size() < n; ++i)
      usleep(5000);
    return lines().size() >= n;
  };
  // The steps of one sign-in: the first start shows, the later ones find it running.
  dlg.ShowWaitScreen(true, "A");
  Advance(kWaitScreenDelayMs);
  dlg.ShowWaitScreen(true, "B");
  dlg.ShowWaitScreen(true, "C");
  Advance(kWaitScreenDelayMs);
  ASSERT_TRUE(waitForLines(1));
  // Ending it lets the next show start a new one.
  dlg.ShowWaitScreen(false, "");
  dlg.ShowWaitScreen(true, "D");
  Advance(kWaitScreenDelayMs);
  ASSERT_TRUE(waitForLines(2));
  EXPECT_EQ(lines(), (std::vector<std::string>{"0#60#A", "0#60#D"}));
  dlg.ShowWaitScreen(false, "");
}

// A wait answered within kWaitScreenDelayMs starts no wait screen at all; a longer one
// starts it when the delay has passed, with the text of the wait's latest step.
TEST_F(LobbyDlgTest, AWaitScreenStartsOnlyOnceTheWaitHasLasted) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  scratch_.Link("Splashy");
  // Started, its executable is in place at once: the start returns after the program's exec.
  auto running = [&] { return platform::FindProcessByName("Splashy.exe", scratch_.Program()); };

  dlg.ShowWaitScreen(true, "正在加载数据，请稍候");
  Advance(kWaitScreenDelayMs - 1);
  EXPECT_EQ(running(), 0) << "started before the wait had lasted";
  dlg.ShowWaitScreen(false, "");  // the answer
  Advance(10 * kWaitScreenDelayMs);
  EXPECT_EQ(running(), 0) << "started for a wait that was over";

  dlg.ShowWaitScreen(true, "正在验证，请稍候");
  Advance(kWaitScreenDelayMs / 2);
  dlg.ShowWaitScreen(true, "正在加载数据，请稍候");  // the next step: the same wait goes on
  Advance(kWaitScreenDelayMs - kWaitScreenDelayMs / 2 - 1);
  EXPECT_EQ(running(), 0);
  Advance(1);
  const pid_t pid = running();
  ASSERT_GT(pid, 0) << "not started when the wait had lasted";
  EXPECT_NE(ArgumentsOf(pid).find(std::string("0#60#正在加载数据，请稍候") + '\0'),
            std::string::npos);
  dlg.ShowWaitScreen(false, "");
  EXPECT_TRUE(Ended(pid));
}

// A room's connect that fails ends the wait: no wait screen comes after it, and one that
// came already goes.
TEST_F(LobbyDlgTest, AFailedConnectLeavesNoWaitScreen) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  scratch_.Link("Splashy");
  auto running = [&] { return platform::FindProcessByName("Splashy.exe", scratch_.Program()); };
  for (uint32_t waited : {kWaitScreenDelayMs / 2, kWaitScreenDelayMs}) {
    SCOPED_TRACE(waited);
    dlg.ShowWaitScreen(true, "正在加载数据，请稍候");
    Advance(waited);
    const pid_t started = running();
    EXPECT_EQ(started != 0, waited >= kWaitScreenDelayMs);
    ASSERT_TRUE(platform::PostMessage(dlg.Handle(), WM_LOBBY_CONNECTFAIL, CLIENT_GAME, 101));
    Advance(10 * kWaitScreenDelayMs);
    bool gone = false;
    for (int i = 0; i < 12000 && !(gone = running() == 0); ++i)
      usleep(5000);
    EXPECT_TRUE(gone) << "a wait screen outlived the failed connect";
    for (const auto& box : dlg.MsgBoxPool())
      if (box->IsShown())
        box->OnBtnClick(kMsgIdOk);
  }
}

// The wait screen ends with the lobby that showed it, also when the lobby is killed: a
// stand-in lobby (a child of the test) shows it and is killed.
TEST_F(LobbyDlgTest, TheWaitScreenEndsWhenTheLobbyDies) {
  // A stand-in wait screen that names its process and stays until ended.
  const path named = path(scratch_.Program()) / "splashy.pid";
  {
    std::ofstream script(path(scratch_.Program()) / "Splashy");
    script << "#!/bin/sh\necho $$ > '" << named.string() << ".tmp'\nmv '" << named.string()
           << ".tmp' '" << named.string() << "'\nexec sleep 120\n";
  }
  lobby_test::fs::permissions(path(scratch_.Program()) / "Splashy",
                              lobby_test::fs::perms::owner_all);
  const pid_t lobby = fork();
  ASSERT_GE(lobby, 0);
  if (lobby == 0) {
    CLobbyDlg dlg(scratch_.Program());
    dlg.ShowWaitScreen(true, "正在验证，请稍候");
    for (;;)
      pause();
  }
  // The stand-in lobby goes however the test ends.
  struct Ender {
    pid_t pid;
    ~Ender() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } ender{lobby};
  pid_t waitScreen = 0;
  for (int i = 0; i < 12000 && waitScreen == 0; ++i) {
    std::ifstream(named) >> waitScreen;
    if (waitScreen == 0)
      usleep(5000);
  }
  ASSERT_GT(waitScreen, 0);
  const int waitScreenFd = int(syscall(SYS_pidfd_open, waitScreen, 0));
  ASSERT_GE(waitScreenFd, 0);
  pollfd ended{waitScreenFd, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, 0), 0) << "it runs while its lobby does";

  kill(lobby, SIGKILL);
  const int rc = poll(&ended, 1, 60000);
  close(waitScreenFd);
  EXPECT_EQ(rc, 1) << "the wait screen outlived its lobby";
  if (rc != 1)
    kill(waitScreen, SIGKILL);
}

TEST_F(LobbyDlgTest, LevelIconFollowsTheOnlineTime) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  struct Case {
    int minutes;
    const char* file;
  } cases[] = {{0, "1.png"}, {7199, "1.png"}, {7200, "2.png"}, {130000 * 60, "12.png"}};
  for (const Case& c : cases) {
    dlg.SetOnlineMinutes(c.minutes);
    dlg.UpdateLevelIcon();
    Utility::PicturePtr expected =
        Utility::LoadImageFile(scratch_.Program() + "resource/lobby/lv/" + c.file);
    ASSERT_TRUE(expected);
    ASSERT_NE(dlg.LevelIcon(), nullptr) << c.minutes;
    EXPECT_EQ(dlg.LevelIcon()->surface.GetSize(), expected->surface.GetSize());
    EXPECT_TRUE(std::equal(expected->surface.Pixels(),
                           expected->surface.Pixels() + expected->Width() * expected->Height(),
                           dlg.LevelIcon()->surface.Pixels()))
        << c.minutes;
  }
}

// Whether the main window's level icon is the picture of `file` in lobby/lv/.
::testing::AssertionResult LevelIconIs(const CLobbyDlg& dlg, const std::string& folder,
                                       const char* file) {
  Utility::PicturePtr expected = Utility::LoadImageFile(folder + "resource/lobby/lv/" + file);
  if (!expected)
    return ::testing::AssertionFailure() << "no " << file;
  const Utility::Picture* icon = dlg.LevelIcon();
  if (!icon)
    return ::testing::AssertionFailure() << "no level icon";
  if (icon->surface.GetSize() != expected->surface.GetSize() ||
      !std::equal(expected->surface.Pixels(),
                  expected->surface.Pixels() + expected->Width() * expected->Height(),
                  icon->surface.Pixels()))
    return ::testing::AssertionFailure() << "another picture than " << file;
  return ::testing::AssertionSuccess();
}

TEST_F(LobbyDlgTest, OnlineTimeMessageAndTimer1003MoveTheLevelIcon) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  // MSGONLINETIME {0, 7200, ...}: 120 hours, level 2.
  DeliverInts(dlg, 55, {0, 7200, 0, 0});
  EXPECT_EQ(dlg.OnlineMinutes(), 7200);
  EXPECT_TRUE(LevelIconIs(dlg, scratch_.Program(), "2.png"));
  // A first value other than 0 changes nothing.
  DeliverInts(dlg, 55, {1, 0, 0, 0});
  EXPECT_EQ(dlg.OnlineMinutes(), 7200);
  EXPECT_TRUE(LevelIconIs(dlg, scratch_.Program(), "2.png"));

  // One tick of the one-minute timer adds 60 and picks the icon again.
  DeliverInts(dlg, 55, {0, 7140, 0, 0});
  EXPECT_TRUE(LevelIconIs(dlg, scratch_.Program(), "1.png"));
  dlg.Move(Rect::FromXYWH(0, 0, 1227, 909));
  dlg.LoginDlg()->Show(platform::ShowMode::kHide);
  dlg.Show(platform::ShowMode::kShow);
  Pump();
  const platform::Surface before = dlg.GetSurface();
  dlg.SetTimer(kTimerSession1003, 60000);
  Advance(59999);
  EXPECT_EQ(dlg.OnlineMinutes(), 7140);
  Advance(1);
  EXPECT_EQ(dlg.OnlineMinutes(), 7200);
  EXPECT_TRUE(LevelIconIs(dlg, scratch_.Program(), "2.png"));
  // The badge was drawn again with the new picture.
  const Rect badge =
      Rect::FromXYWH(kLevelAt.x, kLevelAt.y, dlg.LevelIcon()->Width(), dlg.LevelIcon()->Height());
  int changed = 0;
  for (int y = badge.top; y < badge.bottom; ++y)
    for (int x = badge.left; x < badge.right; ++x)
      changed += before.PixelAt(x, y) != dlg.GetSurface().PixelAt(x, y);
  EXPECT_GT(changed, 0);
  Advance(60000);
  EXPECT_EQ(dlg.OnlineMinutes(), 7260);
  EXPECT_TRUE(dlg.HasTimer(kTimerSession1003));
}

// The player's values bring the level badge with them: it stands from the lobby's entry, not
// only from the first tick of the one-minute timer.
TEST_F(LobbyDlgTest, TheValuesShowTheLevelIcon) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  ASSERT_EQ(dlg.LevelIcon(), nullptr) << "nothing is known of the player yet";
  // MSGPLAYERVALUE of the own player (area and user 0 until a login): nine values.
  DeliverInts(dlg, 22, {0, 0, 10, 43, 30003, 50505, 0, 0, 0, 61, 0});
  EXPECT_TRUE(LevelIconIs(dlg, scratch_.Program(), "1.png"));
}

TEST_F(LobbyDlgTest, RefreshAndGiftBagTimersFireOnce) {
  CLobbyDlg dlg(scratch_.Program());
  // Until config.ini gives its own, a refresh button stays disabled for 30 s.
  EXPECT_EQ(dlg.SignIn().RefreshSpacing(), 30000);
  ASSERT_TRUE(dlg.CreateDialog());
  dlg.SetTimer(kTimerRefresh, 3000);
  dlg.SetTimer(kTimerGiftBag, 500);
  Advance(499);
  EXPECT_TRUE(dlg.HasTimer(kTimerGiftBag));
  Advance(1);
  EXPECT_FALSE(dlg.HasTimer(kTimerGiftBag));
  EXPECT_TRUE(dlg.HasTimer(kTimerRefresh));
  Advance(2500);
  EXPECT_FALSE(dlg.HasTimer(kTimerRefresh));
}

TEST_F(LobbyDlgTest, ShopLinkCarriesAccountAndTimedToken) {
  std::ofstream(scratch_.Program() + "config.ini")
      << "[main]\r\nshoplink=http://shop.example/mall\r\n";
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  const std::string hash = "E10ADC3949BA59ABBE56E057F20F883E";
  dlg.SetSessionAccount("player01", hash);
  auto link = [&](const char* time) {
    return "http://shop.example/mall?username=player01&token=" +
           lobby_test::PythonMd5Upper(hash + "@" + time).substr(0, 20);
  };
  // The test clock reads 1700000000000; before any time sync the offset is 0.
  EXPECT_EQ(dlg.GetShopLink(), link("17000000"));
  // The server's time sync (MSGSYSSYNC, server seconds) moves the token's clock: the
  // server is 123 s ahead, 1700000123000 is cut to 17000001.
  DeliverInts(dlg, 14, {1700000123});
  EXPECT_EQ(dlg.GetShopLink(), link("17000001"));
  // A server behind the local clock gives a negative offset.
  DeliverInts(dlg, 14, {1699999000});
  EXPECT_EQ(dlg.GetShopLink(), link("16999990"));
}

TEST_F(LobbyDlgTest, ThisSystemCountsAsCurrent) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  EXPECT_FALSE(dlg.CheckOldWindows());
  EXPECT_FALSE(dlg.OldWindows());
}

TEST_F(LobbyDlgTest, AControlsOwnFailureIsShownInThePooledBox) {
  {
    CLobbyDlg dlg(scratch_.Program());
    ASSERT_TRUE(dlg.CreateDialog());
    ASSERT_EQ(dlg.MsgBoxPool().size(), 1u);
    controls::ShowNotice("编辑框底图加载失败，请重新下载游戏客户端再试");
    EXPECT_TRUE(dlg.MsgBoxPool()[0]->IsShown());
    EXPECT_EQ(dlg.MsgBoxPool()[0]->Request().kind, 3);
    dlg.MsgBoxPool()[0]->OnBtnClick(1002);
    dlg.Destroy();
  }
  // With the main window gone, a notice goes nowhere near its freed boxes.
  controls::ShowNotice("编辑框底图加载失败，请重新下载游戏客户端再试");
}

TEST_F(LobbyDlgTest, EveryServerMessageOfTheLobbyHasItsHandlerOnceTheWindowIsMade) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  std::vector<int32_t> expected(std::begin(dispatchtest::RecordingRouter::kAllIds),
                                std::end(dispatchtest::RecordingRouter::kAllIds));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dlg.Core().router.Ids(), expected);
}

// The lobby server's day's-first-login message with `flag`, as the network hands it over.
void SendDayFirstLogin(CLobbyDlg& dlg, uint8_t flag) {
  MsgLsDayFirstLogin m;
  m.flag = flag;
  m.value = 9;
  const std::vector<uint8_t> body = testing_records::Encode(m);
  NetMsgHeader header;
  header.id = MSGLSDAYFIRSTLOGIN;
  header.len = int32_t(body.size());
  header.kind = CLIENT_LOBBY;
  platform::SendMessage(dlg.Handle(), WM_LOBBY_NETMSG, reinterpret_cast<platform::WParam>(&header),
                        reinterpret_cast<platform::LParam>(body.data()));
}

TEST_F(LobbyDlgTest, DayFirstLoginStartsTheGiftTimerOnlyWithItsFlag) {
  for (uint8_t flag : {0, 1, 200}) {
    SCOPED_TRACE(int(flag));
    CLobbyDlg dlg(scratch_.Program());
    ASSERT_TRUE(dlg.CreateDialog());
    SendDayFirstLogin(dlg, flag);
    EXPECT_EQ(dlg.HasTimer(kTimerGiftBag), flag != 0);
  }
}

// The day's gift waits while a notice shows; a dropped link shows its notice over the login
// panel, and the gift of the gone session must not follow once that notice is closed.
TEST_F(LobbyDlgTest, ADroppedLinkEndsTheDaysGiftThatWaitsForANotice) {
  CLobbyDlg dlg(scratch_.Program());
  ASSERT_TRUE(dlg.CreateDialog());
  SendDayFirstLogin(dlg, 1);
  ASSERT_TRUE(dlg.HasTimer(kTimerGiftBag));
  dlg.LoginDlg()->Show(platform::ShowMode::kHide);
  ASSERT_TRUE(platform::PostMessage(dlg.Handle(), WM_LOBBY_CONNECTFAIL, CLIENT_LOBBY, 3));
  Pump();
  ASSERT_TRUE(dlg.LoginDlg()->IsShown());
  EXPECT_FALSE(dlg.HasTimer(kTimerGiftBag)) << "the gift bag would pop up after the notice";
  dlg.Destroy();
}

// A main window that records the boxes it shows.
class BoxRecordingLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  std::vector<std::string> boxes;
  void ShowNotice(const Notice& n) override { boxes.push_back(n.text); }
};

TEST_F(LobbyDlgTest, AFailedConnectIsToldAndTheLoginPanelComesBackForAuthAndLobby) {
  for (int kind : {int(CLIENT_AUTH), int(CLIENT_LOBBY), int(CLIENT_GAME), int(CLIENT_SIGNUP),
                   int(CONNECT_MATCHROOM)}) {
    SCOPED_TRACE(kind);
    BoxRecordingLobbyDlg dlg(scratch_.Program());
    ASSERT_TRUE(dlg.CreateDialog());
    dlg.LoginDlg()->Show(platform::ShowMode::kHide);
    ASSERT_TRUE(platform::PostMessage(dlg.Handle(), WM_LOBBY_CONNECTFAIL, kind, 3));
    Pump();
    EXPECT_EQ(dlg.boxes, (std::vector<std::string>{kNetworkFailureText}));
    const bool backToLogin = kind == CLIENT_AUTH || kind == CLIENT_LOBBY;
    EXPECT_EQ(dlg.LoginDlg()->IsShown(), backToLogin);
  }
}

}  // namespace
}  // namespace lobby
