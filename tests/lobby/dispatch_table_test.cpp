// The routing of message 1025 on the user-interface thread: every message the servers send,
// encoded by the Python test centre, reaches exactly its handler with the record the peer
// encoded; refused bodies, unknown ids and failing handlers cost one log line each; an id
// registered twice stops the program at start-up. Then the lobby's own table: every id of
// the server protocol that the lobby handles has one handler, whose record reads the
// peer's samples, and the handlers the router runs inline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "lobby/core/main_window_port.h"
#include "lobby/matches/match_messages.h"
#include "lobby/sums/lobby_core.h"
#include "protocol/msg_names.h"
#include "tests/lobby/dispatch_recorder_test.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/protocol/encode.h"
#include "tests/protocol/peer.h"

namespace {

using dispatchtest::RecordingRouter;
using dispatchtest::RouterLog;
using testing_records::Encode;
using testing_records::PeerBlock;

// Searches the recorder's list of ids whose handler is given the room number. For an id outside
// that list the recorded room is expected to be -1, so the same delivery in room 77 is checked as
// 77 or as -1 depending on this answer.
bool TakesRoom(int32_t id) {
  const auto& ids = RecordingRouter::kRoomIds;
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The peer runs once, on the first call, and the static list then serves the later tests of the
// same process. If the run fails, the failure is booked on the test that asked first. That is why
// tests assert that the list is not empty, or count what they read from it, before a loop over
// nothing can pass.
const std::vector<PeerBlock>& Samples() {
  static std::vector<PeerBlock> blocks = [] {
    std::vector<PeerBlock> b;
    EXPECT_TRUE(testing_records::RunPeer("samples", "", b));
    return b;
  }();
  return blocks;
}

// Fills the header by hand for a plain router, such as the lobby core's, which lacks the
// recorder's own Deliver. The link kind is worked out from the id and the body together, because a
// result belongs to the server its request went to and the id alone does not tell that.
void Deliver(CMessageRouter& router, int32_t id, const std::vector<uint8_t>& body, int roomId) {
  NetMsgHeader header;
  header.id = id;
  header.len = int32_t(body.size());
  header.roomId = roomId;
  // Over the link of the server that sends it.
  header.kind =
      CMessageRouter::SendingKind(id, reinterpret_cast<const char*>(body.data()), body.size());
  router.Dispatch(header, reinterpret_cast<const char*>(body.data()));
}

TEST(Router, EveryServerMessageReachesItsHandlerWithThePeersRecord) {
  ASSERT_FALSE(Samples().empty());
  std::set<int32_t> covered;
  RecordingRouter d;
  // Any number but -1 would do, since -1 is what the recorder shows for a handler that gets no
  // room.
  const int room = 77;
  for (const PeerBlock& b : Samples()) {
    if (b.error)
      continue;
    SCOPED_TRACE(b.name + " " + b.tag);
    d.calls.clear();
    d.log.lines.clear();
    d.Deliver(b.id, b.body, room);
    // Asserted rather than expected, because the next line reads the first call.
    ASSERT_EQ(d.calls.size(), 1u);
    const auto& call = d.calls[0];
    EXPECT_EQ(call.name, b.name);
    // The handler has to run inside Dispatch on the calling thread, not be queued for another one.
    EXPECT_EQ(call.thread, std::this_thread::get_id());
    EXPECT_EQ(call.roomId, TakesRoom(b.id) ? room : -1);
    // This message's handler reads nothing from the body, so there is no record to compare with
    // the peer's fields.
    if (b.id != MSGREQNETTYPE) {
      EXPECT_EQ(call.fields, b.fields);
    }
    // One info line with the id, nothing else.
    ASSERT_EQ(d.log.lines.size(), 1u);
    EXPECT_EQ(d.log.lines[0].level, 1);
    EXPECT_EQ(d.log.lines[0].text, "CLobbyDlg::OnMsg pid = " + std::to_string(b.id));
    covered.insert(b.id);
  }
  // The loop above proves only what the peer happened to send. This one turns it round: an id in
  // the recorder's list for which no sample arrived fails here by number.
  for (int32_t id : RecordingRouter::kAllIds)
    EXPECT_TRUE(covered.count(id)) << "no sample for " << id;
}

// Delivers `body` over a link of client kind `kind`; true when a handler ran.
bool DeliveredOver(RecordingRouter& d, int32_t kind, int32_t id, const std::vector<uint8_t>& body,
                   int roomId) {
  // Clearing both lists first makes the returned answer, and the error lines the caller then
  // reads, speak of this delivery alone. The link kind is the caller's choice here, so a message
  // can be sent over a link it does not belong to.
  d.calls.clear();
  d.log.lines.clear();
  NetMsgHeader header;
  header.id = id;
  header.len = int32_t(body.size());
  header.roomId = roomId;
  header.kind = kind;
  d.router.Dispatch(header, reinterpret_cast<const char*>(body.data()));
  return !d.calls.empty();
}

TEST(Router, EachMessageIsHeardOnlyFromTheKindsOfLinkWhoseServerSendsIt) {
  // Every sample of the test centre over every kind of link: the common messages (below
  // 10000) from any, the others only from their server's range.
  ASSERT_FALSE(Samples().empty());
  RecordingRouter d;
  // Counts the refused deliveries, so that the test cannot pass with samples that are all of the
  // common range.
  int dropped = 0;
  for (const PeerBlock& b : Samples()) {
    if (b.error || b.id == MSGRESULT)  // a result goes by its request: below
      continue;
    for (int32_t kind : {CLIENT_AUTH, CLIENT_LOBBY, CLIENT_GAME, CLIENT_SIGNUP}) {
      SCOPED_TRACE(b.name + " " + b.tag + " over kind " + std::to_string(kind));
      // Zero stands for a common message, accepted over all four kinds; otherwise the owner must
      // equal the link's kind. A message owned by CLIENT_GAME is thus expected once and dropped
      // three times.
      const int32_t owner = ServerKindOf(b.id);
      const bool expected = owner == 0 || owner == kind;
      EXPECT_EQ(DeliveredOver(d, kind, b.id, b.body, kind == CLIENT_GAME ? 5 : 0), expected);
      if (!expected) {
        ++dropped;
        const auto errors = d.log.AtLeast(3);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("dropped"), std::string::npos) << errors[0].text;
      }
    }
  }
  EXPECT_GT(dropped, 0);
}

TEST(Router, AResultIsHeardFromTheServerItsRequestWentTo) {
  struct Case {
    int32_t request, kind;
    bool heard;
  };
  // The result's own id is the same in each row; only the request number inside it and the link
  // differ. Request 11001 is heard over the lobby link and dropped over the game and sign-up
  // links, while 42 is heard over both links tried.
  const Case cases[] = {
      {11001, CLIENT_LOBBY, true},
      {11001, CLIENT_GAME, false},
      {11001, CLIENT_SIGNUP, false},
      {12001, CLIENT_SIGNUP, true},
      {12001, CLIENT_LOBBY, false},
      {13010, CLIENT_GAME, true},
      {13010, CLIENT_LOBBY, false},
      {10040, CLIENT_AUTH, true},
      {10040, CLIENT_GAME, false},
      // Requests of the common range go out on more than one kind of link.
      {42, CLIENT_LOBBY, true},
      {42, CLIENT_GAME, true},
      {100, CLIENT_GAME, true},
  };
  RecordingRouter d;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request) + " over kind " + std::to_string(c.kind));
    MsgResult m;
    // Only the request number is set, as it is what decides, together with the link, whether the
    // result is heard.
    m.request = c.request;
    EXPECT_EQ(DeliveredOver(d, c.kind, MSGRESULT, Encode(m), c.kind == CLIENT_GAME ? 5 : 0),
              c.heard);
  }
}

TEST(Router, RefusedBodiesCostOneCatchLineAndNoHandler) {
  std::vector<PeerBlock> refused;
  ASSERT_TRUE(testing_records::RunPeer("refused", "", refused));
  ASSERT_FALSE(refused.empty());
  RecordingRouter d;
  for (const PeerBlock& b : refused) {
    SCOPED_TRACE(b.name + " " + b.tag);
    d.calls.clear();
    d.log.lines.clear();
    d.Deliver(b.id, b.body, 0);
    EXPECT_TRUE(d.calls.empty());
    // A refused body must leave one error line, not one for the failed read and another for the
    // missing handler call.
    auto errors = d.log.AtLeast(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg " + b.name + " catch");
  }
}

TEST(Router, TruncatedBodiesAreDroppedAndTheNextMessageIsHandled) {
  // Every sample cut short of its record: the peer's decoder refuses it too.
  RecordingRouter d;
  int tried = 0;
  for (const PeerBlock& b : Samples()) {
    // Samples that a lost byte would not spoil are left out: one with a rest beyond its record
    // still holds the whole record, an empty one has nothing to cut, and the net type request
    // ignores its body.
    if (b.error || b.rest != 0 || b.body.empty() || b.id == MSGREQNETTYPE)
      continue;
    SCOPED_TRACE(b.name + " " + b.tag);
    // One byte is the smallest cut, so even a record lacking just its last byte has to be refused
    // whole, without its handler seeing the part that was there.
    std::vector<uint8_t> cut(b.body.begin(), b.body.end() - 1);
    d.calls.clear();
    d.log.lines.clear();
    d.Deliver(b.id, cut, 3);
    EXPECT_TRUE(d.calls.empty());
    auto errors = d.log.AtLeast(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg " + b.name + " catch");
    ++tried;
  }
  // Guards the filter above: were it to skip nearly everything, the loop would prove little and
  // still pass.
  EXPECT_GT(tried, 40);
  // The lobby carries on.
  d.calls.clear();
  MsgValue v;
  v.value = 42;
  d.Deliver(MSGSSJOINMS, Encode(v), 0);
  ASSERT_EQ(d.calls.size(), 1u);
  EXPECT_EQ(d.calls[0].fields.at("value"), "42");
}

TEST(Router, AFailingHandlerIsCaughtAndLogged) {
  RecordingRouter d;
  // Makes the recorder's handler for this one message fail. The call is still expected in the list
  // below, so the failure comes after the body was read and the handler entered, unlike a refused
  // body, which leaves no call.
  d.failIn = "MSGCHAT";
  MsgChat chat;
  std::strcpy(chat.text, "hello");
  d.Deliver(MSGCHAT, Encode(chat), 5);
  ASSERT_EQ(d.calls.size(), 1u);
  auto errors = d.log.AtLeast(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg MSGCHAT catch");
}

TEST(Router, AnUnknownIdIsLoggedOnceEachTimeAndRequestNetTypeReadsNothing) {
  RecordingRouter d;
  for (int32_t id : {12, 0, -5, 13000, 20000}) {
    SCOPED_TRACE(id);
    // Sent twice to show that a repeated unknown id is logged again and not silenced after its
    // first time.
    for (int time = 0; time < 2; ++time) {
      d.log.lines.clear();
      d.Deliver(id, {1, 2, 3, 4}, 0);
      EXPECT_TRUE(d.calls.empty());
      // The info line comes first and the error second, so an unknown id costs two lines where a
      // handled one costs one.
      ASSERT_EQ(d.log.lines.size(), 2u);
      EXPECT_EQ(d.log.lines[0].text, "CLobbyDlg::OnMsg pid = " + std::to_string(id));
      EXPECT_EQ(d.log.lines[1].level, 3);
      EXPECT_EQ(d.log.lines[1].text,
                "CLobbyDlg::OnMsg recv unknow msg pid = " + std::to_string(id));
    }
  }
  for (const std::vector<uint8_t>& body :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}, std::vector<uint8_t>(50, 0x7F)}) {
    d.calls.clear();
    d.log.lines.clear();
    d.Deliver(MSGREQNETTYPE, body, 0);
    ASSERT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(d.calls[0].name, "MSGREQNETTYPE");
    EXPECT_TRUE(d.log.AtLeast(3).empty());
  }
  // A header without a body reads as an empty body.
  NetMsgHeader header;
  header.id = MSGREQNETTYPE;
  // The header claims eight bytes but the pointer is null. The router must go by the pointer here,
  // since trusting the length would read from address zero.
  header.len = 8;
  d.calls.clear();
  d.router.Dispatch(header, nullptr);
  EXPECT_EQ(d.calls.size(), 1u);
}

TEST(RouterDeathTest, AnIdRegisteredTwiceStopsTheProgramAtStartUp) {
  // In this style the child process starts the test program afresh instead of continuing from a
  // fork, which matters when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void(CMessageRouter&)> second;
  };
  const Case cases[] = {
      {"the same record", [](CMessageRouter& r) { r.Accept<MsgChat>(MSGCHAT); }},
      {"another record", [](CMessageRouter& r) { r.Accept<MsgValue>(MSGCHAT); }},
      {"a bare handler", [](CMessageRouter& r) { r.OnBare(MSGCHAT, [](int) {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The statement runs in a child process, so the router and its first registration are made
    // inside it and the parent carries on to the next case. The text is matched against what the
    // child writes to standard error; 70 is the value of MSGCHAT.
    EXPECT_DEATH(
        {
          CMessageRouter router([](int, const std::string&) {});
          router.Accept<MsgChat>(MSGCHAT);
          c.second(router);
        },
        "message 70 registered twice");
  }
  // Distinct ids are fine.
  CMessageRouter router([](int, const std::string&) {});
  router.Accept<MsgChat>(MSGCHAT);
  router.Accept<MsgValue>(MSGSSJOINMS);
  EXPECT_EQ(router.Ids(), (std::vector<int32_t>{MSGCHAT, MSGSSJOINMS}));
}

TEST(Router, TheCatchLineNamesEveryMessageAsThePeerDoes) {
  for (const PeerBlock& b : Samples()) {
    const char* name = MessageName(b.id);
    // Asserted, because the comparison below would otherwise build a string from a null pointer.
    // An id without a name gives null, as 12345 does at the end.
    ASSERT_NE(name, nullptr) << b.id;
    EXPECT_EQ(name, b.name);
  }
  EXPECT_EQ(MessageName(12345), nullptr);
}

// ---- the lobby's table ----

class CountingWindows : public lobby_test::FakeLobbyWindows {
 public:
  int levelRefreshes = 0;
  void RefreshLevelPicture() override { ++levelRefreshes; }
};

TEST(LobbyTable, EveryHandledIdHasOneHandlerThatReadsThePeersSamples) {
  CountingWindows windows;
  RouterLog log;
  lobby::LobbyCore core(nullptr, log.Sink());
  core.views.main = &windows;
  // What the handlers write goes to a scratch program folder.
  lobby_test::ScratchFolder scratch;
  core.players.SetProgramFolder(scratch.Program());
  core.requests.SetProgramFolder(scratch.Program());
  // The main window adds the authentication answer and the day's first login.
  std::vector<int32_t> ids = core.router.Ids();
  ids.push_back(MSGAUTHLOGINRE);
  ids.push_back(MSGLSDAYFIRSTLOGIN);
  // The two lists are built in different orders, so both are sorted before they are compared. As
  // vectors they keep duplicates: an id present twice would fail as surely as a missing one.
  std::sort(ids.begin(), ids.end());
  std::vector<int32_t> expected(std::begin(RecordingRouter::kAllIds),
                                std::end(RecordingRouter::kAllIds));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);

  int read = 0;
  for (const PeerBlock& b : Samples()) {
    // The two ids added by hand above are not in this router, so their samples are passed over.
    if (b.error || !core.router.Handles(b.id))
      continue;
    SCOPED_TRACE(b.name + " " + b.tag);
    log.lines.clear();
    Deliver(core.router, b.id, b.body, 4);
    // The streamed text is evaluated only when the check fails, and then the list has a first line
    // to show.
    EXPECT_TRUE(log.AtLeast(3).empty()) << log.AtLeast(3)[0].text;
    ++read;
  }
  EXPECT_GT(read, 50);
}

TEST(LobbyTable, OnlineTimeStoresTheSessionsExperienceOnlyWhenTheFirstValueIsZero) {
  CountingWindows windows;
  RouterLog log;
  lobby::LobbyCore core(nullptr, log.Sink());
  core.views.main = &windows;
  // A reference into the session, so each round of the loop reads the value as the handler left
  // it.
  const auto& experience = core.session.baseInfo.value[PlayerBaseInfo::kExperience];
  struct Case {
    int32_t a, b;
    int32_t expectExperience;
    int expectRefreshes;
  };
  // The rows run in order on one core, so values and refreshes carry over. The first stores 1234
  // and refreshes once; first values of 1 and -1 change neither; the last stores 0 and brings the
  // count to 2, which shows that zero experience is stored like any other.
  const Case cases[] = {{0, 1234, 1234, 1}, {1, 999, 1234, 1}, {-1, 5, 1234, 1}, {0, 0, 0, 2}};
  for (const Case& c : cases) {
    MsgOnlineTime m;
    m.value[0] = c.a;
    m.value[1] = c.b;
    m.value[2] = 7;
    m.value[3] = 8;
    Deliver(core.router, MSGONLINETIME, Encode(m), 0);
    EXPECT_EQ(experience, c.expectExperience) << "the level picture reads the session's value";
    EXPECT_EQ(windows.levelRefreshes, c.expectRefreshes);
  }
}

TEST(LobbyTable, OnlineCountsRebuildTheMatchListOnceWhenItExists) {
  CountingWindows windows;
  RouterLog log;
  lobby::LobbyCore core(nullptr, log.Sink());
  core.views.main = &windows;
  MsgOnline m;
  m.value = 40;
  m.count = 2;
  m.entries[0].value0 = 101;
  m.entries[0].value1 = 12;
  m.entries[1].value0 = 102;
  m.entries[1].value1 = 28;
  Deliver(core.router, MSGONLINE, Encode(m), 0);  // no match list: skipped
  EXPECT_EQ(windows.matchListRebuilds, 0);
  // The same object now plays the match list as well, so its rebuild counter starts to move.
  core.views.matchList = &windows;
  Deliver(core.router, MSGONLINE, Encode(m), 0);
  EXPECT_EQ(windows.matchListRebuilds, 1) << "once a message, not once a room";
  // The two entries stay filled in the struct; the count alone says that the message has no rooms.
  m.count = 0;
  Deliver(core.router, MSGONLINE, Encode(m), 0);
  EXPECT_EQ(windows.matchListRebuilds, 2) << "a message without rooms rebuilds it too";
}

TEST(LobbyTable, SignUpConfigIsStoredInOrder) {
  RouterLog log;
  lobby::LobbyCore core(nullptr, log.Sink());
  MsgLsSingUpCfg cfg;
  // Two different numbers, so that swapped fields would show.
  cfg.threshold = 3000;
  cfg.count = 2;
  Deliver(core.router, MSGLSSINGUPCFG, Encode(cfg), 0);
  EXPECT_EQ(core.relief.goldLimit, 3000);
  EXPECT_EQ(core.relief.claimsLeft, 2);
  // A short body changes nothing.
  Deliver(core.router, MSGLSSINGUPCFG, {1, 0, 0, 0}, 0);
  EXPECT_EQ(core.relief.goldLimit, 3000);
  EXPECT_EQ(log.AtLeast(3).size(), 1u);
}

TEST(LobbyTable, MatchErrorReachesItsHandlerOnlyForItsCode) {
  // A router of its own, because the core's already has the match messages and a second
  // registration of an id stops the program. The core only lends its match state.
  CMessageRouter router([](int, const std::string&) {});
  std::vector<int32_t> seen;
  lobby::LobbyCore core;
  lobby::RegisterMatchMessages(router, core.matches, [&](int32_t value) { seen.push_back(value); });
  // Only 113008 passes its first value on. The neighbour 113007, zero and the negated code are
  // dropped, so the list ends with a single 4321.
  for (int32_t code : {113008, 113007, 0, -113008}) {
    MsgMatchError m;
    m.value[0] = 4321;
    m.value[1] = code;
    Deliver(router, MSGMatchError, Encode(m), 8);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{4321}));
}

}  // namespace
