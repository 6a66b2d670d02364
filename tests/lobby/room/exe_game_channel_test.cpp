// The game-program channel: the records byte for byte, the channel's checks, and a round
// trip with the sample game program running as a real process.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "games/sdk/exe_game_msg.h"
#include "lobby/room/game_exe_channel.h"
#include "lobby/room/game_program_bridge.h"
#include "lobby/room/game_program_start.h"
#include "platform/ipc/copy_data.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/room/sample_program.h"
#include "utility/crypto/data_scrambler.h"

namespace lobby::game {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

TEST(ExeGameMsgTest, RecordsAreLaidOutByteForByteAndTravelScrambledWhole) {
  // 6003 {6003, 0x01020304, gold -2, 0}
  const auto gold = BuildExeGold(0x01020304, -2);
  EXPECT_EQ(Unscrambled(gold),
            Bytes({0x73, 0x17, 0, 0, 0x04, 0x03, 0x02, 0x01, 0xfe, 0xff, 0xff, 0xff, 0, 0, 0, 0}));
  std::vector<uint8_t> plain = Unscrambled(gold);
  ScrambleData(plain.data(), int(plain.size()));
  EXPECT_EQ(plain, gold);
  EXPECT_NE(Unscrambled(gold), gold);
  EXPECT_EQ(Unscrambled(BuildExeDetach(7)), Bytes({0x72, 0x17, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
  // The hello reply: account at 8 (32 bytes), hash at 40 (64 bytes), zero-filled; an
  // account too long for its field keeps its terminating zero.
  const std::string hash = "0123456789ABCDEF0123456789ABCDEF";
  std::vector<uint8_t> reply = Unscrambled(BuildExeHelloReply(9, "player1", hash));
  ASSERT_EQ(reply.size(), 104u);
  std::vector<uint8_t> expected(104, 0);
  std::memcpy(expected.data(), "\x71\x17\0\0\x09\0\0\0", 8);
  std::memcpy(expected.data() + 8, "player1", 7);
  std::memcpy(expected.data() + 40, hash.data(), 32);
  EXPECT_EQ(reply, expected);
  reply = Unscrambled(BuildExeHelloReply(9, std::string(40, 'a'), hash));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data()) + 8), std::string(31, 'a'));
  // The program's records.
  EXPECT_EQ(Unscrambled(BuildExeSetGold(1, 1, 500)),
            Bytes({0x42, 0x1f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xf4, 0x01, 0, 0}));
  EXPECT_EQ(Unscrambled(BuildExeRefresh(1, 6)), Bytes({0x43, 0x1f, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0}));
  EXPECT_EQ(Unscrambled(BuildExeOver(1)), Bytes({0x44, 0x1f, 0, 0, 1, 0, 0, 0}));
  const auto hello = Unscrambled(BuildExeHello(1));
  ASSERT_EQ(hello.size(), 30u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(hello.data()) + 8), kExeGameHelloMarker);
}

TEST(ExeGameMsgTest, FreshnessIsAnUnsignedDifferenceOfAtMost29Seconds) {
  struct Case {
    uint32_t time, now;
    bool fresh;
  };
  const Case cases[] = {{100, 100, true},  {100, 129, true},       {100, 130, false},
                        {101, 100, false}, {0xFFFFFFF0u, 5, true}, {5, 0xFFFFFFF0u, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsFreshExeGameRecord(c.time, c.now), c.fresh) << c.time << " " << c.now;
}

TEST(ExeGameMsgTest, TheRefreshMaskFollowsTheFlags) {
  const int pairs[][2] = {{0, 2}, {2, 3}, {4, 10}, {8, 18}, {14, 27}, {1, 2}};
  for (const auto& p : pairs)
    EXPECT_EQ(ExeRefreshMask(p[0]), p[1]) << p[0];
}

// A window handle of process `pid` (the platform vouches for the process of a sender).
constexpr platform::WindowHandle WindowOf(uint32_t pid, uint32_t window) {
  return (platform::WindowHandle(pid) << 32) | window;
}

class ExeGameChannelTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kProgram = 4100;  // the process the room started
  static constexpr platform::WindowHandle kWindow = WindowOf(kProgram, 11);
  uint32_t now_ = 1000000;
  FakeExeHost host_;
  ExeGameChannel channel_{host_, [this] { return now_; }};

  void SetUp() override { channel_.ExpectProgram(kProgram); }
  void Deliver(platform::WindowHandle from, const std::vector<uint8_t>& record,
               uint64_t tag = EXEGAME_COPYDATA_TAG) {
    EXPECT_EQ(channel_.OnCopyData(from, tag, record), 0);
  }
};

TEST_F(ExeGameChannelTest, AHelloWithTheMarkerMakesThePartnerAndIsAnsweredWithTheCredentials) {
  Deliver(kWindow, BuildExeHello(now_, "GameCentreExeHello-v2"));  // wrong marker
  Deliver(kWindow, BuildExeHello(now_ - 30));                      // too old
  Deliver(kWindow, BuildExeHello(now_), 8);                        // wrong tag
  Deliver(platform::kNoWindow, BuildExeHello(now_));               // no sender
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(channel_.Partner(), platform::kNoWindow);

  Deliver(kWindow, BuildExeHello(now_ - 29));
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0].target, kWindow);
  EXPECT_EQ(Unscrambled(BuildExeHelloReply(now_, "acct", "HASH")), host_.sent[0].record);
  // The room starts another program, which takes over; the first is told it is detached
  // and may not come back.
  channel_.ExpectProgram(kProgram + 1);
  const platform::WindowHandle next = WindowOf(kProgram + 1, 12);
  Deliver(next, BuildExeHello(now_));
  ASSERT_EQ(host_.sent.size(), 3u);
  EXPECT_EQ(host_.sent[1].target, kWindow);
  EXPECT_EQ(host_.sent[1].record, Unscrambled(BuildExeDetach(now_)));
  EXPECT_EQ(host_.sent[2].target, next);
  EXPECT_EQ(channel_.Partner(), next);
  Deliver(kWindow, BuildExeHello(now_));
  EXPECT_EQ(host_.sent.size(), 3u);
  EXPECT_EQ(channel_.Partner(), next);
}

// The hello hands out the password digest, which the lobby server takes as a login: only a
// window of the process the room started gets it, never another process of the user, nor
// anyone before a program was started.
TEST_F(ExeGameChannelTest, AHelloFromAnyOtherProcessGetsNothingAndDetachesNothing) {
  ExeGameChannel idle{host_, [this] { return now_; }};
  EXPECT_EQ(idle.OnCopyData(kWindow, EXEGAME_COPYDATA_TAG, BuildExeHello(now_)), 0);
  EXPECT_EQ(idle.Partner(), platform::kNoWindow) << "no program started yet";
  for (const platform::WindowHandle intruder :
       {WindowOf(kProgram + 1, 11), WindowOf(0, 11), WindowOf(kProgram - 1, 0x7fffffff)})
    Deliver(intruder, BuildExeHello(now_));
  EXPECT_TRUE(host_.sent.empty());
  EXPECT_EQ(channel_.Partner(), platform::kNoWindow);

  Deliver(kWindow, BuildExeHello(now_));
  host_.sent.clear();
  const platform::WindowHandle intruder = WindowOf(kProgram + 7, 11);
  Deliver(intruder, BuildExeHello(now_));
  Deliver(intruder, BuildExeSetGold(now_, 1, 999999));
  Deliver(intruder, BuildExeOver(now_));
  EXPECT_TRUE(host_.sent.empty()) << "the real program is not detached";
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(channel_.Partner(), kWindow);
}

TEST_F(ExeGameChannelTest, CommandsAreTakenOnlyFromThePartnerAndOnlyWhole) {
  const platform::WindowHandle other = WindowOf(kProgram, 12);
  Deliver(kWindow, BuildExeHello(now_));
  host_.sent.clear();
  Deliver(other, BuildExeSetGold(now_, 0, 5));  // not the partner
  std::vector<uint8_t> shortGold = Unscrambled(BuildExeSetGold(now_, 0, 5));
  shortGold.resize(12);
  ScrambleData(shortGold.data(), 12);
  Deliver(kWindow, shortGold);                      // too short for its fields
  Deliver(kWindow, BuildExeSetGold(now_, 2, 5));    // unknown mode
  Deliver(kWindow, std::vector<uint8_t>(4096, 0));  // too long
  EXPECT_TRUE(host_.calls.empty());
  Deliver(kWindow, BuildExeSetGold(now_, 0, 5));
  Deliver(kWindow, BuildExeSetGold(now_, 1, -7));
  Deliver(kWindow, BuildExeRefresh(now_, 6));
  channel_.SendGold(1234);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"gold 0 5", "gold 1 -7", "refresh 11"}));
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0].record, Unscrambled(BuildExeGold(now_, 1234)));
}

TEST_F(ExeGameChannelTest, GameOverRefreshesFiveTimesGoesBackAndDetaches) {
  Deliver(kWindow, BuildExeHello(now_));
  host_.sent.clear();
  Deliver(kWindow, BuildExeOver(now_));
  for (int tick = 0; tick < 4; ++tick)
    channel_.OnRefreshTick();
  const std::vector<std::string> expected = {"refresh 27", "timer on",   "classes",
                                             "hide panel", "refresh 27", "refresh 27",
                                             "refresh 27", "refresh 27", "timer off"};
  EXPECT_EQ(host_.calls, expected);
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0].record, Unscrambled(BuildExeDetach(now_)));
  EXPECT_EQ(channel_.Partner(), platform::kNoWindow);
  // The detached program (or a later process given its id) does not get the credentials
  // again: only a program the room starts anew does.
  const platform::WindowHandle again = WindowOf(kProgram, 13);
  Deliver(again, BuildExeHello(now_));
  EXPECT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(channel_.Partner(), platform::kNoWindow);
  channel_.ExpectProgram(kProgram);
  Deliver(again, BuildExeHello(now_));
  ASSERT_EQ(host_.sent.size(), 2u);
  EXPECT_EQ(channel_.Partner(), again);
  // Without the program panel a detach does nothing at all.
  host_.panel = false;
  host_.calls.clear();
  channel_.Detach();
  EXPECT_EQ(channel_.Partner(), again);
  EXPECT_TRUE(host_.calls.empty());
}

TEST(GameProgramBridgeTest, PayloadsAreLaidOutByteForByte) {
  const auto oper = BuildExeOperPayload(0x0102, 5);
  EXPECT_EQ(std::vector<uint8_t>(oper.begin(), oper.end()),
            Bytes({2, 1, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto game = BuildExeGamePayload(7, 10, ten);
  ASSERT_TRUE(game.has_value());
  std::vector<uint8_t> expected(8008, 0);
  expected[0] = 7;
  expected[4] = 10;
  std::memcpy(expected.data() + 8, ten, 10);
  EXPECT_EQ(std::vector<uint8_t>(game->begin(), game->end()), expected);
  EXPECT_TRUE(BuildExeGamePayload(7, 8000, std::string(8000, 'x').data()).has_value());
  EXPECT_FALSE(BuildExeGamePayload(7, 8001, std::string(8001, 'x').data()).has_value());
  EXPECT_FALSE(BuildExeGamePayload(7, -1, ten).has_value());
}

class FakeProgramLobby : public GameProgramLobbyPort {
 public:
  int32_t type = 2, state = 0;
  std::vector<std::string> calls;
  void HideWaitScreen() override { calls.push_back("hide wait"); }
  void RegisterGameProgram(int32_t roomId, platform::WindowHandle program) override {
    calls.push_back("register " + std::to_string(roomId) + " " + std::to_string(program));
  }
  void RequestGameLoaded(int32_t roomId) override { calls.push_back("13130"); }
  void RequestTableOper(int32_t roomId) override { calls.push_back("13090"); }
  void RequestSitDown(int32_t, int32_t table, int32_t seat) override {
    calls.push_back("sit " + std::to_string(table) + " " + std::to_string(seat));
  }
  void PostRoomState(int32_t, int32_t value) override {
    calls.push_back("state " + std::to_string(value));
  }
  void RoomTypeAndState(int32_t, int32_t* roomType, int32_t* matchState) override {
    *roomType = type;
    *matchState = state;
  }
  void RequestExeOperMsg(int32_t, int32_t operation) override {
    calls.push_back("oper " + std::to_string(operation));
  }
};

TEST(GameProgramBridgeTest, ControlMessagesAct) {
  struct Case {
    int32_t op, type, state;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {0, 2, 0, {"hide wait", "register 4 99"}},
      {2, 2, 0, {"hide wait", "13130", "13090"}},
      {3, 2, 0, {"oper 3"}},
      {4, 2, 0, {"oper 4"}},
      {5, 3, 0, {"sit -1 -1"}},
      {5, 1, 0, {"state 3"}},
      {5, 0, 1, {"state 9"}},
      {5, 0, 2, {"state 3"}},
      {5, 0, 7, {"state 1"}},
      {5, 6, 0, {}},
      {1, 2, 0, {}},
  };
  for (const Case& c : cases) {
    FakeProgramLobby lobby;
    lobby.type = c.type;
    lobby.state = c.state;
    OnGameProgramCtrl(lobby, 99, {4, c.op});
    EXPECT_EQ(lobby.calls, c.calls) << c.op << "/" << c.type << "/" << c.state;
  }
  EXPECT_FALSE(ReadGameProgramCtrl(Bytes({1, 0, 0, 0, 5, 0, 0})).has_value());
}

// ---- the sample program as a real process ----

// The program started with the command line the room window builds introduces itself at
// once; a hello without the marker changes nothing; then the channel and the relay both
// ways, and the game over that detaches it and ends it.
TEST(ExeGameRoundTripTest, TheSampleProgramTalksWithTheRoomWindowAndTheRelay) {
  ASSERT_TRUE(platform::ipc::StartCopyDataListener());
  RoomWindow room;
  platform::Window::CreateParams params;
  params.className = "RoomWnd";
  ASSERT_TRUE(room.Create(params));
  const auto launch = BuildGameProgramLaunch(std::string(TEST_BINARY_DIR) + "/bin/", "exesample",
                                             "127.0.0.1:7004:4", room.Handle(), room.Handle());
  ASSERT_TRUE(launch);
  std::vector<std::string> argv{launch->program};
  argv.insert(argv.end(), launch->args.begin(), launch->args.end());
  SampleProgram sample;
  ASSERT_TRUE(sample.Start(argv));
  room.channel.ExpectProgram(uint32_t(sample.Pid()));
  const std::string ready = sample.WaitFor("READY ");
  ASSERT_FALSE(ready.empty());
  const platform::WindowHandle programWindow = std::stoull(ready.substr(6));

  // The program keeps the password hash without printing it, and knows it when asked.
  EXPECT_EQ(sample.WaitFor("HELLO"), "HELLO acct");
  sample.Command("check-hash HASH");
  EXPECT_EQ(sample.WaitFor("HASH "), "HASH SAME");
  sample.Command("check-hash HASH2");
  EXPECT_EQ(sample.WaitFor("HASH "), "HASH DIFFERENT");
  EXPECT_EQ(room.channel.Partner(), programWindow);
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return room.control.size() == 1; }));
  EXPECT_EQ(ReadGameProgramCtrl(room.control[0])->roomId, 4)
      << "the room of its server information";
  EXPECT_EQ(ReadGameProgramCtrl(room.control[0])->operation, 0) << "the program has started";
  sample.Do("hello-wrong");
  EXPECT_EQ(room.channel.Partner(), programWindow);
  EXPECT_TRUE(room.calls.empty());
  sample.Do("gold 1 250");
  sample.Do("refresh 4");
  EXPECT_EQ(room.calls, (std::vector<std::string>{"gold 1 250", "refresh 10"}));

  room.channel.SendGold(777);
  EXPECT_EQ(sample.WaitFor("GOLD"), "GOLD 777");

  // The relay: game data and operations to the program, game data from it.
  const uint8_t move[3] = {0xde, 0xad, 0x01};
  EXPECT_TRUE(SendCopyDataGame(programWindow, *BuildExeGamePayload(4, 3, move), room.Handle()));
  EXPECT_EQ(sample.WaitFor("GAMEMSG"), "GAMEMSG 4 3 dead01");
  EXPECT_TRUE(SendCopyDataOper(programWindow, BuildExeOperPayload(4, 3), room.Handle()));
  EXPECT_EQ(sample.WaitFor("OPER"), "OPER 4 3");
  sample.Do("move PLAY");
  ASSERT_EQ(room.gameData.size(), 1u);
  const auto data = ReadExeGameData(room.gameData[0]);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->roomId, 4);
  EXPECT_EQ(std::string(data->data.begin(), data->data.end()), "PLAY");

  room.calls.clear();
  sample.Command("over");
  EXPECT_EQ(sample.WaitFor("DETACH"), "DETACH");
  EXPECT_EQ(room.calls,
            (std::vector<std::string>{"refresh 27", "timer on", "classes", "hide panel"}));
  EXPECT_EQ(room.channel.Partner(), platform::kNoWindow);
  EXPECT_TRUE(sample.Ended()) << "a detached program ends";
  platform::ipc::StopCopyDataListener();
}

// The program ends with its room and with its lobby: detached by the room window, its
// room's game closed by the main window (operation 5, for its own room only), or the
// lobby's process gone (the main window's handle names it).
TEST(ExeGameRoundTripTest, TheSampleProgramEndsWithItsRoomAndItsLobby) {
  ASSERT_TRUE(platform::ipc::StartCopyDataListener());
  RoomWindow room;
  platform::Window::CreateParams params;
  params.className = "RoomWnd";
  ASSERT_TRUE(room.Create(params));
  enum class End { kDetached, kRoomGameClosed, kLobbyGone };
  for (End end : {End::kDetached, End::kRoomGameClosed, End::kLobbyGone}) {
    SCOPED_TRACE(int(end));
    // The lobby of the last case is a process of its own that the test ends.
    const pid_t lobby = end == End::kLobbyGone ? platform::StartProcess("/bin/sleep", {"300"}) : 0;
    const platform::WindowHandle lobbyWindow =
        lobby > 0 ? (platform::WindowHandle(lobby) << 32) | 1 : room.Handle();
    const auto launch = BuildGameProgramLaunch(std::string(TEST_BINARY_DIR) + "/bin/", "exesample",
                                               "127.0.0.1:7004:4", room.Handle(), lobbyWindow);
    ASSERT_TRUE(launch);
    std::vector<std::string> argv{launch->program};
    argv.insert(argv.end(), launch->args.begin(), launch->args.end());
    SampleProgram sample;
    ASSERT_TRUE(sample.Start(argv));
    room.channel.ExpectProgram(uint32_t(sample.Pid()));
    const std::string ready = sample.WaitFor("READY ");
    ASSERT_FALSE(ready.empty());
    const platform::WindowHandle programWindow = std::stoull(ready.substr(6));
    ASSERT_EQ(sample.WaitFor("HELLO"), "HELLO acct");
    switch (end) {
      case End::kDetached:
        room.channel.Detach();
        break;
      case End::kRoomGameClosed:
        // Another room's game closing is not its own.
        EXPECT_TRUE(SendCopyDataOper(programWindow, BuildExeOperPayload(9, 5), room.Handle()));
        EXPECT_EQ(sample.WaitFor("OPER"), "OPER 9 5");
        EXPECT_EQ(sample.Do("press"), "DONE press") << "it still runs";
        EXPECT_TRUE(SendCopyDataOper(programWindow, BuildExeOperPayload(4, 5), room.Handle()));
        break;
      case End::kLobbyGone:
        EXPECT_EQ(sample.Do("press"), "DONE press") << "it runs while its lobby does";
        kill(lobby, SIGKILL);
        EXPECT_EQ(platform::WaitProcess(lobby, 60000), 128 + SIGKILL);
        break;
    }
    EXPECT_TRUE(sample.Ended());
  }
  platform::ipc::StopCopyDataListener();
}

// The launch: the program of the key in the program folder, the marker, the server
// information and the two window handles; a key that is not one plain name or server
// information with the separator is refused, and a missing program does not start.
TEST(GameProgramStartTest, TheLaunchNamesTheKeysProgramAndTheWindows) {
  const auto launch = BuildGameProgramLaunch("/opt/gc/", "exesample", "h:1:2", 41, 42);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->program, "/opt/gc/games/exesample/exesample");
  EXPECT_EQ(launch->args, (std::vector<std::string>{std::string(kExeGameStartMarker) + "#h:1:2#41",
                                                    "--lobby", "42"}));
  for (const char* key : {"", "..", "a/b", "../exesample"})
    EXPECT_FALSE(BuildGameProgramLaunch("/opt/gc/", key, "h:1:2", 41, 42)) << key;
  EXPECT_FALSE(BuildGameProgramLaunch("/opt/gc/", "exesample", "h#1", 41, 42));
  EXPECT_EQ(StartGameProgram(*BuildGameProgramLaunch(std::string(TEST_BINARY_DIR) + "/bin/",
                                                     "nosuchgame", "", 41, 42)),
            0);
}

// A game program ends with the lobby that started it, also when the lobby crashes: a
// stand-in lobby (a child of the test) starts the sample program as the room window does
// and is killed; the program must end too instead of living on with the player's login.
TEST(GameProgramStartTest, AStartedProgramEndsWhenTheLobbyDies) {
  int output[2], pidPipe[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(pidPipe), 0);
  auto launch = BuildGameProgramLaunch(std::string(TEST_BINARY_DIR) + "/bin/", "exesample",
                                       "127.0.0.1:1:4", 41, 42);
  ASSERT_TRUE(launch);
  launch->args.push_back("--report");  // its reports on the output, not in its log
  const pid_t lobby = fork();
  ASSERT_GE(lobby, 0);
  if (lobby == 0) {
    dup2(output[1], 1);  // the program's output reaches the test
    const pid_t program = StartGameProgram(*launch);
    if (write(pidPipe[1], &program, sizeof program) != sizeof program)
      _exit(1);
    for (;;)
      pause();
  }
  close(output[1]);
  close(pidPipe[1]);
  // The stand-in lobby never ends by itself: it goes with the test, whatever fails.
  struct EndLobby {
    pid_t pid;
    ~EndLobby() {
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } standIn{lobby};
  // Reads what `fd` gives until `enough` holds, the writer closes it, or a minute passes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  auto readUntil = [&](int fd, const std::function<bool(const std::string&)>& enough) {
    std::string got;
    char chunk[256];
    while (!enough(got)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd readable{fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, int(left.count())) != 1)
        break;
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0)
        break;
      got.append(chunk, size_t(n));
    }
    return got;
  };
  const std::string pidBytes =
      readUntil(pidPipe[0], [](const std::string& got) { return got.size() >= sizeof(pid_t); });
  close(pidPipe[0]);
  ASSERT_EQ(pidBytes.size(), sizeof(pid_t)) << "the stand-in lobby named no program in time";
  pid_t program = 0;
  std::memcpy(&program, pidBytes.data(), sizeof program);
  ASSERT_GT(program, 0);
  const int programFd = int(syscall(SYS_pidfd_open, program, 0));
  ASSERT_GE(programFd, 0);
  // The program runs (it has made its window) before the lobby goes.
  const std::string said = readUntil(
      output[0], [](const std::string& got) { return got.find("READY ") != std::string::npos; });
  close(output[0]);
  if (said.find("READY ") == std::string::npos)
    kill(program, SIGKILL);
  ASSERT_NE(said.find("READY "), std::string::npos) << said;

  kill(lobby, SIGKILL);
  waitpid(lobby, nullptr, 0);
  standIn.pid = 0;
  pollfd ended{programFd, POLLIN, 0};
  const int rc = poll(&ended, 1, 60000);
  close(programFd);
  EXPECT_EQ(rc, 1) << "the game program outlived its lobby";
  if (rc != 1)
    kill(program, SIGKILL);
}

}  // namespace
}  // namespace lobby::game
