// The dispatch of message 1025 on the user-interface thread: every message the servers send,
// encoded by the Python test centre, reaches exactly its handler with the record the peer
// encoded; refused bodies, unknown ids and failing handlers cost one log line each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "lobby/lobby_core.h"
#include "net/clients.h"
#include "platform/ui/message_queue.h"
#include "protocol/bin_stream.h"
#include "tests/lobby/dispatch_recorder_test.h"
#include "tests/protocol/encode.h"
#include "tests/protocol/peer.h"

namespace {

using dispatchtest::RecordingDispatch;
using testing_records::PeerBlock;

bool Contains(const int32_t* begin, const int32_t* end, int32_t id) {
  return std::find(begin, end, id) != end;
}
bool TakesRoom(int32_t id) {
  return Contains(std::begin(RecordingDispatch::kRoomIds), std::end(RecordingDispatch::kRoomIds),
                  id);
}
bool IsInline(int32_t id) {
  return Contains(std::begin(RecordingDispatch::kInlineIds),
                  std::end(RecordingDispatch::kInlineIds), id);
}

// Hands one body to OnMsg as the client of room `roomId` would.
void Deliver(RecordingDispatch& d, int32_t id, const std::vector<uint8_t>& body, int roomId) {
  NetMsgHeader header;
  header.id = id;
  header.len = int32_t(body.size());
  header.roomId = roomId;
  EXPECT_EQ(d.OnMsg(reinterpret_cast<platform::WParam>(&header),
                    reinterpret_cast<platform::LParam>(body.data())),
            0);
}

using testing_records::Encode;

const std::vector<PeerBlock>& Samples() {
  static std::vector<PeerBlock> blocks = [] {
    std::vector<PeerBlock> b;
    EXPECT_TRUE(testing_records::RunPeer("samples", "", b));
    return b;
  }();
  return blocks;
}

TEST(Dispatch, EveryServerMessageReachesItsHandlerWithThePeersRecord) {
  ASSERT_FALSE(Samples().empty());
  std::set<int32_t> covered;
  RecordingDispatch d;
  const int room = 77;
  for (const PeerBlock& b : Samples()) {
    if (b.error || IsInline(b.id))
      continue;
    SCOPED_TRACE(b.name + " " + b.tag);
    d.calls.clear();
    d.log.clear();
    Deliver(d, b.id, b.body, room);
    ASSERT_EQ(d.calls.size(), 1u);
    const auto& call = d.calls[0];
    EXPECT_EQ(call.name, b.name);
    EXPECT_EQ(call.thread, std::this_thread::get_id());
    EXPECT_EQ(call.roomId, TakesRoom(b.id) ? room : -1);
    if (b.id != MSGREQNETTYPE)
      EXPECT_EQ(call.fields, b.fields);
    // One info line with the id, nothing else.
    ASSERT_EQ(d.log.size(), 1u);
    EXPECT_EQ(d.log[0].level, 1);
    EXPECT_EQ(d.log[0].text, "CLobbyDlg::OnMsg pid = " + std::to_string(b.id));
    covered.insert(b.id);
  }
  // Every id of the table that has a handler of its own was exercised.
  for (int32_t id : RecordingDispatch::kAllIds)
    if (!IsInline(id))
      EXPECT_TRUE(covered.count(id)) << "no sample for " << id;
}

TEST(Dispatch, RefusedBodiesCostOneCatchLineAndNoHandler) {
  std::vector<PeerBlock> refused;
  ASSERT_TRUE(testing_records::RunPeer("refused", "", refused));
  ASSERT_FALSE(refused.empty());
  RecordingDispatch d;
  for (const PeerBlock& b : refused) {
    SCOPED_TRACE(b.name + " " + b.tag);
    d.calls.clear();
    d.log.clear();
    Deliver(d, b.id, b.body, 0);
    EXPECT_TRUE(d.calls.empty());
    auto errors = d.LinesAtLeast(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg " + b.name + " catch");
  }
}

TEST(Dispatch, TruncatedBodiesAreDroppedAndTheNextMessageIsHandled) {
  // Every sample cut short of its record: the peer's decoder refuses it too.
  RecordingDispatch d;
  int tried = 0;
  for (const PeerBlock& b : Samples()) {
    if (b.error || b.rest != 0 || b.body.empty() || b.id == MSGREQNETTYPE)
      continue;
    SCOPED_TRACE(b.name + " " + b.tag);
    std::vector<uint8_t> cut(b.body.begin(), b.body.end() - 1);
    d.calls.clear();
    d.log.clear();
    Deliver(d, b.id, cut, 3);
    EXPECT_TRUE(d.calls.empty());
    auto errors = d.LinesAtLeast(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg " + b.name + " catch");
    ++tried;
  }
  EXPECT_GT(tried, 40);
  // The lobby carries on.
  d.calls.clear();
  MsgValue v;
  v.value = 42;
  Deliver(d, MSGSSJOINMS, Encode(v), 0);
  ASSERT_EQ(d.calls.size(), 1u);
  EXPECT_EQ(d.calls[0].fields.at("value"), "42");
}

TEST(Dispatch, AFailingHandlerIsCaughtAndLogged) {
  RecordingDispatch d;
  d.failIn = "MSGCHAT";
  MsgChat chat;
  std::strcpy(chat.text, "hello");
  Deliver(d, MSGCHAT, Encode(chat), 5);
  ASSERT_EQ(d.calls.size(), 1u);
  auto errors = d.LinesAtLeast(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg MSGCHAT catch");
}

TEST(Dispatch, UnknownIdsOnlyLogAndRequestNetTypeReadsNothing) {
  RecordingDispatch d;
  for (int32_t id : {12, 0, -5, 13000, 20000}) {
    SCOPED_TRACE(id);
    d.log.clear();
    Deliver(d, id, {1, 2, 3, 4}, 0);
    EXPECT_TRUE(d.calls.empty());
    ASSERT_EQ(d.log.size(), 2u);
    EXPECT_EQ(d.log[0].text, "CLobbyDlg::OnMsg pid = " + std::to_string(id));
    EXPECT_EQ(d.log[1].level, 3);
    EXPECT_EQ(d.log[1].text, "CLobbyDlg::OnMsg recv unknow msg pid = " + std::to_string(id));
  }
  for (const std::vector<uint8_t>& body :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}, std::vector<uint8_t>(50, 0x7F)}) {
    d.calls.clear();
    d.log.clear();
    Deliver(d, MSGREQNETTYPE, body, 0);
    ASSERT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(d.calls[0].name, "MSGREQNETTYPE");
    EXPECT_EQ(d.calls[0].zero, 0);
    EXPECT_TRUE(d.LinesAtLeast(3).empty());
  }
}

// Attaches a lobby core (the session) to a dispatch for the length of a scope.
struct AttachedCore {
  explicit AttachedCore(lobby::CLobbyDispatch& d) : dispatch(d) {
    lobby::AttachLobbyCore(&d, &core);
  }
  ~AttachedCore() { lobby::AttachLobbyCore(&dispatch, nullptr); }
  lobby::CLobbyDispatch& dispatch;
  lobby::LobbyCore core;
};

TEST(DispatchInline, OnlineTimeStoresTheSessionsExperienceOnlyWhenTheFirstValueIsZero) {
  RecordingDispatch d;
  AttachedCore attached(d);
  const auto& experience = attached.core.session.baseInfo.value[PlayerBaseInfo::kExperience];
  struct Case {
    int32_t a, b;
    int32_t expectExperience;
    int expectRefreshes;
  };
  const Case cases[] = {{0, 1234, 1234, 1}, {1, 999, 1234, 1}, {-1, 5, 1234, 1}, {0, 0, 0, 2}};
  for (const Case& c : cases) {
    MsgOnlineTime m;
    m.value[0] = c.a;
    m.value[1] = c.b;
    m.value[2] = 7;
    m.value[3] = 8;
    Deliver(d, MSGONLINETIME, Encode(m), 0);
    EXPECT_EQ(experience, c.expectExperience) << "the level picture reads the session's value";
    EXPECT_EQ(d.Experience(), c.expectExperience);
    EXPECT_EQ(d.levelRefreshes, c.expectRefreshes);
  }
  EXPECT_TRUE(d.calls.empty());
}

TEST(DispatchInline, SignUpConfigIsStoredInOrder) {
  RecordingDispatch d;
  MsgLsSingUpCfg cfg;
  cfg.threshold = 3000;
  cfg.count = 2;
  Deliver(d, MSGLSSINGUPCFG, Encode(cfg), 0);
  EXPECT_EQ(d.Relief().goldLimit, 3000);
  EXPECT_EQ(d.Relief().claimsLeft, 2);
  // A short body changes nothing.
  Deliver(d, MSGLSSINGUPCFG, {1, 0, 0, 0}, 0);
  EXPECT_EQ(d.Relief().goldLimit, 3000);
  EXPECT_EQ(d.LinesAtLeast(3).size(), 1u);
}

TEST(DispatchInline, DayFirstLoginStartsTheGiftTimerOnlyWithItsFlag) {
  for (uint8_t flag : {0, 1, 200}) {
    SCOPED_TRACE(int(flag));
    RecordingDispatch d;
    MsgLsDayFirstLogin m;
    m.flag = flag;
    m.value = 9;
    Deliver(d, MSGLSDAYFIRSTLOGIN, Encode(m), 0);
    EXPECT_EQ(d.calls.size(), flag ? 1u : 0u);
    EXPECT_EQ(d.HasTimer(lobby::kTimerGiftBag), flag != 0);
  }
}

TEST(DispatchInline, MatchErrorReachesItsHandlerOnlyForItsCode) {
  RecordingDispatch d;
  const int32_t codes[] = {113008, 113007, 0, -113008};
  for (int32_t code : codes) {
    MsgMatchError m;
    m.value[0] = 4321;
    m.value[1] = code;
    Deliver(d, MSGMatchError, Encode(m), 8);
  }
  EXPECT_EQ(d.matchErrors, (std::vector<int32_t>{4321}));
}

TEST(DispatchConnectFail, ThePlayerIsToldAndTheLoginButtonComesBackForTheLobby) {
  for (int kind : {int(CLIENT_AUTH), int(CLIENT_LOBBY), int(CLIENT_GAME), int(CLIENT_SIGNUP),
                   int(CONNECT_MATCHROOM)}) {
    SCOPED_TRACE(kind);
    RecordingDispatch d;
    ASSERT_TRUE(platform::PostMessage(d.Handle(), WM_LOBBY_CONNECTFAIL, kind, 3));
    platform::MessageQueue::Current().PumpPending();
    EXPECT_EQ(d.failures, (std::vector<std::string>{lobby::kNetworkFailureText}));
    EXPECT_EQ(d.loginButtonShown, kind == CLIENT_LOBBY ? 1 : 0);
  }
}

TEST(DispatchConnecting, TheSetOfRoomsBeingConnected) {
  RecordingDispatch d;
  EXPECT_TRUE(d.AddConnecting(4));
  EXPECT_FALSE(d.AddConnecting(4));
  EXPECT_TRUE(d.IsConnecting(4));
  std::thread worker([&] { d.EraseConnecting(4); });
  worker.join();
  EXPECT_FALSE(d.IsConnecting(4));
  EXPECT_TRUE(d.AddConnecting(4));
}

}  // namespace
