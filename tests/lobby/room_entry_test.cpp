// The road into a room: the module check's answers, one connect per room until it fails or
// the room is left and none without a connect worker, what the entry sends in which order,
// the lost link, and the table rule the settings make.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/room/room_entry.h"
#include "lobby/room/table_settings.h"
#include "platform/clock.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/checking_novate_test.h"
#include "update/novate_proxy.h"

namespace {

using namespace lobby;

using lobby_test::CheckingNovate;

class Host : public IRoomEntryHost, public IGameLauncher {
 public:
  bool worker = true;
  TableRule rule;
  std::vector<std::string> events;
  void Log(const std::string& line) override { events.push_back("log " + line); }
  void ShowWaitScreen(const std::string& text) override { events.push_back("wait " + text); }
  void EndWaitScreen() override { events.push_back("endwait"); }
  bool HasConnectWorker() override { return worker; }
  void QueueGameConnect(const std::string& host, int32_t port, int32_t room) override {
    events.push_back("connect " + host + ":" + std::to_string(port) + " " + std::to_string(room));
  }
  const TableRule& KeptTableRule() override { return rule; }
  void ShowNotice(const std::string& text) override { events.push_back("notice " + text); }
  void ShowTables(int32_t room) override { events.push_back("tables " + std::to_string(room)); }
  void SendTableRule(int32_t room, const TableRule& rule) override {
    events.push_back("rule " + std::to_string(room) + " " + std::to_string(rule.flags));
  }
  void RequestGetData(int32_t room, int32_t value) override {
    events.push_back("getdata " + std::to_string(room) + " " + std::to_string(value));
  }
  void CloseRoom(int32_t room) override { events.push_back("close " + std::to_string(room)); }
  void Open(int32_t room) override { events.push_back("game " + std::to_string(room)); }
  void Start(int32_t room) override { events.push_back("start " + std::to_string(room)); }
  void Close(int32_t room) override { events.push_back("endgame " + std::to_string(room)); }
  // The lobby's timer of the wait for the tables: the tick at which it falls due.
  std::optional<uint64_t> tablesDue;
  void WaitForTables(uint32_t ms) override { tablesDue = platform::GetClock().TickMs() + ms; }
  void StopTablesWait() override { tablesDue.reset(); }
};

// Moves the clock on by `ms`; the host's timer, when it falls due, tells the entry (once, as
// the lobby's timer does).
void Advance(platform::ManualClock& clock, Host& host, CRoomEntry& entry, uint64_t ms) {
  clock.Advance(ms);
  if (host.tablesDue && *host.tablesDue <= clock.TickMs()) {
    host.tablesDue.reset();
    entry.OnTablesWaitOver();
  }
}

// The events that tell the wait screen's end, the game's start and its close.
std::vector<std::string> GameEvents(const Host& host) {
  std::vector<std::string> events;
  for (const std::string& e : host.events)
    if (e == "endwait" || e.rfind("start ", 0) == 0 || e.rfind("endgame ", 0) == 0)
      events.push_back(e);
  return events;
}

TEST(RoomEntry, TheModuleCheckLetsThePlayerOnOrTellsWhy) {
  struct Case {
    int status;
    bool go;
    const char* text;
  } cases[] = {{Novate::kCheckCurrent, true, ""},
               {Novate::kCheckStarted, false, ""},
               {Novate::kCheckUnknownKey, false, "无法连接更新服务器"},
               {Novate::kCheckTooMany, false, "同时更新任务数满"},
               {Novate::kCheckNoUpdater, false, "无法开启自动更新进程"},
               {3, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    CheckingNovate novate;
    novate.status = c.status;
    const ModuleCheck check = CheckGameModule(&novate, "斗地主", "sample");
    EXPECT_EQ(check.go, c.go);
    EXPECT_EQ(check.text, c.text);
    EXPECT_EQ(novate.keys, std::vector<std::string>{"sample/0"});
  }
  EXPECT_TRUE(CheckGameModule(nullptr, "", "").go) << "no update client: no check";
}

TEST(RoomEntry, OneConnectPerRoomUntilItFailsOrTheRoomIsLeft) {
  Host host;
  CRoomConnections connections;
  CRoomEntry entry(host, connections, &host);
  EXPECT_TRUE(entry.ConnectGameSvr({101, "127.0.0.1", 9100}));
  EXPECT_FALSE(entry.ConnectGameSvr({101, "127.0.0.1", 9100})) << "already connecting";
  EXPECT_EQ(host.events,
            (std::vector<std::string>{
                "log CLobbyDlg::ConnectGameSvr roomid = 101, ip = 127.0.0.1, port = 9100",
                "wait 正在加载数据，请稍候", "connect 127.0.0.1:9100 101",
                "log CLobbyDlg::ConnectGameSvr roomid = 101, ip = 127.0.0.1, port = 9100"}));
  // The connect worker reports a failure from its own thread.
  std::thread worker([&] { connections.Erase(101); });
  worker.join();
  EXPECT_TRUE(entry.ConnectGameSvr({101, "127.0.0.1", 9100}));
  entry.LeaveRoom(101);
  EXPECT_FALSE(connections.Contains(101));
  EXPECT_EQ(host.events.back(), "endgame 101");

  host.worker = false;
  host.events.clear();
  EXPECT_FALSE(entry.ConnectGameSvr({102, "h", 1}));
  EXPECT_FALSE(connections.Contains(102)) << "no worker: the room can be opened again";
  EXPECT_EQ(
      host.events,
      std::vector<std::string>{"log CLobbyDlg::ConnectGameSvr roomid = 102, ip = h, port = 1"})
      << "and no wait screen that nothing would end";
}

TEST(RoomEntry, EnteringSendsTheRuleAndAsksForPlayersThenTables) {
  Host host;
  CRoomConnections connections;
  CRoomEntry entry(host, connections, &host);
  host.rule.flags = kRuleGold;
  entry.EnterRoom(101);
  EXPECT_EQ(host.events, (std::vector<std::string>{"tables 101", "rule 101 16", "getdata 101 13060",
                                                   "getdata 101 13050", "game 101"}));
  host.events.clear();
  entry.OnLinkLost(101);
  EXPECT_EQ(host.events, (std::vector<std::string>{"notice 与服务器失去连接", "close 101"}));
}

// The first table list of an entry starts the room's game, or the end of the wait for it
// when it is late (the list's wait screen ends then, and a list that comes later starts
// nothing); a leave while the entry still waits (for the server's answer or for its
// tables) ends the wait screen, so that a room whose answer never comes is never a trap,
// and stops the wait; a list that belongs to no waiting entry starts nothing.
TEST(RoomEntry, TheFirstTableListOrTheEndOfItsWaitStartsTheGameOnce) {
  struct Case {
    const char* name;
    // "connect", "enter", "tables", "leave", "lost" (the game link), "almost" (the clock
    // moved on to just before the wait is over), "late" (the clock moved on by the whole
    // wait)
    std::vector<const char*> steps;
    std::vector<std::string> events;
  } cases[] = {
      {"tables listed: the game starts once",
       {"connect", "enter", "tables", "tables"},
       {"start 101"}},
      {"tables listed in time: the wait's end starts nothing more",
       {"connect", "enter", "almost", "tables", "late", "late"},
       {"start 101"}},
      {"tables late: the wait's end starts the game, the list nothing",
       {"connect", "enter", "almost", "late", "tables", "late"},
       {"endwait", "start 101"}},
      {"tables never listed: the game starts once",
       {"connect", "enter", "late", "late"},
       {"endwait", "start 101"}},
      {"left before the answer", {"connect", "leave", "late"}, {"endwait", "endgame 101"}},
      {"left before the tables", {"connect", "enter", "leave", "late"}, {"endwait", "endgame 101"}},
      {"left after the tables: the wait has ended",
       {"connect", "enter", "tables", "leave"},
       {"start 101", "endgame 101"}},
      {"left after the wait's end",
       {"connect", "enter", "late", "leave"},
       {"endwait", "start 101", "endgame 101"}},
      {"the link lost while waiting: no game starts", {"connect", "enter", "lost", "late"}, {}},
      {"a list before the answer (a left link's)", {"connect", "tables"}, {}},
      {"a list after the leave",
       {"connect", "enter", "leave", "tables"},
       {"endwait", "endgame 101"}},
      {"entered again: its own tables start its game",
       {"connect", "enter", "tables", "leave", "connect", "enter", "tables"},
       {"start 101", "endgame 101", "start 101"}},
      {"entered again before the last entry's wait was over: the wait counts from the new answer",
       {"connect", "enter", "almost", "leave", "connect", "enter", "almost", "tables"},
       {"endwait", "endgame 101", "start 101"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedManualClock clock;
    Host host;
    CRoomConnections connections;
    CRoomEntry entry(host, connections, &host);
    for (const std::string step : c.steps) {
      if (step == "connect")
        ASSERT_TRUE(entry.ConnectGameSvr({101, "127.0.0.1", 9100}));
      else if (step == "enter")
        entry.EnterRoom(101);
      else if (step == "tables")
        entry.OnTablesListed(101);
      else if (step == "leave")
        entry.LeaveRoom(101);
      else if (step == "lost")
        entry.OnLinkLost(101);
      else if (step == "almost")
        Advance(*clock, host, entry, kTablesWaitMs - 1);
      else
        Advance(*clock, host, entry, kTablesWaitMs);
    }
    EXPECT_EQ(GameEvents(host), c.events);
    EXPECT_FALSE(host.tablesDue) << "the lobby's timer is left running";
  }
}

// Two rooms entered a second apart each wait their own time for their tables on the lobby's
// one timer.
TEST(RoomEntry, EachEntryWaitsItsOwnTimeForItsTables) {
  platform::ScopedManualClock clock;
  Host host;
  CRoomConnections connections;
  CRoomEntry entry(host, connections, &host);
  entry.EnterRoom(101);
  Advance(*clock, host, entry, 1000);
  entry.EnterRoom(102);
  ASSERT_TRUE(host.tablesDue);
  EXPECT_EQ(*host.tablesDue, clock->TickMs() + 1000) << "the first entry's wait ends first";
  Advance(*clock, host, entry, 1000);
  EXPECT_EQ(GameEvents(host), (std::vector<std::string>{"endwait", "start 101"}));
  Advance(*clock, host, entry, 999);
  EXPECT_EQ(GameEvents(host).size(), 2u);
  Advance(*clock, host, entry, 1);
  EXPECT_EQ(GameEvents(host),
            (std::vector<std::string>{"endwait", "start 101", "endwait", "start 102"}));
  EXPECT_FALSE(host.tablesDue);
}

TEST(RoomEntry, TheTableRuleTakesTheDialogAndTheWatchOption) {
  TableRule kept;
  kept.flags = kRuleNet;
  kept.limit[0] = 7;
  std::memcpy(kept.password, "secret", 6);
  TableSettingsForm form;
  form.goldOn = true;
  form.gold = "500";
  form.invite1 = true;
  struct Case {
    const char* name;
    const TableSettingsForm* dialog;
    bool watch;
    int32_t flags;
    int32_t gold, invite;
    const char* password;
    bool changed;
  } cases[] = {
      {"no dialog: the kept conditions, the page's watch", nullptr, true, kRuleNet, 0, 0, "secret",
       true},
      {"no dialog, watch as kept: nothing changed", nullptr, false, kRuleNet, 0, 0, "secret",
       false},
      {"the dialog's conditions replace the kept ones", &form, false, kRuleGold, 500, 1, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableRule next = NextTableRule(kept, c.dialog, c.watch);
    EXPECT_EQ(next.option[0], c.watch ? 1 : 0);
    EXPECT_EQ(next.flags, c.flags);
    EXPECT_EQ(next.limit[1], c.gold);
    EXPECT_EQ(next.limit[3], c.invite);
    EXPECT_EQ(std::string(next.password, strnlen(next.password, sizeof next.password)), c.password);
    EXPECT_EQ(!SameTableRule(next, kept), c.changed);
  }
}

}  // namespace
