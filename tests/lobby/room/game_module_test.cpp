// The game module contract, walked with the recording stub modules of test_games/: the
// calls the lobby's room handlers make on a game object through its game window, in order,
// and the host operations the module calls back reaching the lobby.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lobby/bank/bank_view.h"
#include "lobby/core/caches.h"
#include "lobby/room/game_callback.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/game_host.h"
#include "lobby/sums/lobby_core.h"
#include "platform/module.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/game_link_test.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

using lobby_test::Deliver;

// One call the lobby received. What a, b and c hold depends on the call, and arguments a call does
// not have stay 0 or empty, so {"GameLoaded", 5} equals a recorded call with a = 5, b = c = 0 and
// no bytes.
struct LobbyCall {
  LobbyCall(std::string w, int32_t x = 0, int32_t y = 0, int32_t z = 0, std::string data = {})
      : what(std::move(w)), a(x), b(y), c(z), bytes(std::move(data)) {}
  std::string what;
  int32_t a, b, c;
  std::string bytes;
  bool operator==(const LobbyCall&) const = default;
};

// Stands in for the lobby behind GameCallback and CGameDlg and notes requests in the order they
// arrive. Tests compare the whole list, so a missing, extra or reordered call fails them.
class FakeLobby : public GameLobbyPort {
 public:
  RoomInfo room;
  bool hasRoom = true;
  std::vector<LobbyCall> calls;

  // The room id is ignored. The pointer leads to the member itself, so a test that changes room or
  // hasRoom changes what the next call sees.
  const RoomInfo* CurrentRoom(int32_t) override { return hasRoom ? &room : nullptr; }
  void EndWaitScreen() override { calls.push_back({"EndWaitScreen"}); }
  void RequestGameLoaded(int32_t roomId) override { calls.push_back({"GameLoaded", roomId}); }
  void RequestTableOper(int32_t roomId) override { calls.push_back({"TableOper", roomId}); }
  // The bytes are copied by length, not up to a zero, so binary data compares exactly. The length
  // must not be negative, since the cast to size_t would make it huge.
  void RequestGameMsg(int32_t roomId, int32_t length, const void* data) override {
    calls.push_back({"GameMsg", roomId, length, 0,
                     std::string(static_cast<const char*>(data), size_t(length))});
  }
  void RequestSitDown(int32_t roomId, int32_t table, int32_t seat) override {
    calls.push_back({"SitDown", roomId, table, seat});
  }
  void PostRoomState(int32_t roomId, int32_t state) override {
    calls.push_back({"RoomState", roomId, state});
  }
  void RequestBuyItem(int32_t item, int32_t quantity) override {
    calls.push_back({"BuyItem", item, quantity});
  }
  void NotifyLobbyRoom(int32_t roomId) override { calls.push_back({"Msg125", roomId}); }
  bool PlaySoundFile(const std::string& path) override {
    calls.push_back({"Sound", 0, 0, 0, path});
    return true;
  }
  // Only the number of paths is noted; a test cannot tell from the record which files were asked
  // for.
  bool PlaySoundGroup(int32_t groupId, const std::list<std::string>& paths) override {
    calls.push_back({"SoundGroup", groupId, int32_t(paths.size())});
    return true;
  }
  bool FreeSoundGroup(int32_t groupId) override {
    calls.push_back({"FreeSoundGroup", groupId});
    return true;
  }
  // The methods from here on note nothing and give empty answers, so a comparison of calls does
  // not show whether they were used.
  void RequestChatMsg(int32_t, int32_t, int32_t, const std::string&) override {}
  void RequestRoomUseProp(int32_t, int32_t, int32_t, int32_t) override {}
  void AskLeave(int32_t, int32_t, const std::string&) override {}
  void ShowNotice(const std::string&, int32_t) override {}
  std::optional<int32_t> BagPropCount(int32_t) override { return std::nullopt; }
  UserInfo LocalPlayer(int32_t) override { return {}; }
  UserInfo RoomPlayer(int32_t, int64_t) override { return {}; }
  int64_t LocalKey() override { return 0; }
  bool VipExpired() override { return false; }
  void RequestPlayerAct(int32_t, int32_t, int64_t) override {}
  bool SmallLayout() override { return false; }
  std::string ProgramFolder() override { return {}; }
  ISettingsHost* SettingsHost() override { return nullptr; }
  IGameBankHost* BankHost() override { return nullptr; }
  IPropHost* PropHost() override { return nullptr; }
  std::vector<GoodsInfo> ShopGoods() override { return {}; }
};

// The in-game bank dialog, noting into its window's calls.
class FakeBank : public IGameBankView {
 public:
  // The bank writes into the window's own list, so bank and window calls share one order. The list
  // must outlive the bank.
  explicit FakeBank(std::vector<std::string>& calls) : calls_(calls) {}
  void Show(bool show) override { calls_.push_back("Bank " + std::to_string(show)); }
  void SetBankGoldText(const std::string& text) override { calls_.push_back("Bank gold " + text); }

 private:
  std::vector<std::string>& calls_;
};

class FakeWindow : public GameWindowPort {
 public:
  bool visible = true;
  std::vector<std::string> calls;
  // Must stay declared after calls: members are built in declaration order, and the bank keeps a
  // reference to that list.
  FakeBank bank{calls};
  bool IsGameWindowVisible() override { return visible; }
  void AskToLeave() override { calls.push_back("AskToLeave"); }
  void FlashCaption() override { calls.push_back("Flash"); }
  void ShowBtnDlg(bool show) override { calls.push_back("BtnDlg " + std::to_string(show)); }
  void ShowChatDlg(bool show, int32_t tab) override {
    calls.push_back("ChatDlg " + std::to_string(show) + " " + std::to_string(tab));
  }
  void AddChatText(const std::string& text, platform::ColorRef colour) override {
    calls.push_back("Chat " + text + " " + std::to_string(colour));
  }
  void ShowPropMenu(int32_t low, int32_t high, bool show) override {
    calls.push_back("PropMenu " + std::to_string(low) + " " + std::to_string(high) + " " +
                    std::to_string(show));
  }
  IGameBankView* BankDlg() override { return &bank; }
  void ShowGameDlg(bool show) override { calls.push_back("GameDlg " + std::to_string(show)); }
  bool IsFeeChecked() override { return true; }
};

// At most size - 1 bytes of the name are copied, so a longer name is cut and the last byte stays
// as UserInfo initialised it.
UserInfo Player(int32_t area, int32_t user, const char* name) {
  UserInfo p;
  p.areaId = area;
  p.userId = user;
  std::strncpy(p.nickname, name, sizeof p.nickname - 1);
  return p;
}

// Points the module cache at the stub modules and describes room 5 for each test. TearDown frees
// the modules after the test body has ended, so game objects held by locals are gone before their
// code is unloaded.
class GameModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCacheProgramFolder(TEST_GAMES_DIR);
    room_.roomid = 5;
    room_.gamekey = "stubgame";
    room_.roomtype = 2;
    // This is a copy: a test that wants the callback to see another room type or status must
    // change lobby_.room, not room_.
    lobby_.room = room_;
  }
  void TearDown() override { FreeGameDlls(); }

  // The log of the stub module `key`, emptied.
  std::vector<std::string>* Log(void* module) {
    using LogFn = std::vector<std::string>* (*)();
    // The symbol is found by name alone, so the cast must match the signature the stub exports. If
    // it is absent the test fails here but goes on with the empty list instead of calling a null
    // pointer.
    auto fn = reinterpret_cast<LogFn>(platform::ModuleSymbol(module, "StubGameLog"));
    EXPECT_NE(fn, nullptr);
    return fn ? fn() : &empty_;
  }

  RoomInfo room_;
  FakeLobby lobby_;
  FakeWindow window_;
  std::vector<std::string> empty_;
};

// A seat change as the room's game server sends it.
MsgPlayerChangeSeat Seat(int32_t area, int32_t user, int32_t oldTable, int32_t oldSeat,
                         int32_t table, int32_t seat) {
  // table and seat carry the place being left, wantedTable and wantedSeat the new one. From -1,-1
  // to 3,1 is sitting down; from 3,1 to -1,-1 is standing up.
  MsgPlayerChangeSeat m;
  m.areaId = area;
  m.userId = user;
  m.table = oldTable;
  m.seat = oldSeat;
  m.wantedTable = table;
  m.wantedSeat = seat;
  return m;
}

// A player of room 5 in state 1, at `table` and `seat` (-1: none).
UserInfo RoomPlayer(int32_t area, int32_t user, const char* name, int32_t table, int32_t seat) {
  UserInfo p = Player(area, user, name);
  p.gameInfo.value[PlayerGameInfo::kState] = 1;
  p.gameInfo.value[PlayerGameInfo::kRoomId] = 5;
  p.gameInfo.value[PlayerGameInfo::kTable] = table;
  p.gameInfo.value[PlayerGameInfo::kSeat] = seat;
  return p;
}

// The room's messages reach the module through the lobby's own handlers (the seat, game and
// player handlers behind the router) and the real game window that hosts it: the order of
// the calls on the game object is theirs.
TEST_F(GameModuleTest, TheLobbyCallsTheGameObjectInItsOrderFromEnteringToLeaving) {
  testsupport::ScratchFolder skin("stubskin");
  ASSERT_FALSE(skin.Path().empty());
  const std::string skinFolder = skin.Path() + "/";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // window reads it. The rectangle comes back in the log as "SetRect 10,20,630,470".
  std::ofstream(skinFolder + "config.ini") << "[config]\ngamewndrc=10,20,630,470\n";
  void* module = GetGameDll("stubgame");
  ASSERT_NE(module, nullptr);
  std::vector<std::string>* log = Log(module);
  // Only the calls of this test are to be compared below, so whatever the log already holds is
  // dropped.
  log->clear();
  std::vector<std::string> chat;
  {
    // The core lives in this inner scope, so it and the windows its store owns are gone before the
    // log is compared.
    LobbyCore core;
    core.session.areaId = 7;
    core.session.userId = 42;
    core.store.AddRoomInfo(room_.roomid, room_);
    for (const UserInfo& p : {RoomPlayer(7, 42, "me", -1, -1), RoomPlayer(7, 43, "left", 3, 0),
                              RoomPlayer(8, 50, "late", -1, -1)})
      core.store.SetRoomPlayer(room_.roomid, CSession::MakeKey(p.areaId, p.userId), p);
    // This count reaches the game as "SetPropCount 2" when the player sits down.
    core.bag.SetPropCount(kHornProp, 2);
    auto window = std::make_unique<CGameDlg>(room_.roomid, lobby_);
    ASSERT_TRUE(window->Init(skinFolder, room_.roomtype, skinFolder, skinFolder));
    ASSERT_EQ(window->LoadGame(room_, module, MakeUserKey(7, 42)), GameLoad::kLoaded);
    // The store takes ownership of the window next; this plain pointer serves only until the
    // room's game is closed.
    CGameDlg* dlg = window.get();
    core.store.AddGameDlg(room_.roomid, std::move(window));

    // The player sits down at table 3, where "left" waits; "late" joins him.
    Deliver(core, MSGPLAYERCHANGESEAT, Seat(7, 42, -1, -1, 3, 1), room_.roomid);
    // The game is already shown, so this seat change adds just "UpdatePlayer 50" and
    // "PlayerJoinGame 8:50 late".
    Deliver(core, MSGPLAYERCHANGESEAT, Seat(8, 50, -1, -1, 3, 2), room_.roomid);
    // The round: the game's data, its result.
    MsgGameMsg msg;
    msg.roomId = room_.roomid;
    msg.length = 3;
    // The stub answers with the bytes reversed: 01 02 ff goes in and ff 02 01 comes out as the
    // "GameMsg" call on the lobby.
    std::memcpy(msg.data, "\x01\x02\xff", 3);
    Deliver(core, MSGGAMEMSG, msg, room_.roomid);
    MsgGameResult result;
    // count covers values and length covers data, each on its own: the log shows "0=5 1=-3" for
    // the first and "abcd" for the second.
    result.count = 2;
    result.values[0] = 5;
    result.values[1] = -3;
    result.length = 2;
    result.data[0] = 0xAB;
    result.data[1] = 0xCD;
    Deliver(core, MSGGAMERESULT, result, room_.roomid);
    // "late" plays (state 3), then is in a state the game does not hear of (4).
    for (int32_t state : {3, 4}) {
      // Together the two messages log "UpdatePlayer 50" twice but "SetPlayerGameInfo 8:50 1" once;
      // the value logged there is 1, not the raw state 3.
      MsgPlayerGameInfo info;
      info.areaId = 8;
      info.userId = 50;
      info.info = RoomPlayer(8, 50, "late", 3, 2).gameInfo;
      info.info.value[PlayerGameInfo::kState] = state;
      Deliver(core, MSGPLAYERGAMEINFO, info, room_.roomid);
    }
    // "late" leaves the table, the player stands up, the room's game is closed.
    Deliver(core, MSGPLAYERCHANGESEAT, Seat(8, 50, 3, 2, -1, -1), room_.roomid);
    Deliver(core, MSGPLAYERCHANGESEAT, Seat(7, 42, 3, 1, -1, -1), room_.roomid);
    EXPECT_FALSE(dlg->IsVisible());
    // The text is copied out before the room's game is closed, because the store owns the window
    // that holds it.
    chat.push_back(dlg->Panel().ChatText()->GetTextWithFaces());
    core.store.CloseRoomGame(room_.roomid);
  }
  // "Show 0" stands twice: standing up hides the game, and destroying the game object hides it
  // again just before "DestroyGameWnd".
  const std::vector<std::string> expected = {
      "CreateGameWnd",
      "Init 7:42 room=5 key=stubgame replay=0",
      "SetRect 10,20,630,470",
      "UpdatePlayer 42",
      "SetSeat 3,1,0",
      "SetPropCount 2",
      "PlayerJoinGame 7:42 me",
      "PlayerJoinGame 7:43 left",
      "Show 1",
      "UpdatePlayer 50",
      "PlayerJoinGame 8:50 late",
      "OnGameMsg 0102ff",
      "OnGameResult 0=5 1=-3 data=abcd",
      "UpdatePlayer 50",
      "SetPlayerGameInfo 8:50 1",
      "UpdatePlayer 50",
      "PlayerLeaveGame 8:50",
      "PlayerLeaveGame 7:42",
      "Show 0",
      "Show 0",
      "DestroyGameWnd",
  };
  // The log belongs to the module, which stays loaded until TearDown, so it can still be read
  // after the game object is destroyed.
  EXPECT_EQ(*log, expected);
  // What the module called back reached the lobby: the ready notice when shown, its reply
  // to the game message byte for byte, the chat line after the result; the closed window
  // released the room's sounds.
  const std::vector<LobbyCall> lobbyExpected = {
      {"EndWaitScreen"},
      {"GameLoaded", 5},
      {"GameMsg", 5, 3, 0, std::string("\xff\x02\x01", 3)},
      {"FreeSoundGroup", 5}};
  EXPECT_EQ(lobby_.calls, lobbyExpected);
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_NE(chat[0].find("round over"), std::string::npos) << chat[0];
}

TEST_F(GameModuleTest, ALoadThatFailsIsReportedAndLeavesEveryLaterCallSkipped) {
  struct Case {
    const char* key;
    GameLoad load;
    const char* text;
    bool created;
  };
  // The rows fail at successive stages. A key with no module, or one with a path in it, yields
  // nothing to load; a module without a destroy function is turned down before anything is
  // created; a module that declines has had its create function called, and its failure text is
  // empty.
  const Case cases[] = {
      {"nosuchgame", GameLoad::kNoModule, "游戏加载失败！", false},
      {"../stubgame", GameLoad::kNoModule, "游戏加载失败！", false},
      {"stubnodestroy", GameLoad::kNoDestroy, "获取销毁函数地址失败！", false},
      {"stubdecline", GameLoad::kDeclined, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    void* module = GetGameDll(c.key);
    // Without a module there is no log to ask for, so the empty list stands in and must stay
    // empty.
    std::vector<std::string>* log = module ? Log(module) : &empty_;
    log->clear();
    GameCallback callback(room_.roomid, lobby_, window_);
    GameHost host;
    EXPECT_EQ(host.Load(module, nullptr, &callback, MakeUserKey(1, 2), room_, {}), c.load);
    EXPECT_EQ(GameLoadFailureText(c.load), c.text);
    EXPECT_EQ(host.Game(), nullptr);
    // With no game object, these calls must neither crash nor reach the module; the log check
    // below would show any that did.
    host.PlayerJoined(Player(1, 2, "me"));
    host.PlayerLeft(MakeUserKey(1, 2));
    EXPECT_EQ(host.GetLeaveTip(), "");
    host.Destroy(true);
    EXPECT_EQ(*log, c.created ? std::vector<std::string>{"CreateGameWnd declined"}
                              : std::vector<std::string>{});
  }
  // None of the rows loads a module without a create function, so only the text of that failure is
  // checked.
  EXPECT_EQ(GameLoadFailureText(GameLoad::kNoCreate), "获取创建函数地址失败！");
}

TEST_F(GameModuleTest, TwoGameWindowsShareOneModuleAndGetTwoObjects) {
  void* first = GetGameDll("stubgame");
  // Asking again for the same key returns the same module handle, so both hosts create their
  // objects from one loaded module.
  EXPECT_EQ(GetGameDll("stubgame"), first);
  GameCallback callback(room_.roomid, lobby_, window_);
  GameHost a, b;
  ASSERT_EQ(a.Load(first, nullptr, &callback, 1, room_, {}), GameLoad::kLoaded);
  ASSERT_EQ(b.Load(first, nullptr, &callback, 1, room_, {}), GameLoad::kLoaded);
  EXPECT_NE(a.Game(), b.Game());
  EXPECT_EQ(a.GetLeaveTip(), "stub leave tip");
  std::vector<std::string>* log = Log(first);
  // Clearing here leaves out the creation of both objects, so the list below holds only what
  // destroying the first one causes.
  log->clear();
  a.Destroy(true);
  // The second call finds nothing left to destroy: "Show 0" and "DestroyGameWnd" are each logged
  // once, and the other host's object is not touched.
  a.Destroy(true);
  EXPECT_EQ(*log, (std::vector<std::string>{"Show 0", "DestroyGameWnd"}));
}

TEST(GameRectTest, OnlyFourFieldsMakeARectangle) {
  struct Case {
    const char* text;
    platform::Rect rect;
  };
  // Only the number of fields decides. Signs and order are not checked, so "-5,0,800,-1" is taken
  // as it stands, while three fields, five fields or an empty text give the default rectangle.
  const Case cases[] = {{"1,2,3,4", {1, 2, 3, 4}},
                        {"-5,0,800,-1", {-5, 0, 800, -1}},
                        {"1,2,3", {}},
                        {"1,2,3,4,5", {}},
                        {"", {}}};
  for (const Case& c : cases) {
    const platform::Rect r = ParseGameRect(c.text);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << c.text;
  }
}

TEST_F(GameModuleTest, LeavingWithoutAskingFollowsTheRoomType) {
  struct Case {
    int32_t roomtype, status;
    LobbyCall call;
  };
  // In type 0 the state posted depends on the room's status: 1 gives 9, 2 gives 3 and 3 gives 1.
  // Type 1 posts 3, and types 2 and 3 leave by asking for table -1 and seat -1, which is standing
  // up.
  const Case cases[] = {
      {0, 1, {"RoomState", 5, 9}}, {0, 2, {"RoomState", 5, 3}},    {0, 3, {"RoomState", 5, 1}},
      {1, 0, {"RoomState", 5, 3}}, {2, 0, {"SitDown", 5, -1, -1}}, {3, 0, {"SitDown", 5, -1, -1}},
  };
  for (const Case& c : cases) {
    lobby_.calls.clear();
    lobby_.room.roomtype = c.roomtype;
    lobby_.room.status = c.status;
    GameCallback callback(5, lobby_, window_);
    EXPECT_EQ(callback.LeaveGame(false), 0);
    EXPECT_EQ(lobby_.calls, std::vector<LobbyCall>{c.call}) << c.roomtype << "/" << c.status;
  }
  lobby_.calls.clear();
  // A type outside 0 to 3 sends the lobby nothing, and neither does a room that is no longer
  // there.
  lobby_.room.roomtype = 4;
  GameCallback callback(5, lobby_, window_);
  callback.LeaveGame(false);
  lobby_.hasRoom = false;
  callback.LeaveGame(false);
  EXPECT_TRUE(lobby_.calls.empty());
  // Asking goes to the game window and needs no room: hasRoom is still false here, and the window
  // is asked all the same.
  callback.LeaveGame(true);
  EXPECT_EQ(window_.calls, std::vector<std::string>{"AskToLeave"});
}

TEST_F(GameModuleTest, HostOperationsWithTheirLimits) {
  GameCallback callback(5, lobby_, window_);
  // Five amounts lead to only three purchases, one each of items 13, 14 and 15; the other two are
  // ignored.
  for (int32_t amount : {1, 5, 10, 50, 0})
    callback.BuyQuickItem(amount);
  // The buffer is as long as the largest length tried, so even a call that wrongly let 8001
  // through would read within it.
  std::string big(8001, 'x');
  callback.SendGameData(8001, big.data());
  callback.SendGameData(-1, big.data());
  // 8000 is the largest length that is sent; 8001 and -1 are dropped without a call to the lobby.
  callback.SendGameData(8000, big.data());
  // A hidden window silences the single sound file but not the sound group: the list below has
  // "SoundGroup" and no "Sound".
  window_.visible = false;
  callback.PlaySoundFile("a.mp3");
  // The callback passes its room id as the group id, which gives 5 here, with 2 for the two paths.
  callback.PlaySoundGroup({"b.mp3", "c.mp3"});
  callback.SendReady();
  callback.NotifyLobbyRoom();
  const std::vector<LobbyCall> expected = {
      {"BuyItem", 13, 1},   {"BuyItem", 14, 1},
      {"BuyItem", 15, 1},   {"GameMsg", 5, 8000, 0, std::string(8000, 'x')},
      {"SoundGroup", 5, 2}, {"TableOper", 5},
      {"Msg125", 5}};
  EXPECT_EQ(lobby_.calls, expected);
}

}  // namespace
}  // namespace lobby::game
