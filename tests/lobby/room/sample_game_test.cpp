// The sample game module inside a host window, as the lobby hosts it: seated players, its
// button getting the player ready and, once the server has started the round, sending his
// move, the server's answer and the round's result.
#include <gtest/gtest.h>

#include <cstring>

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

TEST(SampleGameTest, ARoundOfTheSampleModule) {
  Lobby lobby;
  SampleGameHost host(5, lobby);
  lobby.room.roomid = 5;
  lobby.room.gamekey = "tablesample";
  ASSERT_TRUE(host.Load(MakeUserKey(1, 2), lobby.room)) << "the sample module did not load";
  GameHost& game = host.game;
  UserInfo me;
  me.areaId = 1;
  me.userId = 2;
  me.gameInfo.value[PlayerGameInfo::kSeat] = 0;
  std::strcpy(me.nickname, "me");
  game.SeatLocalPlayer({0, 0, 0}, nullptr, {me});
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(lobby.ready, 1);
  // Before the round the button gets the player ready, once; then it waits for the start.
  host.ClickButton();
  host.ClickButton();
  EXPECT_EQ(lobby.tableOpers, 1);
  EXPECT_TRUE(lobby.moves.empty());
  game.Game()->OnServerNotify();
  host.ClickButton();
  EXPECT_EQ(lobby.moves, std::vector<std::string>{"PLAY"});
  MsgGameMsg answer;
  answer.length = 10;
  std::memcpy(answer.data, "PLAYED 0 9", 10);
  game.OnGameMsg(answer);
  MsgGameResult result;
  result.count = 2;
  result.values[0] = 10;
  result.values[1] = -10;
  game.OnGameResult(result);
  EXPECT_EQ(host.chat, std::vector<std::string>{"result: 10 -10"});
  // After the result the button gets the player ready for the next round.
  host.ClickButton();
  EXPECT_EQ(lobby.tableOpers, 2);
  EXPECT_EQ(lobby.moves.size(), 1u);
  game.StandUp(MakeUserKey(1, 2));
}

}  // namespace
}  // namespace lobby::game
