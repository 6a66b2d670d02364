// The sample game program (games/exesample) against the running lobby's own windows: the
// player signs in on the test centre and enters the room 201 its server information names,
// the program is started with the launch the room window builds, and everything it says goes
// through the real routes: its hello to the room window answered with the account and
// password hash, its registration and game data to the main window, the game data to the
// room's game server as the game-data request, and the server's answer relayed back to it.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/game_program_port.h"
#include "lobby/play/room_road.h"
#include "lobby/play/room_wnd_host.h"
#include "lobby/play/store_records.h"
#include "lobby/room/game_program_start.h"
#include "lobby/room/room_exe_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ipc/copy_data.h"
#include "platform/ui/input.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/linked_games.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/quiet_lobby_dlg.h"
#include "tests/lobby/room/sample_program.h"
#include "tests/lobby/signin_centre.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

constexpr int32_t kProgramRoom = 201;

using lobby_test::QuietLobbyDlg;

class ExeLobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1600, 1200}, platform::Rect{0, 0, 1600, 1160});
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    ASSERT_TRUE(centre_.Start());
    // The socket path lives in the scratch folder: the test's name is kept short for it.
    ASSERT_TRUE(platform::ipc::StartCopyDataListener());
    lobby_test::LinkGames(scratch_);
    std::ofstream(scratch_.Program() + "config.ini")
        << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nlinknum=1\nlink0="
        << centre_.WebBase() << "/weblogin?t=\n";
    Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });

    dlg_ = std::make_unique<QuietLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
    me_ = std::to_string(dlg_->Session().userId);
    ASSERT_NE(dlg_->RoomWnd(), nullptr);
  }
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    platform::ipc::StopCopyDataListener();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
  }
  // The program's command line as the room window builds it for the class.
  std::vector<std::string> ProgramArgs() {
    const GameInfo game = dlg_->Core().store.GetGameInfo(2);
    const auto launch =
        game::BuildGameProgramLaunch(dlg_->ProgramFolder(), game.gamekey, game.srvinfo,
                                     dlg_->RoomWnd()->Handle(), dlg_->Handle());
    if (!launch)
      return {};
    std::vector<std::string> argv{launch->program};
    argv.insert(argv.end(), launch->args.begin(), launch->args.end());
    return argv;
  }

  signintest::GameCentre centre_;
  lobby_test::ScratchFolder scratch_;
  std::unique_ptr<QuietLobbyDlg> dlg_;
  std::string me_;
};

TEST_F(ExeLobbyTest, ProgramRoutes) {
  // The class lists no rooms: the room's link goes to the server its information names.
  dlg_->RoomRoad().QueueGameConnect("127.0.0.1", centre_.Port("game"), kProgramRoom);
  EXPECT_EQ(centretest::AwaitLine(centre_, "GAMEENTER " + me_ + " "),
            "GAMEENTER " + me_ + " 201 0");

  const std::vector<std::string> argv = ProgramArgs();
  ASSERT_FALSE(argv.empty());
  ASSERT_NE(dlg_->RoomWnd()->ExeChannel(), nullptr);
  game::SampleProgram sample;
  ASSERT_TRUE(sample.Start(argv));
  // Started here as the room window starts it: the lobby knows the process.
  dlg_->Core().store.NoteStartedGameProgram(sample.Pid(), "exesample");
  dlg_->RoomWnd()->ExeChannel()->ExpectProgram(uint32_t(sample.Pid()));
  const std::string ready = sample.WaitFor("READY ");
  ASSERT_FALSE(ready.empty());
  const platform::WindowHandle program = std::stoull(ready.substr(6));

  // The room window answers the hello with the signed-in player's account and hash (which
  // the program never prints).
  EXPECT_EQ(sample.WaitFor("HELLO "), "HELLO " + dlg_->Session().account);
  sample.Command("check-hash " + dlg_->Session().passwordHash);
  EXPECT_EQ(sample.WaitFor("HASH "), "HASH SAME");
  ASSERT_NE(dlg_->RoomWnd()->ExeChannel(), nullptr);
  EXPECT_EQ(dlg_->RoomWnd()->ExeChannel()->Partner(), program);
  // The main window keeps the program for its room.
  ASSERT_TRUE(PumpUntil([&] { return dlg_->GamePrograms().Program(kProgramRoom) == program; }));

  // "PLAY" before any round: the game server answers "IDLE" through the room's link, and the
  // main window relays it to the program.
  sample.Command("move PLAY");
  EXPECT_EQ(centretest::AwaitLine(centre_, "GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " IDLE");
  EXPECT_EQ(sample.WaitFor("GAMEMSG "), "GAMEMSG 201 4 49444c45");

  // The room list's back button: the room window goes back to the game classes and
  // detaches the program, which ends.
  dlg_->RoomRoad().PressRoomListBack();
  EXPECT_EQ(sample.WaitFor("DETACH"), "DETACH");
  EXPECT_TRUE(sample.Ended()) << "a detached program ends";
}

// The lobby's quit detaches the program of its room, which ends with it.
TEST_F(ExeLobbyTest, TheLobbysQuitEndsItsProgram) {
  const std::vector<std::string> argv = ProgramArgs();
  ASSERT_FALSE(argv.empty());
  game::SampleProgram sample;
  ASSERT_TRUE(sample.Start(argv));
  dlg_->Core().store.NoteStartedGameProgram(sample.Pid(), "exesample");
  dlg_->RoomWnd()->ExeChannel()->ExpectProgram(uint32_t(sample.Pid()));
  ASSERT_FALSE(sample.WaitFor("HELLO ").empty());
  ASSERT_NE(dlg_->RoomWnd()->ExeChannel()->Partner(), platform::kNoWindow);
  platform::PostMessage(dlg_->Handle(), WM_LOBBY_QUIT, 0, 0);
  EXPECT_EQ(sample.WaitFor("DETACH"), "DETACH");
  EXPECT_TRUE(sample.Ended());
}

// (The name is short: the socket path lives in the scratch folder named after it.)
// The room window's own start of the class's program: the program it started is answered
// and becomes its partner; a hello from any other process (this one's window here) is not
// answered and takes nothing over; its panel shows while it runs; detached, the program
// ends and the panel goes.
TEST_F(ExeLobbyTest, OwnProgramOnly) {
  dlg_->RoomRoad().QueueGameConnect("127.0.0.1", centre_.Port("game"), kProgramRoom);
  EXPECT_EQ(centretest::AwaitLine(centre_, "GAMEENTER " + me_ + " "),
            "GAMEENTER " + me_ + " 201 0");
  const RoomClass game = RoomClassOf(dlg_->Core().store.GetGameInfo(2));
  ASSERT_EQ(game.type, kSeparateProgramClass);
  game::ExeGameChannel* channel = dlg_->RoomWnd()->ExeChannel();
  ASSERT_NE(channel, nullptr);
  dlg_->RoomWnd()->EnterGame(0, RoomRecord{}, game);
  ASSERT_TRUE(PumpUntil([&] { return channel->Partner() != platform::kNoWindow; }));
  const platform::WindowHandle program = channel->Partner();
  const pid_t pid = pid_t(platform::ProcessOfHandle(program));
  const std::filesystem::path folder = scratch_.Program() + "games/exesample/";
  EXPECT_EQ(std::filesystem::path(platform::ProcessExecutable(pid)),
            std::filesystem::canonical(folder / "exesample"));
  // What it logs stays in the test's own program folder, out of the build's.
  ASSERT_TRUE(std::filesystem::is_directory(folder / "log"));
  const std::filesystem::path log = std::filesystem::canonical(folder / "log");
  const std::filesystem::path root = std::filesystem::canonical(scratch_.Root());
  EXPECT_EQ(log.lexically_relative(root).begin()->string(), "prog") << log;
  ASSERT_TRUE(PumpUntil([&] { return dlg_->GamePrograms().Program(kProgramRoom) == program; }));
  // While it runs its panel covers the room window with the class's activity page, and the
  // player counts as in a game.
  CRoomExeWnd* panel = dlg_->RoomWnd()->ProgramPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->PageAddress(), game.activelink);
  EXPECT_TRUE(dlg_->RoomRoad().IsInGame());

  class Intruder : public platform::Window {
  } intruder;
  platform::Window::CreateParams params;
  params.className = "Intruder";
  ASSERT_TRUE(intruder.Create(params));
  EXPECT_EQ(platform::ipc::SendCopyData(dlg_->RoomWnd()->Handle(), intruder.Handle(),
                                        game::EXEGAME_COPYDATA_TAG,
                                        game::BuildExeHello(uint32_t(std::time(nullptr)))),
            platform::ipc::CopyDataStatus::kDelivered);
  EXPECT_EQ(channel->Partner(), program) << "another process took the program's place";

  const int programFd = int(syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(programFd, 0);
  channel->Detach();
  bool ended = false;
  ASSERT_TRUE(PumpUntil([&] {
    pollfd p{programFd, POLLIN, 0};
    ended = poll(&p, 1, 0) == 1;
    return ended;
  })) << "a detached program ends";
  EXPECT_FALSE(panel->IsShown()) << "the panel goes with the program";
  EXPECT_FALSE(dlg_->RoomRoad().IsInGame());
  close(programFd);
}

// (Short name: the socket path lives in the scratch folder named after it.)
// Leaving the room of a game program: the program registered for its room with the main
// window asks to leave it (its control operation 5). The classes that run as programs list
// no rooms, so the store holds no record of the program's room and it reads as a match in no
// state: the main window leaves it as a match room, which tells the program that its room's
// game is closed (operation 5); the program ends and is forgotten.
TEST_F(ExeLobbyTest, LeaveOp5) {
  ASSERT_FALSE(dlg_->Core().store.HasRoomInfo(kProgramRoom));
  const std::vector<std::string> argv = ProgramArgs();
  ASSERT_FALSE(argv.empty());
  game::SampleProgram sample;
  ASSERT_TRUE(sample.Start(argv));
  dlg_->Core().store.NoteStartedGameProgram(sample.Pid(), "exesample");
  dlg_->RoomWnd()->ExeChannel()->ExpectProgram(uint32_t(sample.Pid()));
  const std::string ready = sample.WaitFor("READY ");
  ASSERT_FALSE(ready.empty());
  const platform::WindowHandle program = std::stoull(ready.substr(6));
  ASSERT_EQ(sample.WaitFor("HELLO "), "HELLO " + dlg_->Session().account);
  ASSERT_TRUE(PumpUntil([&] { return dlg_->GamePrograms().Program(kProgramRoom) == program; }));

  sample.Command("ctrl 5");
  // The program hears operation 5 for its room and ends.
  EXPECT_EQ(sample.WaitFor("OPER "), "OPER 201 5");
  EXPECT_TRUE(sample.Ended()) << "a program whose room's game is closed ends";
  EXPECT_EQ(dlg_->GamePrograms().Program(kProgramRoom), platform::kNoWindow);
  EXPECT_EQ(dlg_->Core().store.FindGameProgram(kProgramRoom), nullptr);
  EXPECT_EQ(dlg_->Core().store.FindGameDlg(kProgramRoom), nullptr);
}

// (Short name: the socket path lives in the scratch folder named after it.)
// The quit's end of the game programs: the program the room window started for the class,
// registered for its room, is ended; a program the lobby did not start (a copy of the sample
// outside the games folder) cannot register for a room and is left running.
TEST_F(ExeLobbyTest, KillOwnOnly) {
  const std::string outsideFolder = (scratch_.Root() / "elsewhere").string() + "/";
  std::filesystem::create_directories(outsideFolder);
  std::filesystem::copy_file(lobby_test::BinFolder() / "games/exesample/exesample",
                             outsideFolder + "exesample");
  auto outsideLaunch =
      game::BuildGameProgramLaunch(dlg_->ProgramFolder(), "exesample", "127.0.0.1:1:202",
                                   dlg_->RoomWnd()->Handle(), dlg_->Handle());
  ASSERT_TRUE(outsideLaunch);
  std::vector<std::string> argv{outsideFolder + "exesample"};
  argv.insert(argv.end(), outsideLaunch->args.begin(), outsideLaunch->args.end());
  game::SampleProgram outside;
  ASSERT_TRUE(outside.Start(argv));
  const std::string ready = outside.WaitFor("READY ");
  ASSERT_FALSE(ready.empty());
  const platform::WindowHandle outsideWindow = std::stoull(ready.substr(6));
  outside.Command("ctrl 0");
  ASSERT_EQ(outside.WaitFor("DONE "), "DONE ctrl");

  const RoomClass game = RoomClassOf(dlg_->Core().store.GetGameInfo(2));
  game::ExeGameChannel* channel = dlg_->RoomWnd()->ExeChannel();
  ASSERT_NE(channel, nullptr);
  dlg_->RoomWnd()->EnterGame(0, RoomRecord{}, game);
  ASSERT_TRUE(PumpUntil([&] { return channel->Partner() != platform::kNoWindow; }));
  const platform::WindowHandle program = channel->Partner();
  ASSERT_TRUE(PumpUntil([&] { return dlg_->GamePrograms().Program(kProgramRoom) == program; }));
  // The outside program's registration came first and was refused: the lobby did not start it.
  EXPECT_NE(dlg_->GamePrograms().Program(202), outsideWindow);
  EXPECT_EQ(dlg_->GamePrograms().Program(202), platform::kNoWindow);
  const int programFd = int(syscall(SYS_pidfd_open, pid_t(platform::ProcessOfHandle(program)), 0));
  ASSERT_GE(programFd, 0);

  dlg_->Core().store.KillGamePrograms();
  bool ended = false;
  EXPECT_TRUE(PumpUntil([&] {
    pollfd p{programFd, POLLIN, 0};
    ended = poll(&p, 1, 0) == 1;
    return ended;
  })) << "the lobby's own program ends";
  close(programFd);
  outside.Command("check-hash x");
  EXPECT_EQ(outside.WaitFor("HASH "), "HASH DIFFERENT") << "the outside program still answers";
}

}  // namespace
}  // namespace lobby
