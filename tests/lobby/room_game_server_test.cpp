// The rooms against the test centre's game server, over real links: enter a room with the
// session values, send the table rule (checked there field by field), receive the players
// and tables and see the demo players on their seats, sit down, be refused a locked table
// and let in with its password, stand up, and leave.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <memory>
#include <string>

#include "lobby/room/room_entry.h"
#include "lobby/room/room_handlers.h"
#include "lobby/room/seat_click.h"
#include "lobby/room/table_model.h"
#include "lobby/room/table_settings.h"
#include "lobby/room/tables_view.h"
#include "platform/encoding.h"
#include "tests/lobby/centre_link.h"

namespace {

using namespace lobby;
using lobby_test::PumpUntil;

constexpr int32_t kRoom = 101;  // a room of type 2 with 20 tables of 3 seats

// A room as the lobby runs it: the connect events and messages of the game link reach the
// room entry and the room handlers, which keep a table model.
class RoomSession : public centretest::CentreLink, public IRoomEntryHost, public ITablesView {
 public:
  CRoomConnections connections;
  CRoomEntry entry{*this, connections, nullptr};
  TableRule rule;  // the player's table rule
  CTableModel model;
  std::vector<int32_t> results;  // codes of MSGRESULT
  std::vector<std::string> notices;
  bool entered = false, closed = false;
  std::vector<int32_t> leftUsers;  // MSGPLAYERACT action 0: who left the room

  bool Start() {
    model.SetRoom(20, 2, kRoom, 3);
    RoomLayout layout;  // three seats a table
    layout.unit = {220, 230};
    layout.chairs = {{-106, -24}, {58, -24}, {-24, 34}};
    layout.statuses = layout.chairs;
    layout.nicknameSides = {0, 0, 0};
    model.SetLayout(layout, {{330, 70}, {144, 96}, {28, 16}, {240, 26}});
    model.SetOwnKey(session.Key());
    return CentreLink::Start("RoomSession");
  }
  IMsgClient* Game() { return CentreLink::Game(kRoom); }

  // IConnectHost
  void EraseConnecting(int roomId) override { connections.Erase(roomId); }
  // IRoomEntryHost
  void Log(const std::string&) override {}
  void ShowWaitScreen(const std::string&) override {}
  void EndWaitScreen() override {}
  bool HasConnectWorker() override { return worker != nullptr; }
  void QueueGameConnect(const std::string& host, int32_t port, int32_t roomId) override {
    Connect(host, port, roomId);
  }
  const TableRule& KeptTableRule() override { return rule; }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  void ShowTables(int32_t) override {}
  void SendTableRule(int32_t, const TableRule& rule) override {
    Msg13100 m;
    m.areaId = session.areaId;
    m.userId = session.userId;
    m.rule = rule;
    SendMsg13100(*Game(), m);
  }
  void RequestGetData(int32_t roomId, int32_t value) override {
    MsgGsGetData m;
    m.roomId = roomId;
    m.value = value;
    SendMsgGsGetData(*Game(), m);
  }
  void CloseRoom(int32_t) override { closed = true; }
  // No game is started here (no launcher): the wait for the tables has nothing to do.
  void WaitForTables(uint32_t) override {}
  void StopTablesWait() override {}
  // ITablesView
  CTableModel* TableModel() override { return &model; }
  void RedrawTable(int32_t) override {}
  void Relayout() override { model.LayoutFor({893, 673}); }
  void SetStakeLevels(const std::vector<int32_t>&) override {}

 protected:
  void OnLinkDown(int32_t roomId, bool active) override {
    if (!active)
      entry.OnLinkLost(roomId);
  }
  void OnServerMessage(const NetMsgHeader& header, const char* body) override {
    const NetMsgHeader* h = &header;
    switch (h->id) {
      case MSGRESULT:
        Read<MsgResult>(body, h->len, [&](const MsgResult& m) {
          results.push_back(m.code);
          if (m.request == MSGGSCLIENTENTER && m.code == 0) {
            entered = true;
            entry.EnterRoom(h->roomId);
          }
        });
        break;
      case MSGTABLELIST:
        Read<MsgTableList>(body, h->len, [&](const MsgTableList& m) { OnTableList(m, 2, *this); });
        break;
      case MSGPLAYERLIST:
        Read<MsgPlayerList>(body, h->len,
                            [&](const MsgPlayerList& m) { OnPlayerListTables(m, *this); });
        break;
      case MSGPLAYERCHANGESEAT:
        Read<MsgPlayerChangeSeat>(body, h->len, [&](const MsgPlayerChangeSeat& m) {
          // The store's record of the player: here only his key and name matter.
          UserInfo p;
          p.areaId = m.areaId;
          p.userId = m.userId;
          std::strcpy(p.nickname, "seated");
          OnSeatChangeTables(m, 2, p, *this);
        });
        break;
      case MSGPLAYERACT:
        Read<MsgPlayerAct>(body, h->len, [&](const MsgPlayerAct& m) {
          if (m.action == 0 && m.roomId == kRoom)
            leftUsers.push_back(m.userId);
        });
        break;
      default:
        break;
    }
  }
};

class RoomGameServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(centre_.Start());
    ASSERT_TRUE(session_.session.Open(centre_, "player1"));
    ASSERT_TRUE(session_.Start());
  }
  void TearDown() override { session_.Stop(); }
  std::string Line(const std::string& prefix) { return centretest::AwaitLine(centre_, prefix); }
  signintest::GameCentre centre_;
  RoomSession session_;
};

TEST_F(RoomGameServerTest, EnterSeeTheDemoPlayersSitStandAndLeave) {
  // The player's table rule: gold and score conditions, invitation option 1, watch.
  TableSettingsForm form;
  form.goldOn = form.scoreOn = true;
  form.net = "5";
  form.gold = "2000";
  form.score = "30";
  form.invite1 = true;
  session_.rule = BuildTableRule(form, true);

  ASSERT_TRUE(session_.entry.ConnectGameSvr({kRoom, "127.0.0.1", centre_.Port("game")}));
  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + std::to_string(session_.session.userId) + " 101 0");
  EXPECT_EQ(Line("RULE "), "RULE " + std::to_string(session_.session.userId) +
                               " ok flags=48 watch=1 net=5 gold=2000 score=30 invite=1 "
                               "password=-");
  CTableModel& m = session_.model;
  ASSERT_TRUE(PumpUntil([&] { return m.Ready() && m.Tables()[1].OccupiedSeats() == 3; },
                        std::chrono::seconds(60)));
  EXPECT_EQ(m.Tables()[0].OccupiedSeats(), 2);
  EXPECT_EQ(m.GetTableStatus(1), 2) << "the full table plays";
  EXPECT_TRUE(m.IsTableLocked(2));
  EXPECT_TRUE(m.Tables()[5].seats[1].vip);

  // A click on a seat of table 0 that a demo player holds, at an idle table: refused.
  const SeatInfo& taken = m.Tables()[0].seats[0];
  const auto click = m.Click({taken.seatRect.left + 1, taken.seatRect.top + 1});
  ASSERT_TRUE(click.has_value());
  EXPECT_EQ(DecideSeatClick({click->code, m.GetTableStatus(0), 0, false}).kind,
            SeatClickAction::kRefuse);

  // An empty seat: sit down.
  const SeatInfo& empty = m.Tables()[4].seats[1];
  const auto sit = m.Click({empty.seatRect.left + 1, empty.seatRect.top + 1});
  ASSERT_TRUE(sit.has_value());
  ASSERT_EQ(DecideSeatClick({sit->code, 0, 0, false}).kind, SeatClickAction::kSitDown);
  session_.SitDown(kRoom, sit->table, sit->seat, "", false);
  EXPECT_EQ(Line("SIT "), "SIT " + std::to_string(session_.session.userId) + " 4 1 0");
  ASSERT_TRUE(PumpUntil([&] { return m.FindUserSeat(m.OwnKey()).has_value(); }));
  EXPECT_EQ(*m.FindUserSeat(m.OwnKey()), std::make_pair(4, 1));

  // The locked table: a wrong password is refused, the right one lets the player in.
  session_.SitDown(kRoom, 2, 1, "wrongpass", false);
  ASSERT_TRUE(PumpUntil([&] { return !session_.results.empty() && session_.results.back() != 0; }));
  EXPECT_EQ(session_.results.back(), 113013);
  session_.SitDown(kRoom, 2, 1, "demo1234", false);
  ASSERT_TRUE(PumpUntil([&] {
    auto at = m.FindUserSeat(m.OwnKey());
    return at && at->first == 2;
  }));
  EXPECT_EQ(m.Tables()[4].OccupiedSeats(), 0) << "his old seat is free";

  // Stand up: the seat request to no seat.
  session_.StandUp(kRoom);
  EXPECT_EQ(Line("STAND "), "STAND " + std::to_string(session_.session.userId) + " 2 1");
  ASSERT_TRUE(PumpUntil([&] { return !m.FindUserSeat(m.OwnKey()).has_value(); }));
  EXPECT_TRUE(m.IsTableLocked(2)) << "the demo player still sits behind the password";
  // The leave notice takes him off the room, and the server tells him so too.
  session_.LeaveRoom(kRoom);
  EXPECT_EQ(Line("GAMELEAVE "), "GAMELEAVE " + std::to_string(session_.session.userId) + " 101");
  EXPECT_TRUE(PumpUntil([&] {
    return std::count(session_.leftUsers.begin(), session_.leftUsers.end(),
                      session_.session.userId) == 1;
  }));
}

// Table passwords travel as GBK bytes: the table rule's password is checked by its length in
// bytes (6 to 16), whatever the characters, and a locked table lets in exactly those bytes.
TEST_F(RoomGameServerTest, AChinesePasswordLocksTheTableByteForByte) {
  ASSERT_TRUE(session_.entry.ConnectGameSvr({kRoom, "127.0.0.1", centre_.Port("game")}));
  ASSERT_TRUE(PumpUntil([&] { return session_.entered; }));
  ASSERT_FALSE(Line("RULE ").empty()) << "the rule sent with the room entry";
  const std::string owner = std::to_string(session_.session.userId);
  struct RuleCase {
    std::string password;
    bool accepted;
  };
  const RuleCase rules[] = {
      {"中文", false},             // 4 bytes
      {"中文a", false},            // 5 bytes
      {"一二三四五六七八", true},  // 16 bytes
      {"中文密码", true},          // 8 bytes: the one kept
  };
  for (const RuleCase& c : rules) {
    SCOPED_TRACE(platform::GbkToUtf8(c.password));
    TableSettingsForm form;
    form.vip = form.passwordOn = true;
    form.password = c.password;
    session_.SendTableRule(kRoom, BuildTableRule(form, false));
    const std::string line = Line("RULE " + owner + " ");
    if (c.accepted) {
      EXPECT_EQ(line.rfind("RULE " + owner + " ok ", 0), 0u) << line;
      const std::string tail = " password=" + platform::GbkToUtf8(c.password);
      EXPECT_TRUE(line.ends_with(tail)) << line;
    } else {
      EXPECT_EQ(line, "RULE " + owner + " bad password");
    }
  }

  // The owner sits down at an empty table first: his password locks it.
  session_.SitDown(kRoom, 7, 0, "", false);
  EXPECT_EQ(Line("SIT " + owner + " "), "SIT " + owner + " 7 0 0");
  ASSERT_TRUE(PumpUntil([&] { return session_.model.IsTableLocked(7); }));

  RoomSession guest;
  ASSERT_TRUE(guest.session.Open(centre_, "player2"));
  ASSERT_TRUE(guest.Start());
  ASSERT_TRUE(guest.entry.ConnectGameSvr({kRoom, "127.0.0.1", centre_.Port("game")}));
  ASSERT_TRUE(PumpUntil([&] { return guest.entered; }));
  const std::string guestId = std::to_string(guest.session.userId);
  struct SitCase {
    std::string password;
    int code;
  };
  const SitCase sits[] = {
      {"中文密", 113013},     // a prefix
      {"中文密码a", 113013},  // one byte more
      {"中文密玛", 113013},   // one character off
      // The same text in UTF-8.
      {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAF\x86\xE7\xA0\x81", 113013},
      {"中文密码", 0},
  };
  for (const SitCase& c : sits) {
    SCOPED_TRACE(platform::GbkToUtf8(c.password));
    guest.SitDown(kRoom, 7, 1, c.password, false);
    EXPECT_EQ(Line("SIT " + guestId + " "), "SIT " + guestId + " 7 1 " + std::to_string(c.code));
  }
  EXPECT_TRUE(PumpUntil([&] { return session_.model.Tables()[7].OccupiedSeats() == 2; }))
      << "the owner's room sees his guest";
  guest.Stop();
}

TEST_F(RoomGameServerTest, AFailedConnectLeavesTheRoomFreeToOpenAgain) {
  const int dead = testsupport::FreePort();
  ASSERT_NE(dead, 0);
  // (A second open while the first is connecting is refused; room_entry_test shows it
  // without racing the worker.)
  ASSERT_TRUE(session_.entry.ConnectGameSvr({kRoom, "127.0.0.1", dead}));
  ASSERT_TRUE(
      PumpUntil([&] { return !session_.connections.Contains(kRoom); }, std::chrono::seconds(60)));
  EXPECT_FALSE(session_.entered);
  ASSERT_TRUE(session_.entry.ConnectGameSvr({kRoom, "127.0.0.1", centre_.Port("game")}));
  EXPECT_TRUE(PumpUntil([&] { return session_.entered; }, std::chrono::seconds(60)));
}

TEST_F(RoomGameServerTest, ALostGameLinkTellsThePlayerAndClosesTheRoom) {
  ASSERT_TRUE(session_.entry.ConnectGameSvr({kRoom, "127.0.0.1", centre_.Port("game")}));
  ASSERT_TRUE(PumpUntil([&] { return session_.entered; }, std::chrono::seconds(60)));
  ASSERT_TRUE(centre_.Order("stop game"));
  ASSERT_TRUE(PumpUntil([&] { return session_.closed; }, std::chrono::seconds(60)));
  EXPECT_EQ(session_.notices, std::vector<std::string>{"与服务器失去连接"});
}

}  // namespace
