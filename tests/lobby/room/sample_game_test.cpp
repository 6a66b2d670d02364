// The sample game module inside a host window, as the lobby hosts it: seated players, its
// button getting the player ready and, once the server has started the round, sending his
// move, the server's answer and the round's result; the cards it draws, face down while a
// round waits for them and face up once played; the win/lose line of a round; in a match,
// the chat panel's match pane and the award's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/lobby/lobby_test_support.h"

#include "tests/lobby/room/sample_game_host.h"

namespace lobby::game {
namespace {

class Lobby : public SampleLobbyPort {
 public:
  std::vector<std::string> moves;
  int ready = 0;
  int tableOpers = 0;
  void RequestGameLoaded(int32_t) override { ++ready; }
  void RequestTableOper(int32_t) override { ++tableOpers; }
  void RequestGameMsg(int32_t, int32_t length, const void* data) override {
    moves.emplace_back(static_cast<const char*>(data), size_t(length));
  }
};

// The sample module loaded into `host` for a match room (type 0) of three seats; null when
// it did not load.
IGameWnd* LoadInAMatchRoom(Lobby& lobby, SampleGameHost& host) {
  lobby.room.roomid = 5;
  lobby.room.roomtype = 0;
  lobby.room.playernum = 3;
  lobby.room.gamekey = "tablesample";
  return host.Load(MakeUserKey(1, 2), lobby.room) ? host.game.Game() : nullptr;
}

// Pixels of the host window's surface in one colour (opaque, 0xRRGGBB).
int CountPixels(const platform::Surface& surface, uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      n += surface.PixelAt(x, y) == (0xFF000000u | rgb);
  return n;
}

constexpr uint32_t kCardBack = 0x2040B0, kCardFace = 0xFFFFFF;
constexpr uint32_t kPlate = 0x404040, kOwnPlate = 0x3070C0;  // the seats' name plates

TEST(SampleGameTest, ARoundOfTheSampleModule) {
  Lobby lobby;
  SampleGameHost host(5, lobby);
  lobby.room.roomid = 5;
  lobby.room.roomtype = 2;  // a table room: the player gets ready himself
  lobby.room.gamekey = "tablesample";
  ASSERT_TRUE(host.Load(MakeUserKey(1, 2), lobby.room)) << "the sample module did not load";
  GameHost& game = host.game;
  auto pump = [] { platform::MessageQueue::Current().PumpPending(); };
  UserInfo me;
  me.areaId = 1;
  me.userId = 2;
  me.gameInfo.value[PlayerGameInfo::kSeat] = 0;
  std::strcpy(me.nickname, "me");
  // Seated as the room's seat handler seats the player.
  game.Game()->SetSeat(0, 0, 0);
  game.Game()->PlayerJoinGame(me);
  game.Game()->Show(true);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(lobby.ready, 1);
  // Before the round the button gets the player ready, once; then it waits for the start.
  host.ClickButton();
  host.ClickButton();
  EXPECT_EQ(lobby.tableOpers, 1);
  EXPECT_TRUE(lobby.moves.empty());
  // The round starts: the seated player's card lies face down; once played, face up.
  const platform::Surface& shown = host.window.GetSurface();
  pump();
  EXPECT_EQ(CountPixels(shown, kCardBack), 0);
  game.Game()->OnServerNotify();
  pump();
  const int backs = CountPixels(shown, kCardBack);
  const int faces = CountPixels(shown, kCardFace);
  EXPECT_GT(backs, 0);
  host.ClickButton();
  EXPECT_EQ(lobby.moves, std::vector<std::string>{"PLAY"});
  MsgGameMsg answer;
  answer.length = 10;
  std::memcpy(answer.data, "PLAYED 0 9", 10);
  DeliverGameMsg(*game.Game(), answer);
  pump();
  EXPECT_LT(CountPixels(shown, kCardBack), backs);
  EXPECT_GT(CountPixels(shown, kCardFace), faces);
  MsgGameResult result;
  result.count = 2;
  result.values[0] = 10;
  result.values[1] = -10;
  DeliverGameResult(*game.Game(), result);
  EXPECT_EQ(host.chat, std::vector<std::string>{"你赢了 10 金币"});
  // After the result the button gets the player ready for the next round.
  host.ClickButton();
  EXPECT_EQ(lobby.tableOpers, 2);
  EXPECT_EQ(lobby.moves.size(), 1u);
  game.Game()->PlayerLeaveGame(MakeUserKey(1, 2));
  game.Game()->Show(false);
}

// The round's line for the player: won or lost with his gain, the gold without a sign and
// after a loss the winner, or who won when he only watched.
TEST(SampleGameTest, TheRoundsResultLine) {
  const struct {
    int32_t ownSeat;
    uint8_t watching;
    std::vector<int32_t> gains;
    std::string line;
  } cases[] = {
      {1, 0, {-10, 20, -10}, "你赢了 20 金币"},
      {0, 0, {-10, 20, -10}, "你输了 10 金币，2 号座位 赢了"},
      {-1, 0, {-10, -10, 20}, "3 号座位 赢了"},
      // A watcher behind the winner's seat did not win himself.
      {1, 1, {-10, 20, -10}, "2 号座位 赢了"},
  };
  for (const auto& c : cases) {
    Lobby lobby;
    SampleGameHost host(5, lobby);
    lobby.room.roomid = 5;
    lobby.room.gamekey = "tablesample";
    lobby.room.playernum = 3;
    ASSERT_TRUE(host.Load(MakeUserKey(1, 2), lobby.room));
    host.game.Game()->SetSeat(0, c.ownSeat, c.watching);
    MsgGameResult result;
    result.count = int32_t(c.gains.size());
    for (size_t i = 0; i < c.gains.size(); ++i)
      result.values[i] = c.gains[i];
    DeliverGameResult(*host.game.Game(), result);
    EXPECT_EQ(host.chat, std::vector<std::string>{c.line}) << c.ownSeat;
  }
}

// The button gets a player at a table ready; a watcher only watches, and in a match the
// server gets the player ready, before its round and after it.
TEST(SampleGameTest, OnlyAPlayerAtATableIsOfferedToGetReady) {
  const struct {
    const char* what;
    int32_t roomType;
    uint8_t watching;
    bool afterRound;
    int readies;
  } cases[] = {
      {"a player at a table", 2, 0, false, 1},
      {"a player at a table, after a round", 2, 0, true, 1},
      {"a watcher", 2, 1, false, 0},
      {"a watcher, after a round", 2, 1, true, 0},
      {"a match player", 0, 0, false, 0},
      {"a match player, after the round", 0, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lobby lobby;
    SampleGameHost host(5, lobby);
    lobby.room.roomid = 5;
    lobby.room.roomtype = c.roomType;
    lobby.room.playernum = 3;
    lobby.room.gamekey = "tablesample";
    ASSERT_TRUE(host.Load(MakeUserKey(1, 2), lobby.room));
    host.game.Game()->SetSeat(0, 1, c.watching);
    host.game.Game()->Show(true);
    platform::MessageQueue::Current().PumpPending();
    if (c.afterRound) {
      host.game.Game()->OnServerNotify();
      MsgGameResult result;
      result.count = 3;
      result.values[0] = -10;
      result.values[1] = 20;
      result.values[2] = -10;
      DeliverGameResult(*host.game.Game(), result);
    }
    host.ClickButton();
    EXPECT_EQ(lobby.tableOpers, c.readies);
    EXPECT_TRUE(lobby.moves.empty());
  }
}

// A replayed round ends as the round did: the recording's seats only, nobody's turn, and the
// player's recorded gain as the result line.
TEST(SampleGameTest, AReplayEndsWithTheRecordedResult) {
  Lobby lobby;
  SampleGameHost host(5, lobby);
  lobby.room.gamekey = "tablesample";
  ASSERT_TRUE(host.Load(0, lobby.room));
  // The recording's header: 50 slots of 56 bytes from offset 12 (key halves, char[24]
  // name, six int32: the third the seat, the fourth the card, the fifth the gain).
  std::vector<uint8_t> image(12 + 50 * 56, 0);
  const struct {
    const char* name;
    int32_t seat, card, gain;
  } seats[] = {{"甲", 0, 3, -10}, {"乙", 1, 9, 20}, {"me", 2, 5, -10}};
  for (size_t i = 0; i < 3; ++i) {
    uint8_t* slot = image.data() + 12 + i * 56;
    std::strcpy(reinterpret_cast<char*>(slot + 8), seats[i].name);
    const int32_t values[6] = {0, 0, seats[i].seat, seats[i].card, seats[i].gain, 0};
    std::memcpy(slot + 32, values, sizeof values);
  }
  const std::string lines = "TURN 0\nPLAYED 0 3\nTURN 1\nPLAYED 1 9\nTURN 2\nPLAYED 2 5\n";
  image.insert(image.end(), lines.begin(), lines.end());
  IGameWnd* module = host.game.Game();
  module->SetSeat(0, 2, 0);
  module->PlayRecording(image.data(), image.data() + 12 + 50 * 56, int32_t(lines.size()));
  const platform::Surface& shown = host.window.GetSurface();
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return host.chat.size() == 7; }));
  EXPECT_EQ(host.chat.back(), "回放结束：你输了 10 金币，乙 赢了");
  // Three seats as recorded, not the four a room without a player number would draw: the
  // name plates as the module draws a live three-seat table of the same players (within a
  // few pixels of their texts; a fourth plate would add hundreds).
  const int replayPlates = CountPixels(shown, kPlate) + CountPixels(shown, kOwnPlate);
  RoomInfo threeSeats;
  threeSeats.playernum = 3;
  module->SetRoomInfo(threeSeats);
  module->SetSeat(0, 2, 0);
  for (const auto& seat : seats) {
    UserInfo p;
    p.areaId = 1;
    p.userId = 10 + seat.seat;
    p.gameInfo.value[PlayerGameInfo::kSeat] = seat.seat;
    std::strcpy(p.nickname, seat.name);
    module->PlayerJoinGame(p);
  }
  platform::MessageQueue::Current().PumpPending();
  const int livePlates = CountPixels(shown, kPlate) + CountPixels(shown, kOwnPlate);
  EXPECT_GT(replayPlates, 1000);
  EXPECT_NEAR(replayPlates, livePlates, 50);
}

// Shown in a match room the module opens the chat panel on its match pane (a table room on
// its player list); the award's texts make one line, told to the chat.
TEST(SampleGameTest, AMatchShowsItsPaneAndItsAwardLine) {
  const struct {
    int32_t roomType, tab;
    int32_t count;
    std::vector<std::string> texts;
    std::string line;
  } cases[] = {
      {0, 2, 3, {"第1名", "冠军：甲", "奖励：1000金币"}, "第1名  冠军：甲  奖励：1000金币"},
      {0, 2, 3, {"第2名", "", "奖励：0金币"}, "第2名  奖励：0金币"},
      {0, 2, 0, {"第2名"}, "比赛结束"},
      {0, 2, 7, {"a", "b", "c", "d"}, "a  b  c  d"},  // a count past 4 reads four
      {2, 1, 1, {"第1名"}, "第1名"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Lobby lobby;
    SampleGameHost host(5, lobby);
    lobby.room.roomid = 5;
    lobby.room.roomtype = c.roomType;
    lobby.room.gamekey = "tablesample";
    ASSERT_TRUE(host.Load(MakeUserKey(1, 2), lobby.room));
    IGameWnd* module = host.game.Game();
    ASSERT_NE(module, nullptr);
    module->Show(true);
    EXPECT_EQ(host.chatTab, c.tab);
    AwardBlock award;
    award.count = c.count;
    for (size_t i = 0; i < c.texts.size(); ++i)
      std::strcpy(award.text[i], c.texts[i].c_str());
    award.value[0] = 1;
    module->OnMatchAward(award);
    EXPECT_EQ(host.chat, std::vector<std::string>{c.line});
  }
}

// A match table plays one round and waits for the match's result: the status line under the
// caption says so once the round is over, and something else once the result has come.
TEST(SampleGameTest, AMatchTablesStatusLineMovesOnWithTheResult) {
  Lobby lobby;
  SampleGameHost host(5, lobby);
  IGameWnd* module = LoadInAMatchRoom(lobby, host);
  ASSERT_NE(module, nullptr) << "the sample module did not load";
  module->SetSeat(0, 0, 0);
  module->Show(true);
  // The status line's band of the module's window.
  const platform::Rect band{10, 32, 630, 54};
  auto status = [&] {
    platform::MessageQueue::Current().PumpPending();
    host.window.UpdateNow();
    std::vector<uint32_t> pixels;
    for (int y = band.top; y < band.bottom; ++y)
      for (int x = band.left; x < band.right; ++x)
        pixels.push_back(host.window.GetSurface().PixelAt(x, y));
    return pixels;
  };
  MsgGameResult result;
  result.count = 3;
  result.values[0] = -10;
  result.values[1] = 20;
  result.values[2] = -10;
  DeliverGameResult(*module, result);
  const std::vector<uint32_t> waiting = status();
  MatchScore score;
  score.value[0] = -10;
  score.value[1] = 2;
  score.value[2] = 3;
  module->OnMatchScore(score);
  const std::vector<uint32_t> scored = status();
  EXPECT_NE(scored, waiting) << "the status line still waits for the result";
  AwardBlock award;
  award.count = 1;
  std::strcpy(award.text[0], "第2名");
  module->OnMatchAward(award);
  EXPECT_NE(status(), scored) << "the match is over";
}

// A match player's seat is the last value of his seat block (the room id and the match table
// come before it), not his game statistics' seat: the round's winner is named from it.
TEST(SampleGameTest, AMatchPlayerSitsOnTheSeatOfHisSeatBlocksLastValue) {
  Lobby lobby;
  SampleGameHost host(5, lobby);
  IGameWnd* module = LoadInAMatchRoom(lobby, host);
  ASSERT_NE(module, nullptr) << "the sample module did not load";
  module->SetSeat(0, -1, 0);
  UserInfo rival;
  rival.kind = 1;
  rival.areaId = 1;
  rival.userId = 7;
  std::strcpy(rival.nickname, "乙");
  rival.gameInfo.value[PlayerGameInfo::kSeat] = 0;
  const int32_t block[6] = {0, 0, 0, 5, 1, 2};
  std::copy(block, block + 6, rival.seat);
  module->PlayerJoinGame(rival);
  MsgGameResult result;
  result.count = 3;
  result.values[0] = -10;
  result.values[1] = -10;
  result.values[2] = 20;
  DeliverGameResult(*host.game.Game(), result);
  EXPECT_EQ(host.chat, std::vector<std::string>{"乙 赢了"});
}

}  // namespace
}  // namespace lobby::game
