// The requests: each record, as the Python test centre reads it, carries the session
// values and the arguments in their places; requests without a client, with texts that do
// not fit, or for the wrong kind of room send nothing; the prop requests choose between
// the server, a web page and a notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/core/notice.h"
#include "lobby/core/session.h"
#include "lobby/sums/requests.h"
#include "platform/clock.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/protocol/peer.h"
#include "tests/protocol/recorder.h"
#include "utility/text/fields.h"

namespace {

using namespace lobby;
using testing_records::PeerBlock;
using testing_records::RecordingClient;

// The peer reports text fields in hex, so expected texts go through the same helper as the packet
// bodies.
std::string Hx(const std::string& text) {
  return testing_records::Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Stands in for the connections. Each client records what is sent through it, and the flags make a
// getter answer null, as when that connection is absent. The fake owns the clients and hands out
// plain pointers, which stay good as long as the fixture lives.
class FakeLinks : public IRequestLinks {
 public:
  bool registry = true;
  bool withAuth = true, withLobby = true, withSignUp = true;
  RecordingClient auth, lobby, signUp;
  std::map<int32_t, std::unique_ptr<RecordingClient>> games;

  // For the tests' own use: makes the room's client when the room has none yet and returns it. The
  // reference stays good when other rooms are added, since the map holds the client by pointer.
  RecordingClient& Game(int32_t room, bool create) {
    auto& slot = games[room];
    if (!slot)
      slot = std::make_unique<RecordingClient>();
    return *slot;
  }
  bool HasRegistry() const override { return registry; }
  int32_t RegistryAreaId() const override { return 9; }
  IAuthMsgClient* Auth() override { return withAuth ? &auth : nullptr; }
  IMsgClient* Lobby() override { return withLobby ? &lobby : nullptr; }
  IMsgClient* SignUp() override { return withSignUp ? &signUp : nullptr; }
  // The lookup the requests use. Unlike the helper above it never makes a client, so an unknown
  // room, such as 99 in the tests, gives null.
  IMsgClient* Game(int32_t room) override {
    auto it = games.find(room);
    return it == games.end() ? nullptr : it->second.get();
  }
  // Borrowed pointers in ascending room order; the map keeps the ownership.
  std::vector<IMsgClient*> Games() override {
    std::vector<IMsgClient*> out;
    for (auto& [room, client] : games)
      out.push_back(client.get());
    return out;
  }
  // Counts across the clients themselves, whatever the flags say, so a packet that reached a
  // client switched off would still show. For the auth client the queued packets count too.
  size_t TotalSent() const {
    size_t n = auth.sent.size() + auth.queued.size() + lobby.sent.size() + signUp.sent.size();
    for (auto& [room, client] : games)
      n += client->sent.size();
    return n;
  }
};

// The parts of a Notice that the tests compare, copied so they can be checked after the call.
struct Box {
  int32_t kind, param, face, buttons;
  std::string text;
};

// Records the windows' side of a request: the notices shown, the links opened and the login panel
// calls. The bag is filled by the tests and answers how many of a prop the player holds.
class FakeWindows : public lobby_test::FakeLobbyWindows {
 public:
  std::vector<Box> boxes;
  std::vector<std::string> links;
  std::vector<std::pair<std::string, std::string>> tokenLinks;  // the link, the token after it
  std::map<int32_t, int32_t> bag;
  int loginResets = 0, loginShown = 0, waitShown = 0, waitEnded = 0;
  std::vector<int32_t> fetching;

  void ShowNotice(const Notice& n) override {
    boxes.push_back({n.kind, n.param, n.face, n.buttons, n.text});
  }
  void OpenLink(const std::string& url) override { links.push_back(url); }
  void OpenLinkWithToken(const std::string& link, const std::string& token) override {
    // The joined form serves the check that a page was opened at all; the pair below keeps link
    // and token apart for the test of where the token goes.
    links.push_back(link + token);
    tokenLinks.emplace_back(link, token);
  }
  // Looks before reading, because operator[] would add an entry of 0 for each prop asked about.
  int32_t PropCount(int32_t id) override { return bag.count(id) ? bag[id] : 0; }
  void ResetLoginButton() override { ++loginResets; }
  void ShowLoginPanel() override { ++loginShown; }
  // Adds 1 for a show and 0 for a hide, so hiding the screen leaves the count as it is.
  void ShowWaitScreen(bool show, const std::string&) override { waitShown += show; }
  void EndWaitScreenProgram() override { ++waitEnded; }
  void SetIdsFetching(const std::vector<int32_t>& ids) override { fetching = ids; }
  // Table 4 is the locked one, and it is also the table of the player's own record in the records
  // test, where the sit-down row expects tableLocked 1.
  bool IsTableLocked(int32_t, int32_t table) override { return table == 4; }
};

// Builds the requests over the fakes with a known session. The session's area is 7 and the
// registry's is 9, so a record that takes its area from the wrong source shows up: the auth rows
// expect 9, the lobby rows 7.
class RequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.areaId = 7;
    session_.userId = 1234;
    session_.account = "alice";
    session_.passwordHash = "0123456789ABCDEF0123456789ABCDEF";
    // Bytes 0xA0 to 0xAF, each different, so a token that is shifted or cut does not compare
    // equal.
    for (int i = 0; i < 16; ++i)
      session_.token[i] = static_cast<uint8_t>(0xA0 + i);
    // A fixed machine code, so the records do not depend on the computer the tests run on.
    requests_.SetMachineCode([] { return std::string("00-11-22-33-44-55"); });
    requests_.SetLogSink([this](int, const std::string& line) { log_.push_back(line); });
    // Rooms 55 and 56 have a connection from the start. Any other room has none until a test adds
    // it.
    links_.Game(55, true);
    links_.Game(56, true);
  }
  std::string TokenHex() const {
    return testing_records::Hex(session_.token, sizeof session_.token);
  }

  // Holds the time at 1700000000 s, given here in milliseconds, so the times in the records can be
  // compared exactly. It comes first so that it is in force before the members below are built.
  platform::ScopedManualClock clock_{1700000000000};
  CSession session_;
  FakeWindows windows_;
  // This member, the store and the requests are each built from members declared above them, so
  // the order of declaration has to stay.
  LobbyViews views_ = lobby_test::AllViewsOf(windows_);
  CGameStore store_{session_, views_};
  FakeLinks links_;
  CLobbyRequests requests_{session_, store_, views_, links_};
  std::vector<std::string> log_;
};

// One row of the records test: the call to make, the client that should receive the packet, the
// packet's id and the fields to find in it.
struct RequestCase {
  const char* what;
  std::function<bool(CLobbyRequests&)> send;
  // A function and not a reference, because the rows pick the client out of the fixture's links
  // when they run.
  std::function<RecordingClient&(FakeLinks&)> client;
  int32_t id;
  // Fields left out of the map are not compared, so a row can name just the ones that matter to
  // it.
  std::map<std::string, std::string> fields;  // a subset of the decoded fields
  const char* log = nullptr;                  // the debug line written after sending
};

// Works in two passes. The first sends each row's request, checks that one packet went to the
// right client and collects the bodies. One run of the peer then decodes them together, and the
// second pass compares the results by index, so packets, blocks and rows must stay in the same
// order.
TEST_F(RequestsTest, RecordsCarryTheSessionAndTheArgumentsWhereTheCentreReadsThem) {
  const std::string hash = Hx(session_.passwordHash);
  const std::string account = Hx("alice");
  const std::string mac = Hx("00-11-22-33-44-55");
  // The return type is written out because a plain lambda would return a copy of the client, and
  // the test would then look at the copy and not at the one that receives the packet.
  auto lobby = [](FakeLinks& l) -> RecordingClient& { return l.lobby; };
  auto signUp = [](FakeLinks& l) -> RecordingClient& { return l.signUp; };
  auto auth = [](FakeLinks& l) -> RecordingClient& { return l.auth; };
  auto room55 = [](FakeLinks& l) -> RecordingClient& { return l.Game(55, false); };
  // Arguments within a row mostly differ from each other, so two swapped fields give a wrong
  // value. The refresh mask 0x104BB appears as 66747 because the peer's numbers are compared in
  // decimal.
  const std::vector<RequestCase> cases = {
      {"auth login",
       [](auto& r) { return r.RequestAuthLogin("bob", "HASH"); },
       auth,
       10001,
       {{"value", "0"},
        {"login.account", Hx("bob")},
        {"login.areaId", "9"},
        {"login.userId", "0"},
        {"login.passwordHash", Hx("HASH")},
        {"login.machineCode", mac},
        {"login.token", TokenHex()}}},
      {"lobby login",
       [](auto& r) { return r.RequestLobbyLogin(); },
       lobby,
       11001,
       {{"account", account},
        {"areaId", "7"},
        {"userId", "1234"},
        {"value", "0"},
        {"passwordHash", hash},
        {"machineCode", mac},
        {"token", TokenHex()}}},
      {"refresh",
       [](auto& r) { return r.RequestRefreshInfo(0x104BB, 0); },
       lobby,
       20,
       {{"areaId", "7"},
        {"userId", "1234"},
        {"account", account},
        {"passwordHash", hash},
        {"mask", "66747"},
        {"value1", "0"},
        {"value", "0"},
        {"value2", "0"}}},
      {"modify info",
       [](auto& r) { return r.RequestModifyInfo(1, "nick", 5); },
       lobby,
       11020,
       {{"passwordHash", hash},
        {"nickname", Hx("nick")},
        {"value16", "0"},
        {"flag", "1"},
        {"value1", "5"},
        {"value2", "5"}}},
      {"bind",
       [](auto& r) { return r.RequestBindMachine(true); },
       lobby,
       11030,
       {{"flag", "1"}, {"machineCode", mac}, {"token", TokenHex()}}},
      {"unbind",
       [](auto& r) { return r.RequestBindMachine(false); },
       lobby,
       11030,
       {{"flag", "0"}, {"machineCode", "-"}}},
      {"lobby chat",
       [](auto& r) { return r.RequestLobbyChat(3, "nick", "hello", 7, 1234); },
       lobby,
       70,
       {{"target", "0"},
        {"kind", "3"},
        {"senderAreaId", "7"},
        {"senderUserId", "1234"},
        {"senderNickname", Hx("nick")},
        {"receiverUserId", "0"},
        {"text", Hx("hello")}}},
      {"mark mail",
       [](auto& r) { return r.RequestMarkMail(55, 2); },
       lobby,
       26,
       {{"value", "2"}, {"areaId", "7"}, {"mailId", "55"}}},
      {"buy",
       [](auto& r) { return r.RequestBuyItem(31, 2, 8, 9); },
       lobby,
       110,
       {{"goodsId", "31"},
        {"count", "2"},
        {"value1", "0"},
        {"userId", "1234"},
        {"value2", "8"},
        {"value3", "9"}}},
      {"task",
       [](auto& r) { return r.RequestTaskAct(12, 3); },
       lobby,
       120,
       {{"action", "3"}, {"taskId", "12"}, {"userId", "1234"}}},
      {"give prop",
       [](auto& r) { return r.RequestGiveProp(1, 2, 3, 4); },
       lobby,
       11150,
       {{"value", "1"}, {"values[0]", "1"}, {"values[3]", "4"}}},
      {"reset safe",
       [](auto& r) { return r.RequestResetSafePassword("A", "B"); },
       lobby,
       41,
       {{"value[0]", "0"},
        {"value[1]", "0"},
        {"value[2]", "1"},
        {"text1", Hx("A")},
        {"text2", Hx("B")}}},
      {"gm operate",
       [](auto& r) {
         // For a first argument of 3 the row expects an end time 259200 s after the held clock,
         // which is 3 times 86400. The target 99 and the reason come from the braces, while the
         // area is the session's.
         return r.RequestGmOperate(3, {1, 0, 99, "spam"});
       },
       lobby,
       15,
       {{"kind", "1"},
        {"subOperation", "0"},
        {"areaId", "7"},
        {"targetId", "99"},
        {"reason", Hx("spam")},
        {"endTime", std::to_string(1700000000 + 259200)},
        {"value", "0"}}},
      {"gm user op",
       [](auto& r) { return r.RequestGmUserOp(99, 6); },
       lobby,
       15,
       {{"kind", "2"}, {"subOperation", "3"}, {"endTime", "0"}, {"value", "6"}}},
      {"gm add right",
       [](auto& r) { return r.RequestGmAddRight(98, 5); },
       lobby,
       15,
       {{"kind", "2"},
        {"subOperation", "2"},
        {"areaId", "7"},
        {"targetId", "98"},
        {"reason", Hx("")},
        {"endTime", "0"},
        {"value", "5"}}},
      {"treasure log",
       [](auto& r) { return r.RequestTreasureLog(24, 5); },
       lobby,
       11200,
       {{"value", "5"},
        {"startTime", std::to_string(1700000000 - 86400)},
        {"endTime", "1700000000"}}},
      {"sign-up login",
       [](auto& r) { return r.RequestSignUpLogin(); },
       signUp,
       12001,
       {{"areaId", "7"}, {"passwordHash", hash}, {"value", "0"}, {"token", TokenHex()}}},
      {"match list",
       [](auto& r) {
         // Three ids give a count of 3 and put 13 in ids[2], the last place used. The first
         // argument, 4, ends up in value1.
         return r.RequestMatchList(4, {11, 12, 13});
       },
       signUp,
       12002,
       {{"count", "3"}, {"ids[2]", "13"}, {"value1", "4"}}},
      {"login gs",
       [](auto& r) { return r.RequestLoginGS(55); },
       room55,
       13010,
       {{"roomId", "55"}, {"userId", "1234"}, {"passwordHash", hash}, {"token", TokenHex()}}},
      {"sit down",
       [](auto& r) {
         // The braces ask for table 2, seat 1. The fields table 4 and seat 3 are not in the call:
         // they come from the player's own record of room 55, which is stored below before the
         // rows run.
         return r.RequestSitDown(55, {2, 1, 1, "pw", 1});
       },
       room55,
       13080,
       {{"roomId", "55"},
        {"table", "4"},
        {"seat", "3"},
        {"tableLocked", "1"},
        {"wantedTable", "2"},
        {"wantedSeat", "1"},
        {"flag1", "1"},
        {"password", Hx("pw")},
        {"flag2", "1"}}},
      {"table oper",
       [](auto& r) { return r.RequestTableOper(55); },
       room55,
       13090,
       {{"userState", "6"}, {"operation", "3"}}},
      {"player act",
       [](auto& r) { return r.RequestPlayerAct(55, 6, 7, 88, 1); },
       room55,
       13110,
       {{"action", "6"},
        {"areaId", "7"},
        {"userId", "1234"},
        {"value[0]", "7"},
        {"value[1]", "88"},
        {"value[2]", "1"}}},
      {"accept invite",
       [](auto& r) { return r.RequestAcceptInvite(55, 3); },
       room55,
       13091,
       {{"table", "3"}, {"value", "-1"}, {"userId", "1234"}}},
      {"game msg",
       [](auto& r) { return r.RequestGameMsg(55, 3, "abc"); },
       room55,
       13030,
       {{"roomId", "55"}, {"length", "3"}, {"data", Hx("abc")}}},
      {"auth 10020",
       [](auto& r) { return r.RequestAuth10020(5, "t1", "t2", "t3", "t4", "t5", "t6"); },
       auth,
       10020,
       {{"value", "5"},
        {"text1", Hx("t1")},
        {"text2", Hx("t2")},
        {"areaId", "9"},
        {"value16", "0"},
        {"text3", Hx("t3")},
        {"flag", "48"},
        {"machineCode", mac},
        {"value1", "0"},
        {"text41", "-"},
        {"value2", "0"},
        {"value3", "0"},
        {"text6", Hx("t6")},
        {"text4", Hx("t4")},
        {"text5", Hx("t5")}}},
      {"auth 10030",
       [](auto& r) { return r.RequestAuth10030(6, "x"); },
       auth,
       10030,
       {{"value", "6"}, {"areaId", "9"}, {"text", Hx("x")}}},
      {"auth 10040",
       [](auto& r) { return r.RequestAuth10040(8, "y"); },
       auth,
       10040,
       {{"value", "8"}, {"text", Hx("y")}}},
      {"roulette text",
       [](auto& r) { return r.RequestRouletteText(); },
       lobby,
       11162,
       {{"areaId", "7"}, {"userId", "1234"}}},
      {"modify password",
       [](auto& r) { return r.RequestModifyPassword(1, "OLD", "NEW"); },
       lobby,
       40,
       {{"areaId", "7"},
        {"userId", "1234"},
        {"kind", "1"},
        {"oldPassword", Hx("OLD")},
        {"newPassword", Hx("NEW")}},
       "CLobbyDlg::RequestModifyPassword send MSGMODIFYPASSWORD"},
      {"bank in/out",
       [](auto& r) { return r.RequestBankInOut(0, 500, "SAFE"); },
       lobby,
       42,
       {{"areaId", "7"},
        {"userId", "1234"},
        {"password", Hx("SAFE")},
        {"kind", "0"},
        {"amount", "500"}},
       "CLobbyDlg::RequestBankInOut send MSGBANKINOUT"},
      {"bank transfer",
       [](auto& r) { return r.RequestBankTransfer(3, 4, 5, "SAFE", "bob"); },
       lobby,
       11053,
       {{"value[0]", "3"},
        {"value[1]", "7"},
        {"value[2]", "1234"},
        {"value[3]", "7"},
        {"value[4]", "4"},
        {"value[5]", "5"},
        {"nickname", Hx("bob")}},
       "CLobbyDlg::RequestBankTransfer send MSGBANKTRANSFER"},
      {"allowance",
       [](auto& r) { return r.RequestGetLow(); },
       lobby,
       11091,
       {{"areaId", "7"}, {"userId", "1234"}},
       "CLobbyDlg::RequestGetLow send MSGLSSINGUP"},
      {"card code",
       [](auto& r) { return r.RequestCDKey("K1", "K2"); },
       lobby,
       11120,
       {{"areaId", "7"}, {"userId", "1234"}, {"text1", Hx("K1")}, {"text2", Hx("K2")}},
       "CLobbyDlg::RequestCDKey send MSGLSCDKEY"},
      {"mark mail, log",
       [](auto& r) { return r.RequestMarkMail(56, 1); },
       lobby,
       26,
       {{"value", "1"}, {"userId", "1234"}, {"mailId", "56"}},
       "CLobbyDlg::RequestMarkMail send MSGMARKMAIL"},
      {"lobby prop",
       [this](auto& r) {
         // The bag must hold at least the 2 asked for, or the call would show the buy prompt and
         // send nothing. It is filled here so that it is ready just when this row runs.
         windows_.bag[21] = 5;
         return r.RequestLobbyUseProp(21, 2, 4, 5, 6);
       },
       lobby,
       100,
       {{"areaId", "7"},
        {"userId", "1234"},
        {"propId", "21"},
        {"value[0]", "2"},
        {"value[1]", "4"},
        {"value[2]", "5"},
        {"value[3]", "6"}},
       "CLobbyDlg::RequestLobbyUseProp send MSGPLAYERITEMACT"},
      {"gift bag",
       [](auto& r) { return r.RequestOpenGiftBag(); },
       lobby,
       11093,
       {{"areaId", "7"}, {"userId", "1234"}}},
      {"notify lobby room",
       [](auto& r) { return r.RequestNotifyLobbyRoom(55); },
       lobby,
       125,
       {{"roomId", "55"}, {"areaId", "7"}, {"userId", "1234"}}},
      {"get verify code",
       [](auto& r) { return r.RequestGetVerifyCode(512); },
       lobby,
       11140,
       {{"value", "1"}, {"channel", "512"}}},
      {"verify code",
       [](auto& r) { return r.RequestVerifyCode("123456"); },
       lobby,
       80,
       {{"code", Hx("123456")}}},
      {"tickets to gold",
       [](auto& r) { return r.RequestTicketToGold(9); },
       lobby,
       11131,
       {{"areaId", "7"}, {"userId", "1234"}, {"count", "9"}}},
      {"gm query player",
       [](auto& r) { return r.RequestGmQueryPlayer(3, "a", "b"); },
       lobby,
       11210,
       {{"areaId", "7"}, {"value", "3"}, {"text1", Hx("a")}, {"text2", Hx("b")}}},
      {"gm balance score",
       [](auto& r) { return r.RequestGmBalanceScore(99); },
       lobby,
       11220,
       {{"targetId", "99"}, {"areaId", "7"}, {"value", "0"}}},
      {"gm set balance score",
       [](auto& r) { return r.RequestGmSetBalanceScore(99, 10, 11, 12); },
       lobby,
       11222,
       {{"areaId", "7"}, {"targetId", "99"}, {"score", "10"}, {"rounds", "11"}, {"seconds", "12"}}},
      {"match io",
       [](auto& r) { return r.RequestMatchIO(71, 2); },
       signUp,
       12040,
       {{"matchItemId", "901"}, {"roomId", "71"}, {"value", "2"}}},
      {"login gs, log",
       [](auto& r) { return r.RequestLoginGS(56); },
       [](FakeLinks& l) -> RecordingClient& { return l.Game(56, false); },
       13010,
       {{"roomId", "56"}, {"areaId", "7"}},
       "CLobbyDlg::RequestLoginGS send MSGGSCLIENTENTER roomid = 56"},
      {"get data",
       [](auto& r) { return r.RequestGetDate(55, 8); },
       room55,
       13020,
       {{"roomId", "55"}, {"value", "8"}, {"zero[0]", "0"}, {"zero[2]", "0"}},
       "CLobbyDlg::RequestGetDate send MSGGSGETDATA pid = 8"},
      {"bank out",
       [](auto& r) { return r.RequestBankOut(55, 300, "SAFE"); },
       room55,
       42,
       {{"areaId", "7"},
        {"userId", "1234"},
        {"password", Hx("SAFE")},
        {"kind", "1"},
        {"amount", "300"}},
       "CLobbyDlg::RequestBankOut send MSGBANKINOUT"},
      {"table setting",
       [](auto& r) { return r.RequestTableSetting(55, TableRule{}); },
       room55,
       13100,
       {{"value", "0"}, {"areaId", "7"}, {"userId", "1234"}}},
      {"room chat",
       [](auto& r) { return r.RequestChatMsg(55, 2, "nick", 9, "hi", 7, 1234, 7, 88); },
       room55,
       70,
       {{"target", "55"},
        {"noticeRoomId", "0"},
        {"kind", "2"},
        {"senderAreaId", "7"},
        {"senderUserId", "1234"},
        {"senderNickname", Hx("nick")},
        {"receiverAreaId", "7"},
        {"receiverUserId", "88"},
        {"value2", "9"},
        {"text", Hx("hi")}},
       "CLobbyDlg::RequestChatMsg send MSGGSCHAT roomid = 55"},
      {"13092",
       [](auto& r) { return r.Request13092(55, 6); },
       room55,
       13092,
       {{"roomId", "55"}, {"table", "6"}}},
      {"game loaded",
       [](auto& r) { return r.RequestLeaveRoom(55); },
       room55,
       13130,
       {{"roomId", "55"}}},
      {"room prop",
       [this](auto& r) {
         // The room request takes no quantity, and one prop in the bag is enough for it. The three
         // last arguments are values for the record.
         windows_.bag[22] = 1;
         return r.RequestRoomUseProp(55, 22, 4, 5, 6);
       },
       room55,
       100,
       {{"areaId", "7"}, {"userId", "1234"}, {"propId", "22"}},
       "CLobbyDlg::RequestRoomUseProp send MSGPLAYERITEMACT"},
  };

  // The own record of room 55: table 4, seat 3, state 6 (read by sit-down and table oper).
  UserInfo own;
  // Area and user match the session, since this is the record the requests look up as the player's
  // own.
  own.areaId = 7;
  own.userId = 1234;
  own.gameInfo.value[PlayerGameInfo::kTable] = 4;
  own.gameInfo.value[PlayerGameInfo::kSeat] = 3;
  own.gameInfo.value[PlayerGameInfo::kState] = 6;
  // Stored under the session's key and before the loop. Without it the sit-down and table rows
  // would have no table, seat or state to send.
  store_.SetRoomPlayer(55, session_.Key(), own);
  // A match room (type 0) for the match entry.
  RoomInfo match;
  match.roomid = 71;
  // The match row is called with room 71 and expects matchItemId 901, so the request has to find
  // this item through the room.
  match.itemid = 901;
  store_.AddRoomInfo(71, match);

  // What the peer reads: one line for each packet, the id, a space and the body in hex.
  std::string input;
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> packets;
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingClient& client = c.client(links_);
    // Many rows share a client, so the row is judged by how much the count grows and not by the
    // count itself.
    const size_t before = client.sent.size();
    // Emptied so that the size check below sees this row's line alone.
    log_.clear();
    EXPECT_TRUE(c.send(requests_));
    // Fatal on purpose: without a new packet, back() would give an older row's packet or read an
    // empty vector, and the later comparison by index would be out of step.
    ASSERT_EQ(client.sent.size(), before + 1);
    // Rows without an expected line leave the log unchecked; they do not claim that nothing was
    // logged.
    if (c.log) {
      ASSERT_EQ(log_.size(), 1u);
      EXPECT_EQ(log_[0], c.log);
    }
    const auto& p = client.sent.back();
    // The body is copied now, because the next send to this client may move the vector that p
    // refers to.
    packets.emplace_back(p.id, p.body);
    input += std::to_string(p.id) + " " + testing_records::Hex(p.body.data(), p.body.size()) + "\n";
  }
  std::vector<PeerBlock> blocks;
  ASSERT_TRUE(testing_records::RunPeer("decode-sent", input, blocks));
  // Stops the test if the peer gave fewer or more blocks than rows, since the loop below indexes
  // both with the same i.
  ASSERT_EQ(blocks.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(packets[i].first, cases[i].id);
    ASSERT_FALSE(blocks[i].error) << blocks[i].errorKind;
    EXPECT_EQ(blocks[i].rest, 0);
    for (const auto& [path, value] : cases[i].fields) {
      // Uses find so that a field the peer did not report fails with its path, and does not pass
      // for an empty value.
      auto it = blocks[i].fields.find(path);
      ASSERT_NE(it, blocks[i].fields.end()) << path;
      EXPECT_EQ(it->second, value) << path;
    }
  }
}

// Separates two ways of failing. Ordinary requests and the sign-up and game-server logins just
// return false, while the lobby and auth logins also tell the player. The switches are turned off
// step by step, so the number of boxes at each point shows which call added one.
TEST_F(RequestsTest, NothingIsSentWithoutAClientAndTheLoginsTellThePlayer) {
  links_.withLobby = false;
  links_.withSignUp = false;
  EXPECT_FALSE(requests_.RequestRefreshInfo(3, 0));
  EXPECT_FALSE(requests_.RequestSignUpLogin());
  EXPECT_FALSE(requests_.RequestLoginGS(99)) << "a room whose connection closed";
  // Has to come before the lobby login below, which is the first call here that shows a box.
  EXPECT_TRUE(windows_.boxes.empty());
  EXPECT_TRUE(log_.empty()) << "the game-server login logs nothing without its client";

  EXPECT_FALSE(requests_.RequestLobbyLogin());
  ASSERT_EQ(windows_.boxes.size(), 1u);
  EXPECT_EQ(windows_.boxes[0].text, "网络异常，请尝试重新登录");
  EXPECT_EQ(windows_.boxes[0].kind, 3);
  EXPECT_EQ(windows_.boxes[0].face, 1);
  EXPECT_EQ(windows_.boxes[0].buttons, kMsgBtnOk);
  // Besides the notice, the failed login makes the login button usable again through a reset and
  // brings the panel back, once each.
  EXPECT_EQ(windows_.loginResets, 1);
  EXPECT_EQ(windows_.loginShown, 1);

  links_.withAuth = false;
  EXPECT_FALSE(requests_.RequestAuthLogin("a", "b"));
  // The auth login without its client adds the second box.
  EXPECT_EQ(windows_.boxes.size(), 2u);
  // Both clients are still absent, so the count staying at 2 shows that the registry is looked at
  // before the clients.
  links_.registry = false;
  EXPECT_FALSE(requests_.RequestAuthLogin("a", "b"));
  EXPECT_FALSE(requests_.RequestLobbyLogin());
  EXPECT_EQ(windows_.boxes.size(), 2u) << "without a registry the logins return at once";
  EXPECT_EQ(links_.TotalSent(), 0u);
}

// Each row goes just past a limit, such as 64 bytes where 63 fit or 81 ids where 80 fit. A refused
// request returns false, sends nothing and writes one log line with the word "refused"; the text
// is not cut to size.
TEST_F(RequestsTest, TextsThatDoNotFitTheirFieldRefuseTheRequest) {
  struct Case {
    const char* what;
    std::function<bool()> send;
  };
  const std::string sixtyFour(64, 'a');
  const Case cases[] = {
      {"account of 64 bytes",
       [&] {
         session_.account = sixtyFour;
         return requests_.RequestRefreshInfo(3, 0);
       }},
      {"nickname of 21 bytes",
       [&] { return requests_.RequestModifyInfo(0, std::string(21, 'n'), 1); }},
      {"verify code of 7 bytes", [&] { return requests_.RequestVerifyCode("1234567"); }},
      {"chat text of 1025 bytes",
       [&] { return requests_.RequestChatMsg(55, 1, "n", 0, std::string(1025, 'x'), 0, 0, 0, 0); }},
      {"table password of 33 bytes",
       [&] {
         return requests_.RequestSitDown(55, {1, 1, 0, std::string(33, 'p'), 0});
       }},
      {"game data of 8001 bytes",
       [&] {
         // The length goes in its own argument, so the data needs no terminator. The vector lives
         // until the call has returned.
         std::vector<char> data(8001, 'd');
         return requests_.RequestGameMsg(55, 8001, data.data());
       }},
      {"81 match ids", [&] { return requests_.RequestMatchList(0, std::vector<int32_t>(81, 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is not emptied between rows, so each row compares with the count from before its
    // call.
    const size_t logged = log_.size();
    EXPECT_FALSE(c.send());
    // The clients are not reset either, so the total must still be 0 after the last row.
    EXPECT_EQ(links_.TotalSent(), 0u);
    ASSERT_EQ(log_.size(), logged + 1);
    EXPECT_NE(log_.back().find("refused"), std::string::npos);
  }
  // The largest texts that fit are sent whole.
  session_.account = std::string(63, 'a');
  // The other side of the limits: an account of 63 bytes, 80 ids and 8000 bytes of data go through
  // where one more of each was refused.
  EXPECT_TRUE(requests_.RequestRefreshInfo(3, 0));
  EXPECT_TRUE(requests_.RequestMatchList(0, std::vector<int32_t>(80, 1)));
  std::vector<char> data(8000, 'd');
  EXPECT_TRUE(requests_.RequestGameMsg(55, 8000, data.data()));
}

TEST_F(RequestsTest, RequestsForTheWrongKindOfRoomOrChatSendNothing) {
  // Kind 2 is refused as lobby chat; the records test sends kind 3 through the same call.
  EXPECT_FALSE(requests_.RequestLobbyChat(2, "n", "t", 7, 1234));
  RoomInfo table;
  table.roomid = 70;
  // With room type 2 the room does not count as a match, so the entry is refused although the
  // sign-up client is there.
  table.roomtype = 2;
  store_.AddRoomInfo(70, table);
  EXPECT_FALSE(requests_.RequestMatchIO(70, 1));
  RoomInfo match;
  match.roomid = 71;
  match.itemid = 901;
  store_.AddRoomInfo(71, match);
  // Room 71 keeps the default type and is accepted. The packet goes to the sign-up client, and the
  // check on the lobby client shows it was not sent there as well.
  EXPECT_TRUE(requests_.RequestMatchIO(71, 1));
  ASSERT_EQ(links_.signUp.sent.size(), 1u);
  EXPECT_EQ(links_.signUp.sent[0].id, 12040);
  EXPECT_EQ(links_.lobby.sent.size(), 0u);

  // Table settings with room 0 go to every game client.
  TableRule rule;
  rule.flags = 5;
  EXPECT_TRUE(requests_.RequestTableSetting(0, rule));
  EXPECT_EQ(links_.Game(55, false).sent.size(), 1u);
  EXPECT_EQ(links_.Game(56, false).sent.size(), 1u);
}

// In these cases true means that a request went to the server. Opening a web page returns false
// just like showing a notice, so each false is followed by a look at the links or boxes to tell
// the two apart. The bag starts empty and is filled prop by prop, and some later checks depend on
// what was sent before them.
TEST_F(RequestsTest, PropsChooseBetweenTheServerAWebPageAndANotice) {
  PropInfo horn;
  horn.id = 21;
  horn.name = "Horn";
  // The store needs the prop's name, because the buy prompt below puts it into its text.
  store_.AddPropInfo(21, horn);
  const std::string folder = std::string(TEST_BINARY_DIR) + "/requests_prop_test/";
  std::filesystem::create_directories(folder);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the requests are pointed at the folder.
  std::ofstream(folder + "config.ini")
      << "[main]\r\nphonecharges=http://p/?t=\r\ncreateprop=http://c/?t=\r\n";
  requests_.SetProgramFolder(folder);

  // Not enough in the bag: the buy prompt names the prop.
  windows_.bag[21] = 1;
  // Asks for 2 with 1 in the bag. The same prop goes through below when just 1 is asked for.
  EXPECT_FALSE(requests_.RequestLobbyUseProp(21, 2, 0, 0, 0));
  ASSERT_EQ(windows_.boxes.size(), 1u);
  EXPECT_EQ(windows_.boxes[0].kind, 17);
  EXPECT_EQ(windows_.boxes[0].buttons, kMsgBtnBuy | kMsgBtnCancel);
  EXPECT_EQ(windows_.boxes[0].text, "您的Horn不足，快去购买吧");
  // Enough: MSGPLAYERITEMACT on the lobby link.
  EXPECT_TRUE(requests_.RequestLobbyUseProp(21, 1, 4, 5, 6));
  ASSERT_EQ(links_.lobby.sent.size(), 1u);
  EXPECT_EQ(links_.lobby.sent[0].id, 100);

  // Phone charges open the page with the URL-encoded token and send nothing, in both places;
  // the token goes apart from the configured link, which alone is ever shown.
  EXPECT_FALSE(requests_.RequestLobbyUseProp(1302, 1, 0, 0, 0));
  EXPECT_FALSE(requests_.RequestRoomUseProp(55, 1302, 0, 0, 0));
  const std::pair<std::string, std::string> phone{"http://p/?t=",
                                                  Utility::UrlEncode(requests_.WebToken())};
  // Guards the comparison below. If the token had nothing to encode, the encoded and the plain
  // form would be equal and the test could not tell which one was sent.
  EXPECT_NE(phone.second, requests_.WebToken()) << "a token with characters to encode";
  // Create-prop pages take the token as it is.
  EXPECT_FALSE(requests_.RequestLobbyUseProp(105, 1, 0, 0, 0));
  // Compares the whole list in order: phone charges from the lobby, phone charges from the room,
  // then the create-prop page.
  EXPECT_EQ(windows_.tokenLinks, (std::vector<std::pair<std::string, std::string>>{
                                     phone, phone, {"http://c/?t=", requests_.WebToken()}}));

  // Prop 105 in a room cannot be used there.
  windows_.boxes.clear();
  // The same prop that just opened a page from the lobby is refused in a room.
  EXPECT_FALSE(requests_.RequestRoomUseProp(55, 105, 0, 0, 0));
  ASSERT_EQ(windows_.boxes.size(), 1u);
  EXPECT_EQ(windows_.boxes[0].text, "该道具在房间不能使用，\n给您带来不便还请谅解!");
  // Prop 999 gets the lobby's own text, which differs from the room's in one word. The boxes are
  // not emptied after the room check, so from here on the newest one is read.
  EXPECT_FALSE(requests_.RequestLobbyUseProp(999, 1, 0, 0, 0));
  EXPECT_EQ(windows_.boxes.back().text, "该道具在大厅不能使用，\n给您带来不便还请谅解!");

  // Prop 23 while the score is 0: the notice, nothing sent; with a negative score, sent.
  windows_.bag[23] = 1;
  UserInfo own;
  own.areaId = 7;
  own.userId = 1234;
  store_.SetRoomPlayer(55, session_.Key(), own);
  // One prop 23 is in the bag, so it is the score that stops the call and not a shortage.
  EXPECT_FALSE(requests_.RequestRoomUseProp(55, 23, 0, 0, 0));
  EXPECT_EQ(windows_.boxes.back().text, "您的积分不为负，无需清零");
  EXPECT_EQ(windows_.boxes.back().face, 0);
  // Room 55's client has received nothing so far, which also covers the earlier room calls with
  // 1302 and 105.
  EXPECT_TRUE(links_.Game(55, false).sent.empty());
  own.gameInfo.value[PlayerGameInfo::kScore] = -5;
  store_.SetRoomPlayer(55, session_.Key(), own);
  // The same call as before; just the stored score has changed, from 0 to -5.
  EXPECT_TRUE(requests_.RequestRoomUseProp(55, 23, 0, 0, 0));
  EXPECT_EQ(links_.Game(55, false).sent.size(), 1u);

  // No lucky ticket: the wheel's buy prompt.
  EXPECT_FALSE(requests_.RequestSpinWheel());
  EXPECT_EQ(windows_.boxes.back().text, "很抱歉，您的幸运券不足\n现在是否去道具商城购买？");
  // Prop 200 is what the wheel asks for: with none the prompt appears, with one the spin is sent.
  windows_.bag[200] = 1;
  EXPECT_TRUE(requests_.RequestSpinWheel());
  EXPECT_EQ(links_.lobby.sent.back().id, 11130);
  // A fatal check above returns before this line and leaves the folder behind. That does not harm
  // the next run, which accepts an existing folder and writes config.ini afresh.
  std::filesystem::remove_all(folder);
}

// The scheme of a configured link decides whether it is opened. The file link is dropped without a
// page, and HTTPS in capitals is accepted, so case does not matter.
TEST_F(RequestsTest, OnlyWebPagesAreOpened) {
  const std::string folder = std::string(TEST_BINARY_DIR) + "/requests_link_test/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "config.ini")
      << "[main]\r\nphonecharges=file:///etc/passwd?\r\ncreateprop=HTTPS://c/?t=\r\n";
  requests_.SetProgramFolder(folder);
  // Prop 1300 takes the phonecharges link and 1401 the createprop link, so one call meets the bad
  // address and the other the good one.
  EXPECT_FALSE(requests_.RequestLobbyUseProp(1300, 1, 0, 0, 0));
  EXPECT_TRUE(windows_.links.empty());
  EXPECT_FALSE(requests_.RequestLobbyUseProp(1401, 1, 0, 0, 0));
  ASSERT_EQ(windows_.links.size(), 1u);
  // An rfind from position 0 that returns 0 means "starts with". The token follows the link, so
  // the whole text is not compared.
  EXPECT_EQ(windows_.links[0].rfind("HTTPS://c/?t=", 0), 0u);
  // A refused link does not fall back to the server: neither call sends a packet.
  EXPECT_EQ(links_.TotalSent(), 0u);
  std::filesystem::remove_all(folder);
}

TEST_F(RequestsTest, WebTokenIsTheScrambledUserAndHashInBase64) {
  // "1234|<hash>" XOR the servers' key, then Base64: decoding and scrambling again gives
  // the text back.
  const std::string token = requests_.WebToken();
  EXPECT_FALSE(token.empty());
  requests_.SetScrambleKey("");
  // With an empty key the scrambler copies: the token is plain Base64 of the text.
  EXPECT_EQ(requests_.WebToken(), "MTIzNHwwMTIzNDU2Nzg5QUJDREVGMDEyMzQ1Njc4OUFCQ0RFRg==");
  EXPECT_NE(token, requests_.WebToken());
}

TEST_F(RequestsTest, ServerClockOffsetAndTheNetTypeAnswer) {
  requests_.OnMSGSYSSYNC(1700000100);  // the server is 100 s ahead of the local clock
  // The sync message counts seconds and the offset milliseconds: 1700000100 - 1700000000 = 100 s,
  // or 100000. The clock stands still, so the comparison can be exact.
  EXPECT_EQ(requests_.ServerClockOffset(), 100000);
  requests_.OnMSGREQNETTYPE();
  // The answer is two packets on the sign-up client, in this order: id 12, then 12001, the id that
  // the sign-up login carries in the records test.
  ASSERT_EQ(links_.signUp.sent.size(), 2u);
  EXPECT_EQ(links_.signUp.sent[0].id, 12);
  EXPECT_EQ(links_.signUp.sent[1].id, 12001);
}

}  // namespace
