// The sample game against the test centre's game server, over real links: the sample module
// (games/tablesample) loaded as the lobby loads it, the player seated at the table where two
// demo players wait ready, his ready and his move sent by clicks on the module's button, the
// demo players' moves coming by themselves, and the round's result and recording stream
// handed to the module through the lobby's own routing; in the room of "zelpo" (the same
// module under the one key whose rounds are recorded), the round's recording on disk.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "games/sdk/game_recording.h"
#include "lobby/room/game_host.h"
#include "lobby/room/game_messages.h"
#include "lobby/room/recording_buffer.h"
#include "lobby/room/room_handlers.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/room/sample_game_host.h"
#include "tests/support/command_output.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

using lobby_test::PumpUntil;

constexpr int32_t kRoom = 101;       // a room of type 2, tables of 3 seats, tally 10
constexpr int32_t kZelpoRoom = 301;  // the same, of the game "zelpo"
constexpr int32_t kTable = 0;        // two demo players wait there, ready to play
constexpr int32_t kSeat = 2;         // the free seat

int32_t State(const UserInfo& p) {
  return p.gameInfo.value[PlayerGameInfo::kState];
}
int32_t TableOf(const UserInfo& p) {
  return p.gameInfo.value[PlayerGameInfo::kTable];
}

// The lobby's side of one room: the room's players as the store keeps them, and the game
// window with the module's game object, fed as the main window feeds it.
class SampleGameSession : public centretest::CentreLink, public SampleLobbyPort {
 public:
  SampleGameSession(int32_t room, const char* key)
      : roomId(room), gameKey(key), host{room, *this} {}

  const int32_t roomId;
  const std::string gameKey;
  SampleGameHost host;
  GameHost& game = host.game;
  std::map<int64_t, UserInfo> players;
  bool entered = false;
  std::vector<std::string> gameLines;  // MSGGAMEMSG data as the module got it
  std::vector<int32_t> tableStatuses;  // MSGTABLESTATUS of the table
  int notices = 0;                     // MSGGSNOTIFYCLIENT of kind 0
  std::vector<MsgGsSaveGame> recordings;
  // The recordings the lobby keeps: with the autosave setting, under the save folder.
  bool autosave = false;
  std::string saveFolder;
  GameRecordingBuffer stream;
  std::vector<std::string> saved;  // the paths written

  bool Start() { return CentreLink::Start("SampleGameSession"); }
  // The room's game, loaded as the lobby loads it once the room is entered.
  bool LoadGame() {
    room.roomid = roomId;
    room.roomtype = 2;
    room.playernum = 3;
    room.gamekey = gameKey;
    return host.Load(session.Key(), room);
  }
  void SendRaw(const std::string& data) {
    RequestGameMsg(roomId, int32_t(data.size()), data.data());
  }
  bool Saw(const std::string& line) const {
    return std::find(gameLines.begin(), gameLines.end(), line) != gameLines.end();
  }
  const UserInfo& Me() { return players[session.Key()]; }
  // "GAMEREADY <user id> <room> 0 <seat>" of the demo player at that seat of the table.
  std::string DemoReady(int32_t seat) const {
    for (const auto& [key, p] : players)
      if (TableOf(p) == kTable && p.gameInfo.value[PlayerGameInfo::kSeat] == seat)
        return "GAMEREADY " + std::to_string(p.userId) + " " + std::to_string(roomId) + " 0 " +
               std::to_string(seat);
    return "no player at seat " + std::to_string(seat);
  }

  // GameLobbyPort: the requests go out on the room's game link.
  void RequestGameLoaded(int32_t roomId) override {
    Msg13130 m;
    m.roomId = roomId;
    SendMsg13130(*Game(roomId), m);
  }
  void RequestTableOper(int32_t roomId) override {
    MsgTableOper m;
    m.roomId = roomId;
    m.areaId = session.areaId;
    m.userId = session.userId;
    m.userState = State(Me());
    m.operation = 3;
    SendMsgTableOper(*Game(roomId), m);
  }
  void RequestGameMsg(int32_t roomId, int32_t length, const void* data) override {
    auto m = std::make_unique<MsgGameMsg>();
    m->roomId = roomId;
    m->length = length;
    std::memcpy(m->data, data, size_t(length));
    SendMsgGameMsg(*Game(roomId), *m);
  }

 protected:
  void OnServerMessage(const NetMsgHeader& h, const char* body) override {
    switch (h.id) {
      case MSGRESULT:
        Read<MsgResult>(body, h.len, [&](const MsgResult& m) {
          if (m.request != MSGGSCLIENTENTER || m.code != 0)
            return;
          MsgGsGetData data;
          data.roomId = roomId;
          data.value = MSGPLAYERLIST;
          SendMsgGsGetData(*Game(roomId), data);
        });
        break;
      case MSGPLAYERLIST:
        Read<MsgPlayerList>(body, h.len, [&](const MsgPlayerList& m) {
          for (int i = 0; i < m.count; ++i)
            players[PlayerKey(m.users[i])] = m.users[i];
          entered = m.part == m.partCount;
        });
        break;
      case MSGPLAYERINFOROOM:
        Read<MsgPlayerInfoRoom>(
            body, h.len, [&](const MsgPlayerInfoRoom& m) { players[PlayerKey(m.user)] = m.user; });
        break;
      case MSGPLAYERGAMEINFO:
        Read<MsgPlayerGameInfo>(body, h.len, [&](const MsgPlayerGameInfo& m) {
          auto it = players.find(MakeUserKey(m.areaId, m.userId));
          if (it == players.end())
            return;
          UserInfo& p = it->second;
          p.gameInfo = m.info;
          // As the player handler tells the game: playing (state 3) or not (1 and 2).
          IGameWnd* object = game.Game();
          if (object && TableOf(p) >= 0 && TableOf(p) == TableOf(Me()) && State(p) >= 1 &&
              State(p) <= 3)
            object->SetPlayerGameInfo(PlayerKey(p), State(p) == 3 ? 1 : 0);
        });
        break;
      case MSGPLAYERCHANGESEAT:
        Read<MsgPlayerChangeSeat>(body, h.len, [&](const MsgPlayerChangeSeat& m) { OnSeat(m); });
        break;
      case MSGTABLESTATUS:
        Read<MsgTableStatus>(body, h.len, [&](const MsgTableStatus& m) {
          if (m.value[1] == kTable)
            tableStatuses.push_back(m.value[2]);
        });
        break;
      case MSGGAMEMSG:
        Read<MsgGameMsg>(body, h.len, [&](const MsgGameMsg& m) {
          gameLines.emplace_back(reinterpret_cast<const char*>(m.data), size_t(m.length));
          if (IGameWnd* object = game.Game())
            DeliverGameMsg(*object, m);
        });
        break;
      case MSGGSNOTIFYCLIENT:
        Read<MsgGsNotifyClient>(body, h.len, [&](const MsgGsNotifyClient& m) {
          notices += m.value[0] == h.roomId && m.value[1] == 0;
          if (IGameWnd* object = game.Game(); object && m.value[0] == h.roomId && m.value[1] == 0)
            object->OnServerNotify();
        });
        break;
      case MSGGAMERESULT:
        Read<MsgGameResult>(body, h.len, [&](const MsgGameResult& m) {
          if (IGameWnd* object = game.Game())
            DeliverGameResult(*object, m);
        });
        break;
      case MSGGSSAVEGAME:
        Read<MsgGsSaveGame>(body, h.len, [&](const MsgGsSaveGame& m) {
          recordings.push_back(m);
          OnSaveGame(autosave, &stream, Recording(), session.Key(), m,
                     [&](auto& info, auto data, auto& players) {
                       std::tm now{};
                       const std::time_t t = std::time(nullptr);
                       localtime_r(&t, &now);
                       saved.push_back(SaveRecording(saveFolder, info, data, players, now));
                     });
        });
        break;
      default:
        break;
    }
  }

 private:
  // What the lobby knows of the recording from the game list and the room.
  RecordingInfo Recording() const {
    RecordingInfo info;
    info.roomType = room.roomtype;
    info.tally = 10;
    info.version = "1.0.0.1";
    info.title = "录像比大小";
    info.gameKey = gameKey;
    return info;
  }
  // As the main window: the store takes the new seat; the own player sitting down seats
  // the game with the players of his table, others join or leave his table.
  void OnSeat(const MsgPlayerChangeSeat& m) {
    const int64_t key = MakeUserKey(m.areaId, m.userId);
    auto it = players.find(key);
    if (it == players.end())
      return;
    UserInfo& p = it->second;
    const int32_t ownTable = TableOf(Me());
    p.gameInfo.value[PlayerGameInfo::kTable] = m.wantedTable;
    p.gameInfo.value[PlayerGameInfo::kSeat] = m.wantedSeat;
    IGameWnd* object = game.Game();
    if (!object)
      return;
    if (key == session.Key() && m.wantedTable >= 0 && m.wantedSeat >= 0) {
      object->SetSeat(m.wantedTable, m.wantedSeat, m.flag2);
      for (const auto& [k, other] : players)
        if (TableOf(other) == m.wantedTable)
          object->PlayerJoinGame(other);
      object->Show(true);
    } else if (key == session.Key()) {
      object->PlayerLeaveGame(key);
      object->Show(false);
    } else if (m.wantedTable >= 0 && m.wantedTable == ownTable) {
      game.PlayerJoined(p);
    } else if (m.table >= 0 && m.table == ownTable) {
      game.PlayerLeft(key);
    }
  }
};

class SampleGameServerTest : public ::testing::Test {
 protected:
  explicit SampleGameServerTest(int32_t room = kRoom, const char* key = "tablesample")
      : session_(room, key) {}
  void SetUp() override {
    ASSERT_TRUE(centre_.Start());
    ASSERT_TRUE(session_.session.Open(centre_, "player1"));
    ASSERT_TRUE(session_.Start());
    me_ = std::to_string(session_.session.userId);
  }
  void TearDown() override { session_.Stop(); }
  std::string Line(const std::string& prefix) { return centretest::AwaitLine(centre_, prefix); }
  // Enters the room, loads its game and sits down at the demo players' table; the module is
  // seated.
  void SitAtTheDemoTable() {
    const int32_t room = session_.roomId;
    session_.Connect("127.0.0.1", centre_.Port("game"), room);
    ASSERT_TRUE(PumpUntil([&] { return session_.entered; }));
    ASSERT_TRUE(session_.LoadGame()) << "the sample module did not load";
    EXPECT_EQ(Line("GAMELOADED "), "GAMELOADED " + me_ + " " + std::to_string(room))
        << "the module tells it has loaded";
    session_.SitDown(room, kTable, kSeat, "", false);
    ASSERT_EQ(Line("SIT " + me_ + " "), "SIT " + me_ + " 0 2 0");
  }
  signintest::GameCentre centre_;
  SampleGameSession session_;
  std::string me_;
};

// Three rounds at one table with the cards dealt: the highest card wins, of equal cards the
// first played, and the winner takes the room's tally (10) from each of the two others.
TEST_F(SampleGameServerTest, RoundsFromTheReadyToTheResult) {
  ASSERT_TRUE(centre_.Order("pace 100"));
  ASSERT_NO_FATAL_FAILURE(SitAtTheDemoTable());
  struct Case {
    int cards[3];
    const char* result;  // as the module writes it into the chat for the player (seat 2)
  };
  const Case cases[] = {
      {{5, 9, 2}, "你输了 10 金币，演示玩家2 赢了"},
      {{9, 9, 13}, "你赢了 20 金币"},
      {{7, 7, 7}, "你输了 10 金币，演示玩家1 赢了"},
  };
  for (size_t round = 0; round < std::size(cases); ++round) {
    const Case& c = cases[round];
    SCOPED_TRACE(c.result);
    const std::string cards = std::to_string(c.cards[0]) + " " + std::to_string(c.cards[1]) + " " +
                              std::to_string(c.cards[2]);
    ASSERT_TRUE(centre_.Order("deal 101 0 " + cards));
    session_.host.ClickButton();  // "准备"
    EXPECT_EQ(Line("GAMEREADY " + me_ + " "), "GAMEREADY " + me_ + " 101 0 2");
    EXPECT_EQ(Line("GAMESTART "), "GAMESTART 101 0");
    // The demo players move by themselves, then it is the player's turn.
    EXPECT_EQ(Line("GAMEPLAY "), "GAMEPLAY 101 0 0 " + std::to_string(c.cards[0]));
    EXPECT_EQ(Line("GAMEPLAY "), "GAMEPLAY 101 0 1 " + std::to_string(c.cards[1]));
    ASSERT_TRUE(PumpUntil([&] { return session_.Saw("TURN 2"); }));
    EXPECT_EQ(session_.notices, int(round) + 1) << "the module was told the round started";
    session_.gameLines.clear();
    session_.host.ClickButton();  // "出牌"
    EXPECT_EQ(Line("GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " PLAYED");
    ASSERT_TRUE(PumpUntil([&] { return session_.host.chat.size() == round + 1; }));
    EXPECT_EQ(session_.host.chat.back(), c.result);
    EXPECT_EQ(session_.gameLines,
              std::vector<std::string>{"PLAYED 2 " + std::to_string(c.cards[2])});

    // The round's recording: one entry a seat with its seat, card and gain; the data is the
    // round's lines.
    ASSERT_TRUE(PumpUntil([&] { return session_.recordings.size() == round + 1; }));
    const MsgGsSaveGame& rec = session_.recordings.back();
    EXPECT_EQ(rec.flag, 1);
    ASSERT_EQ(rec.count, 3);
    EXPECT_EQ(MakeUserKey(rec.players[2].areaId, rec.players[2].userId), session_.session.Key());
    int32_t sum = 0;
    for (int seat = 0; seat < 3; ++seat) {
      EXPECT_EQ(rec.players[seat].value[SaveGamePlayer::kSeat], seat);
      EXPECT_EQ(rec.players[seat].value[3], c.cards[seat]);
      sum += rec.players[seat].value[4];
    }
    EXPECT_EQ(sum, 0) << "what the winner takes the others lose";
    const std::string stream(reinterpret_cast<const char*>(rec.data), size_t(rec.length));
    EXPECT_EQ(stream, "TURN 0\nPLAYED 0 " + std::to_string(c.cards[0]) + "\nTURN 1\nPLAYED 1 " +
                          std::to_string(c.cards[1]) + "\nTURN 2\nPLAYED 2 " +
                          std::to_string(c.cards[2]) + "\n");
    // Everybody sits again, the table is idle, and the demo players get ready again.
    ASSERT_TRUE(PumpUntil([&] {
      return State(session_.Me()) == 1 && session_.tableStatuses.size() == 2 * (round + 1);
    }));
    EXPECT_EQ(session_.tableStatuses.back(), 1);
    EXPECT_EQ(Line("GAMEREADY "), session_.DemoReady(0));
    EXPECT_EQ(Line("GAMEREADY "), session_.DemoReady(1));
  }
  EXPECT_EQ(session_.tableStatuses, (std::vector<int32_t>{2, 1, 2, 1, 2, 1}));
}

// A move without a round is answered "IDLE", one out of turn "WAIT"; a player who leaves
// his seat during the round ends it for everybody, and the demo player's pending move
// never comes. (The demo players take four seconds: the player acts well before.)
TEST_F(SampleGameServerTest, MovesOutOfPlaceAndLeavingDuringTheRound) {
  ASSERT_TRUE(centre_.Order("pace 4000"));
  ASSERT_NO_FATAL_FAILURE(SitAtTheDemoTable());
  session_.SendRaw("PLAY");
  EXPECT_EQ(Line("GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " IDLE");
  session_.SendRaw("FOLD");
  EXPECT_EQ(Line("GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " UNKNOWN");

  session_.host.ClickButton();  // "准备": the round starts at once, seat 0 moves first
  EXPECT_EQ(Line("GAMESTART "), "GAMESTART 101 0");
  ASSERT_TRUE(PumpUntil([&] { return session_.Saw("TURN 0"); }));
  session_.host.ClickButton();  // "出牌", out of turn
  EXPECT_EQ(Line("GAMEMOVE " + me_ + " "), "GAMEMOVE " + me_ + " WAIT 0");
  ASSERT_TRUE(PumpUntil([&] { return session_.Saw("WAIT 0"); }));

  session_.StandUp(kRoom);
  EXPECT_EQ(Line("GAMEABORT "), "GAMEABORT 101 0 2");
  ASSERT_TRUE(PumpUntil(
      [&] { return !session_.tableStatuses.empty() && session_.tableStatuses.back() == 1; }));
  EXPECT_EQ(session_.tableStatuses, (std::vector<int32_t>{2, 1}));
  // The demo players get ready again after the pace; the stale move was due before.
  EXPECT_EQ(Line("GAMEREADY "), session_.DemoReady(0));
  EXPECT_EQ(Line("GAMEREADY "), session_.DemoReady(1));
  EXPECT_EQ(centre_.CountSeen("GAMEPLAY "), 0) << "no move after the round ended";
  EXPECT_EQ(centre_.CountSeen("GAMERESULT "), 0);
}

// The game "zelpo" (the sample module under the key whose rounds are kept): a round played
// with the autosave setting off leaves nothing, one with it on leaves a recording file that
// the test centre's own reader reads back with the table's players, their seats, cards and
// gains, and the round's lines.
class ZelpoRecordingTest : public SampleGameServerTest {
 protected:
  ZelpoRecordingTest() : SampleGameServerTest(kZelpoRoom, "zelpo") {}
  int CountRecordings() {
    return std::stoi(
        testsupport::CommandOutput("(find '" + scratch_.Path() + "' -name '*.rp' | wc -l)"));
  }
  testsupport::ScratchFolder scratch_{"zelpo"};
};

TEST_F(ZelpoRecordingTest, ARoundWithAutosaveOnLeavesARecordingTheReaderReads) {
  ASSERT_FALSE(scratch_.Path().empty());
  session_.saveFolder = scratch_.Path();
  ASSERT_TRUE(centre_.Order("pace 100"));
  ASSERT_NO_FATAL_FAILURE(SitAtTheDemoTable());
  struct Case {
    bool autosave;
    int cards[3];
    int files;  // recordings on disk after the round
  };
  const Case cases[] = {{false, {4, 11, 6}, 0}, {true, {12, 3, 8}, 1}};
  for (size_t round = 0; round < std::size(cases); ++round) {
    const Case& c = cases[round];
    SCOPED_TRACE(c.autosave ? "autosave on" : "autosave off");
    session_.autosave = c.autosave;
    const std::string room = std::to_string(kZelpoRoom);
    ASSERT_TRUE(centre_.Order("deal " + room + " 0 " + std::to_string(c.cards[0]) + " " +
                              std::to_string(c.cards[1]) + " " + std::to_string(c.cards[2])));
    session_.host.ClickButton();  // "准备"
    EXPECT_EQ(Line("GAMESTART "), "GAMESTART " + room + " 0");
    ASSERT_TRUE(PumpUntil([&] { return session_.Saw("TURN 2"); }));
    session_.host.ClickButton();  // "出牌"
    ASSERT_TRUE(PumpUntil([&] { return session_.recordings.size() == round + 1; }));
    EXPECT_EQ(CountRecordings(), c.files);
    ASSERT_EQ(session_.saved.size(), size_t(c.files));
    ASSERT_TRUE(PumpUntil([&] { return State(session_.Me()) == 1; }));
    session_.gameLines.clear();
    EXPECT_EQ(Line("GAMEREADY "), session_.DemoReady(0));
    EXPECT_EQ(Line("GAMEREADY "), session_.DemoReady(1));
  }
  ASSERT_FALSE(session_.saved.back().empty());

  int status = -1;
  const std::string out = testsupport::CommandOutput(
      "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/recording.py '" +
          platform::ResolvePath(session_.saved.back()) + "'",
      {}, &status);
  ASSERT_EQ(status, 0) << out;
  Json::Value file;
  ASSERT_TRUE(Json::Reader().parse(out, file)) << out;
  EXPECT_EQ(file["key"].asString(), "zelpo");
  EXPECT_EQ(file["title"].asString(), platform::GbkToUtf8("录像比大小"));
  EXPECT_EQ(file["roomtype"].asInt(), 2);
  EXPECT_EQ(file["seat"].asInt(), kSeat) << "the player's own seat";
  const MsgGsSaveGame& rec = session_.recordings.back();
  ASSERT_EQ(file["players"].size(), 3u);
  const int gains[3] = {20, -10, -10};  // 12 beats 3 and 8
  for (Json::ArrayIndex seat = 0; seat < 3; ++seat) {
    const Json::Value& p = file["players"][seat];
    EXPECT_EQ(p["user"].asInt(), rec.players[seat].userId);
    EXPECT_EQ(p["name"].asString(), platform::GbkToUtf8(rec.players[seat].nickname));
    EXPECT_EQ(p["seat"].asInt(), int(seat));
    EXPECT_EQ(p["values"][3].asInt(), cases[1].cards[seat]);
    EXPECT_EQ(p["values"][4].asInt(), gains[seat]);
  }
  EXPECT_EQ(file["players"][2]["user"].asInt(), session_.session.userId);
  std::string lines;
  for (unsigned char ch :
       std::string("TURN 0\nPLAYED 0 12\nTURN 1\nPLAYED 1 3\nTURN 2\nPLAYED 2 8\n")) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", ch);
    lines += hex;
  }
  EXPECT_EQ(file["data"].asString(), lines) << "the round's lines";
}

// The server's side of the sample game in itself (the rules, a round, the moves out of
// place, a player leaving, the deals and the pace, the event loop), by its own unit tests.
TEST(SampleGamePeer, TheServersSideOfTheGamePassesItsOwnTests) {
  int status = -1;
  const std::string out = testsupport::CommandOutput(
      "cd " TEST_SOURCE_DIR "/tests/peers && python3 -m unittest gamecentre.samplegame_test 2>&1",
      {}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\nOK"), std::string::npos) << out;
}

}  // namespace
}  // namespace lobby::game
