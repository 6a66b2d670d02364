// The road into a room: the module check's answers, one connect per room until it fails or
// the room is left, what the entry sends in which order, the lost link, and the table rule
// sent again only when it changed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "lobby/room/room_entry.h"
#include "lobby/room/table_settings.h"
#include "protocol/msg_ids.h"
#include "update/novate_proxy.h"

namespace {

using namespace lobby;

class CheckingNovate : public Novate::INovateProxy {
 public:
  int status = Novate::kCheckCurrent;
  std::vector<std::string> keys;
  bool Init() override { return true; }
  void SetListener(Novate::INovateListener*) override {}
  void SetLowerCaseKeys(int) override {}
  bool LoadVersionCombine(const std::string&) override { return true; }
  void AddServer(const std::string&, int, int) override {}
  bool IsLobbyInstallPending() override { return false; }
  bool GetLocalVersion(const std::string&, std::string*, std::string*) override { return false; }
  bool StartLobbyUpdate(int, const std::string&, int, int) override { return false; }
  int GetActiveCount() override { return 0; }
  void CloseUpdater(int) override {}
  int CheckModule(const std::string&, const std::string& key, int force) override {
    keys.push_back(key + "/" + std::to_string(force));
    return status;
  }
};

class Host : public IRoomEntryHost, public IGameLauncher {
 public:
  bool worker = true;
  std::vector<std::string> events;
  void Log(const std::string& line) override { events.push_back("log " + line); }
  void ShowWaitScreen(const std::string& text) override { events.push_back("wait " + text); }
  bool QueueGameConnect(const std::string& host, int32_t port, int32_t room) override {
    events.push_back("connect " + host + ":" + std::to_string(port) + " " + std::to_string(room));
    return worker;
  }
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
  void Close(int32_t room) override { events.push_back("endgame " + std::to_string(room)); }
};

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
  EXPECT_FALSE(entry.ConnectGameSvr({102, "h", 1}));
  EXPECT_FALSE(connections.Contains(102)) << "no worker: the room can be opened again";
}

TEST(RoomEntry, EnteringSendsTheRuleAndAsksForPlayersThenTables) {
  Host host;
  CRoomConnections connections;
  CRoomEntry entry(host, connections, &host);
  TableRule rule;
  rule.flags = kRuleGold;
  entry.SetTableRule(rule);
  entry.EnterRoom(101);
  EXPECT_EQ(host.events, (std::vector<std::string>{"tables 101", "rule 101 16", "getdata 101 13060",
                                                   "getdata 101 13050", "game 101"}));
  host.events.clear();
  entry.OnLinkLost(101);
  EXPECT_EQ(host.events, (std::vector<std::string>{"notice 与服务器失去连接", "close 101"}));
}

TEST(RoomEntry, TheTableRuleIsSentToEveryRoomOnlyWhenItChanged) {
  Host host;
  CRoomConnections connections;
  CRoomEntry entry(host, connections, nullptr);
  TableRule rule;
  EXPECT_FALSE(entry.ApplyTableSettings(rule)) << "equal to the zeroed rule kept at start";
  rule.limit[1] = 500;
  EXPECT_TRUE(entry.ApplyTableSettings(rule));
  EXPECT_FALSE(entry.ApplyTableSettings(rule));
  EXPECT_EQ(host.events, std::vector<std::string>{"rule 0 0"});
  EXPECT_EQ(entry.KeptTableRule().limit[1], 500);
}

}  // namespace
