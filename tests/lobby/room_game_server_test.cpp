// The rooms against the test centre's game server, over real links: enter a room with the
// session values, send the table rule (checked there field by field), receive the players
// and tables and see the demo players on their seats, sit down, be refused a locked table
// and let in with its password, stand up, and leave.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "lobby/room/room_entry.h"
#include "lobby/room/room_handlers.h"
#include "lobby/room/tables_view.h"
#include "lobby/room/seat_click.h"
#include "lobby/room/table_model.h"
#include "lobby/room/table_settings.h"
#include "net/client_pool.h"
#include "net/clients.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/ui/window.h"
#include "protocol/bin_stream.h"
#include "protocol/msg_ids.h"
#include "protocol/senders.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/signin_centre.h"
#include "tests/support/python_peer.h"

namespace {

using namespace lobby;
using lobby_test::PumpUntil;

constexpr int32_t kRoom = 101;  // a room of type 2 with 20 tables of 3 seats

// A room as the lobby runs it, on one window: the connect events and messages of the game
// link reach the room entry and the room handlers, which keep a table model.
class RoomSession : public platform::Window,
                    public IConnectHost,
                    public IRoomEntryHost,
                    public ITablesView {
 public:
  int32_t areaId = 1, userId = 0;
  std::string digest;
  uint8_t token[16] = {};
  CPool registry;
  ILinkPool* pool = nullptr;
  std::unique_ptr<CConnectSvr> worker;
  CRoomConnections connections;
  CRoomEntry entry{*this, connections, nullptr};
  TableRule rule;  // the player's table rule
  CTableModel model;
  std::vector<int32_t> results;  // codes of MSGRESULT
  std::vector<std::string> notices;
  bool entered = false, closed = false;

  bool Start() {
    CreateParams p;
    p.className = "RoomSession";
    if (!Create(p))
      return false;
    registry.SetNotifyWindow(Handle());
    pool = CreateLinkPool();
    pool->SetCallback(&registry, 15);
    if (!pool->Start(0, 0, 4))
      return false;
    worker = std::make_unique<CConnectSvr>(this, &registry);
    model.SetRoom(20, 2, kRoom, 3);
    RoomLayout layout;  // three seats a table
    layout.unit = {220, 230};
    layout.chairs = {{-106, -24}, {58, -24}, {-24, 34}};
    layout.statuses = layout.chairs;
    layout.nicknameSides = {0, 0, 0};
    model.SetLayout(layout, {{330, 70}, {144, 96}, {28, 16}, {240, 26}});
    model.SetOwnKey((int64_t{areaId} << 32) | userId);
    return worker->Start();
  }
  void Stop() {
    worker.reset();
    std::atomic<bool> released{false};
    std::thread stopper([&] {
      ReleaseLinkPool(pool);
      released = true;
    });
    PumpUntil([&] { return released.load(); }, std::chrono::seconds(30));
    stopper.join();
  }
  IMsgClient* Game() { return registry.GetGameClient(kRoom); }

  // IConnectHost
  ILinkPool* ConnectLinkPool() override { return pool; }
  void EndWaitScreen() override {}
  void EraseConnecting(int roomId) override { connections.Erase(roomId); }
  // IRoomEntryHost
  void Log(const std::string&) override {}
  void ShowWaitScreen(const std::string&) override {}
  bool HasConnectWorker() override { return worker != nullptr; }
  void QueueGameConnect(const std::string& host, int32_t port, int32_t roomId) override {
    worker->AddConnect(CLIENT_GAME, host, port, roomId);
  }
  const TableRule& KeptTableRule() override { return rule; }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  void ShowTables(int32_t) override {}
  void SendTableRule(int32_t, const TableRule& rule) override {
    Msg13100 m;
    m.areaId = areaId;
    m.userId = userId;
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
  // ITablesView
  CTableModel* TableModel() override { return &model; }
  void RedrawTable(int32_t) override {}
  void Relayout() override { model.LayoutFor({893, 673}); }
  void SetStakeLevels(const std::vector<int32_t>&) override {}

  void SitDown(int32_t table, int32_t seat, const std::string& password, bool watch) {
    MsgSitDown m;
    m.roomId = kRoom;
    m.areaId = areaId;
    m.userId = userId;
    m.table = m.seat = -1;
    m.wantedTable = table;
    m.wantedSeat = seat;
    m.flag1 = password.empty() ? 0 : 1;
    std::strncpy(m.password, password.c_str(), sizeof m.password - 1);
    m.flag2 = watch;
    SendMsgSitDown(*Game(), m);
  }
  void StandUp() {
    MsgPlayerAct m;
    m.roomId = kRoom;
    m.areaId = areaId;
    m.userId = userId;
    SendMsgPlayerAct(*Game(), m);
  }

 protected:
  template <typename R, typename F>
  static void Read(const char* body, int32_t len, F&& then) {
    auto r = std::make_unique<R>();
    BinStream s(body, static_cast<size_t>(len));
    r->Read(s);
    then(*r);
  }
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_NETEVENT) {
      const auto* e = reinterpret_cast<const NetEventInfo*>(l);
      if (w == CLIENT_GAME && e->connected) {
        MsgGsClientEnter m;
        m.roomId = e->roomId;
        m.areaId = areaId;
        m.userId = userId;
        std::strncpy(m.passwordHash, digest.c_str(), sizeof m.passwordHash - 1);
        std::memcpy(m.token, token, sizeof token);
        SendMsgGsClientEnter(*Game(), m);
      } else if (w == CLIENT_GAME && !e->connected && !e->active) {
        entry.OnLinkLost(e->roomId);
      }
      return 0;
    }
    if (id != WM_LOBBY_NETMSG)
      return 0;
    const auto* h = reinterpret_cast<const NetMsgHeader*>(w);
    const char* body = reinterpret_cast<const char*>(l);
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
      default:
        break;
    }
    return 0;
  }
};

class RoomGameServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(centre_.Start());
    ASSERT_TRUE(centre_.Order("session player1"));
    std::string line;  // printed before the command's OK
    for (const std::string& seen : centre_.Seen())
      if (seen.rfind("SESSION ", 0) == 0)
        line = seen;
    std::istringstream words(line);
    std::string tag, hex;
    words >> tag >> session_.userId >> hex >> session_.digest;
    ASSERT_EQ(hex.size(), 32u);
    for (size_t i = 0; i < 16; ++i)
      session_.token[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    ASSERT_TRUE(session_.Start());
  }
  void TearDown() override { session_.Stop(); }
  std::string Line(const std::string& prefix) {
    std::string line;
    PumpUntil(
        [&] {
          line = centre_.WaitFor(prefix, std::chrono::milliseconds(5));
          return !line.empty();
        },
        std::chrono::seconds(60));
    return line;
  }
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
  EXPECT_EQ(Line("GAMEENTER "), "GAMEENTER " + std::to_string(session_.userId) + " 101 0");
  EXPECT_EQ(Line("RULE "), "RULE " + std::to_string(session_.userId) +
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
  session_.SitDown(sit->table, sit->seat, "", false);
  EXPECT_EQ(Line("SIT "), "SIT " + std::to_string(session_.userId) + " 4 1 0");
  ASSERT_TRUE(PumpUntil([&] { return m.FindUserSeat(m.OwnKey()).has_value(); }));
  EXPECT_EQ(*m.FindUserSeat(m.OwnKey()), std::make_pair(4, 1));

  // The locked table: a wrong password is refused, the right one lets the player in.
  session_.SitDown(2, 1, "wrongpass", false);
  ASSERT_TRUE(PumpUntil([&] { return !session_.results.empty() && session_.results.back() != 0; }));
  EXPECT_EQ(session_.results.back(), 113013);
  session_.SitDown(2, 1, "demo1234", false);
  ASSERT_TRUE(PumpUntil([&] {
    auto at = m.FindUserSeat(m.OwnKey());
    return at && at->first == 2;
  }));
  EXPECT_EQ(m.Tables()[4].OccupiedSeats(), 0) << "his old seat is free";

  // Stand up, then leave: the server takes him off the room.
  session_.StandUp();
  EXPECT_EQ(Line("STAND "), "STAND " + std::to_string(session_.userId) + " 2 1");
  ASSERT_TRUE(PumpUntil([&] { return !m.FindUserSeat(m.OwnKey()).has_value(); }));
  EXPECT_TRUE(m.IsTableLocked(2)) << "the demo player still sits behind the password";
  session_.registry.GetGameClient(kRoom)->CloseLink();
  EXPECT_EQ(Line("GAMELEAVE "), "GAMELEAVE " + std::to_string(session_.userId) + " 101");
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
