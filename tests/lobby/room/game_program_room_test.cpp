// The sample game program (games/exesample) in its room on the test centre's game server,
// over real links: the lobby has entered the room 201 that the program's server information
// names, the room window starts the program with its launch, the program introduces itself
// and gets the player's account and password hash, registers for its room with the main
// window, hears of the player's gold, and its game message reaches the game server through
// the main window's relay and the server's answer comes back to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lobby/room/game_messages.h"
#include "lobby/room/game_program_bridge.h"
#include "lobby/room/game_program_start.h"
#include "platform/process.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/linked_games.h"
#include "tests/lobby/room/sample_program.h"

namespace lobby::game {
namespace {

using lobby_test::PumpUntil;

constexpr int32_t kProgramRoom = 201;

// The main window's side: the room's game link, the game-programs map filled by the
// programs' control messages, and the relay of game data both ways.
class ProgramLobby : public centretest::CentreLink, public GameProgramLobbyPort {
 public:
  bool entered = false;
  std::map<int32_t, platform::WindowHandle> programs;
  std::vector<GameMsgRoute> routes;  // of the game server's game messages

  // GameProgramLobbyPort
  void HideWaitScreen() override {}
  void RegisterGameProgram(int32_t roomId, platform::WindowHandle program) override {
    programs[roomId] = program;
  }
  void RequestGameLoaded(int32_t) override {}
  void RequestTableOper(int32_t) override {}
  void RequestSitDown(int32_t, int32_t, int32_t) override {}
  void PostRoomState(int32_t, int32_t) override {}
  void RoomTypeAndState(int32_t, int32_t*, int32_t*) override {}
  void RequestExeOperMsg(int32_t, int32_t) override {}

 protected:
  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<uint8_t> data) override {
    if (tag == kExeOperTag) {
      if (const auto ctrl = ReadGameProgramCtrl(data))
        OnGameProgramCtrl(*this, sender, *ctrl);
    } else if (tag == kExeGameTag) {
      const auto game = ReadExeGameData(data);
      if (game && Game(game->roomId)) {
        auto m = std::make_unique<MsgGameMsg>();
        m->roomId = game->roomId;
        m->length = int32_t(game->data.size());
        std::memcpy(m->data, game->data.data(), game->data.size());
        SendMsgGameMsg(*Game(game->roomId), *m);
      }
    }
    return 1;
  }
  void OnServerMessage(const NetMsgHeader& h, const char* body) override {
    if (h.id == MSGRESULT) {
      Read<MsgResult>(body, h.len, [&](const MsgResult& m) {
        entered |= m.request == MSGGSCLIENTENTER && m.code == 0;
      });
    } else if (h.id == MSGGAMEMSG) {
      Read<MsgGameMsg>(body, h.len, [&](const MsgGameMsg& m) {
        auto it = programs.find(h.roomId);
        routes.push_back(
            RelayGameMsgToProgram(it == programs.end() ? platform::kNoWindow : it->second, Handle(),
                                  h.roomId, m)
                ? GameMsgRoute::kProgram
                : GameMsgRoute::kNobody);
      });
    }
  }
};

class GameProgramRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program runs from a program folder of the test's own, where its log goes.
    lobby_test::LinkGames(scratch_);
    ASSERT_TRUE(centre_.Start());
    ASSERT_TRUE(lobby_.session.Open(centre_, "player1"));
    ASSERT_TRUE(lobby_.Start("ProgramLobby"));
    ASSERT_TRUE(platform::ipc::StartCopyDataListener());
    platform::Window::CreateParams params;
    params.className = "RoomWnd";
    ASSERT_TRUE(room_.Create(params));
    room_.account = lobby_.session.account;
    room_.hash = lobby_.session.digest;
    lobby_.Connect("127.0.0.1", centre_.Port("game"), kProgramRoom);
    ASSERT_TRUE(PumpUntil([&] { return lobby_.entered; }));
    me_ = std::to_string(lobby_.session.userId);
  }
  void TearDown() override {
    lobby_.Stop();
    platform::ipc::StopCopyDataListener();
  }
  // The class's launch as the room window builds it from the game list's server
  // information "host:port:room".
  GameProgramLaunch Launch() {
    const std::string srvinfo =
        "127.0.0.1:" + std::to_string(centre_.Port("game")) + ":" + std::to_string(kProgramRoom);
    return *BuildGameProgramLaunch(scratch_.Program(), "exesample", srvinfo, room_.Handle(),
                                   lobby_.Handle());
  }

  lobby_test::ScratchFolder scratch_;  // made first, gone last
  signintest::GameCentre centre_;
  ProgramLobby lobby_;
  RoomWindow room_;
  std::string me_;
};

TEST_F(GameProgramRoomTest, TheProgramGetsItsCredentialsGoldAndTheGameServersAnswer) {
  const GameProgramLaunch launch = Launch();
  std::vector<std::string> argv{launch.program};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  SampleProgram sample;
  ASSERT_TRUE(sample.Start(argv));
  room_.channel.ExpectProgram(uint32_t(sample.Pid()));
  const std::string ready = sample.WaitFor("READY ");
  ASSERT_FALSE(ready.empty());
  const platform::WindowHandle program = std::stoull(ready.substr(6));

  EXPECT_EQ(sample.WaitFor("HELLO "), "HELLO " + lobby_.session.account);
  sample.Command("check-hash " + lobby_.session.digest);
  EXPECT_EQ(sample.WaitFor("HASH "), "HASH SAME");
  EXPECT_EQ(room_.channel.Partner(), program);
  ASSERT_TRUE(PumpUntil([&] { return lobby_.programs.count(kProgramRoom) == 1; }));
  EXPECT_EQ(lobby_.programs[kProgramRoom], program);

  room_.channel.SendGold(4321);
  EXPECT_EQ(sample.WaitFor("GOLD "), "GOLD 4321");

  // "PLAY" before any round: the game server answers "IDLE", relayed to the program.
  sample.Command("move PLAY");
  EXPECT_EQ(centretest::AwaitLine(centre_, "GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " IDLE");
  EXPECT_EQ(sample.WaitFor("GAMEMSG "), "GAMEMSG 201 4 49444c45");
  EXPECT_EQ(lobby_.routes, std::vector<GameMsgRoute>{GameMsgRoute::kProgram});

  room_.channel.Detach();
  EXPECT_EQ(sample.WaitFor("DETACH"), "DETACH");
  EXPECT_TRUE(sample.Ended()) << "a detached program ends";
}

// The room window's own start: the program runs as a process of its own, introduces itself
// and registers; detached, it ends.
TEST_F(GameProgramRoomTest, TheStartedProgramIntroducesItselfAndEndsWhenDetached) {
  const pid_t pid = StartGameProgram(Launch());
  ASSERT_GT(pid, 0);
  room_.channel.ExpectProgram(uint32_t(pid));
  ASSERT_TRUE(PumpUntil([&] { return lobby_.programs.count(kProgramRoom) == 1; }));
  EXPECT_EQ(room_.channel.Partner(), lobby_.programs[kProgramRoom]);
  EXPECT_EQ(platform::ProcessExecutable(pid), Launch().program);
  room_.channel.Detach();
  EXPECT_TRUE(PumpUntil([&] { return platform::ProcessExecutable(pid).empty(); }))
      << "a detached program ends";
  EXPECT_TRUE(std::filesystem::is_directory(scratch_.Program() + "games/exesample/log"))
      << "the program's log is in the test's own folder";
  if (!platform::ProcessExecutable(pid).empty())
    kill(pid, SIGTERM);
}

}  // namespace
}  // namespace lobby::game
