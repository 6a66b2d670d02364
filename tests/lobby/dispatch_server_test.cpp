// The whole road of a server message: the Python test centre speaks the link, the connect
// worker opens it and registers the client, the client's messages cross to the user-
// interface thread, and the dispatch hands each record to its handler there. Also the
// refused connect, the malformed body and the authentication queue flushed on connect.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "net/client_pool.h"
#include "net/clients.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "protocol/bin_stream.h"
#include "protocol/senders.h"
#include "tests/lobby/dispatch_recorder_test.h"
#include "tests/lobby/server_link_test.h"
#include "tests/protocol/encode.h"
#include "tests/protocol/peer.h"
#include "tests/support/peer_process.h"

namespace {

using dispatchtest::HandlerCall;
using dispatchtest::RecordingRouter;
using testing_records::PeerBlock;

// Lets the tests pass a whole vector to the test centre's pointer-and-size version, since bodies
// go to the peer as hex text inside a command line.
std::string Hex(const std::vector<uint8_t>& bytes) {
  return testing_records::Hex(bytes.data(), bytes.size());
}

using testing_records::Encode;

using lobby_test::PumpUntil;

// The main window as far as these tests need it: message 1025 through a recording router,
// the failed connects the worker reports, and the connection events the lobby's connection
// handler turns into registry calls.
class TestMainWindow : public platform::Window, public RecordingRouter {
 public:
  // The window is created last. By then both bases, the registry reference and the network object
  // exist, so a message that arrives during Create finds everything OnMessage uses.
  explicit TestMainWindow(CPool& registry) : registry_(registry) {
    network.SetWaitScreenEnder([this] { ++waitScreenEnds; });
    CreateParams p;
    p.className = "CLobbyDlg";
    p.rect = platform::Rect{0, 0, 10, 10};
    Create(p);
  }
  // Destroys the window while this class's members and its OnMessage are still in place. Left to
  // the base destructor, late messages would no longer reach this override.
  ~TestMainWindow() override { Destroy(); }

  lobby::CLobbyNetwork network;
  std::vector<std::pair<int, NetEventInfo>> events;
  std::vector<std::pair<int, int>> connectFailures;  // {kind, room}
  // Atomic so that the callback may count on one thread while the test reads on another. It is
  // never reset, so tests compare against a value read beforehand.
  std::atomic<int> waitScreenEnds{0};

 protected:
  // Handles the three lobby messages and answers 0 to anything else. It runs on the thread that
  // pumps the window, which is why the tests can read events and calls without a lock.
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_NETMSG)
      return router.OnNetMsg(w, l);
    if (id == WM_LOBBY_CONNECTFAIL) {
      connectFailures.emplace_back(int(w), int(l));
      return 0;
    }
    if (id != WM_LOBBY_NETEVENT)
      return 0;
    NetEventInfo info;
    // The event arrives as an address in the last parameter. Copying it out lets the entry in
    // events outlive the buffer it came from.
    std::memcpy(&info, reinterpret_cast<const void*>(l), sizeof info);
    events.emplace_back(int(w), info);
    // The moment the authentication link is up, the requests queued on its client are sent.
    // Without this step they would stay pending, as the last test shows.
    if (info.connected && int(w) == CLIENT_AUTH) {
      if (CAuthClient* auth = registry_.GetAuthClient())
        auth->FlushPending();
    } else if (!info.connected && !info.reconnect && int(w) == CLIENT_GAME) {
      // Only a final loss removes the room's client. While a reconnect is under way the event
      // carries a non-zero reconnect and the client stays registered. Match rooms come through
      // here too, because their events are reported as CLIENT_GAME.
      registry_.RemoveGameClient(info.roomId);
    }
    return 0;
  }

 private:
  // Not owned. The registry must outlive the window, which the fixture ensures by declaring it
  // first.
  CPool& registry_;
};

class DispatchServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window comes first, then its handle goes to the registry, and only then do the links
    // start, so the first notification already has somewhere to go.
    window_ = std::make_unique<TestMainWindow>(registry_);
    registry_.SetNotifyWindow(window_->Handle());
    ASSERT_NO_FATAL_FAILURE(
        lobby_test::StartServerLinks(registry_, window_->network, pool_, worker_));
  }
  void TearDown() override {
    // The links and the worker stop before the window goes away, so that nothing is still
    // reporting to a destroyed window.
    lobby_test::StopServerLinks(pool_, worker_);
    window_.reset();
  }

  // The first sample body of a message, encoded by the test centre.
  static const PeerBlock& Sample(int32_t id) {
    // Kept for the whole test process, so the test centre is started once for all samples. If that
    // run yields nothing, the next call tries again.
    static std::vector<PeerBlock> blocks;
    if (blocks.empty()) {
      EXPECT_TRUE(testing_records::RunPeer("samples", "", blocks));
    }
    for (const PeerBlock& b : blocks)
      if (b.id == id && !b.error)
        return b;
    // Static because the function returns a reference. After a missing sample the test is marked
    // failed but goes on with this empty block.
    static PeerBlock none;
    ADD_FAILURE() << "no sample of " << id;
    return none;
  }

  // Waits for the peer's next line with `prefix` while serving the window.
  std::string PeerLine(nettest::PeerProcess& peer, const std::string& prefix) {
    return lobby_test::PumpPeerLine(peer, prefix);
  }

  CPool registry_;
  std::unique_ptr<TestMainWindow> window_;
  ILinkPool* pool_ = nullptr;
  std::unique_ptr<CConnectSvr> worker_;
};

TEST_F(DispatchServerTest, EachKindConnectsAndItsMessagesReachTheirHandlersDecoded) {
  struct Case {
    int kind;
    int room;
    int32_t message;
    // Tells which room the handler should note: true expects the row's own room, false expects -1.
    // The last row relies on this, since a chat over the lobby link must give 0 and not -1.
    bool roomMarked;
  };
  const Case cases[] = {
      {CLIENT_AUTH, 0, MSGAUTHLOGINRE, false},
      {CLIENT_LOBBY, 0, MSGBANKTRANSFERCFG, false},
      {CLIENT_SIGNUP, 0, MSGSSMATCHLIST, false},
      {CLIENT_GAME, 17, MSGCHAT, true},
      {CONNECT_MATCHROOM, 18, MSGTABLESTATUS, true},
      {CLIENT_LOBBY, 0, MSGCHAT, true},  // a common message from the lobby link: room 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    nettest::PeerProcess peer;
    ASSERT_TRUE(peer.Start({}));
    // Both lists carry over from the previous row. Its closing event would otherwise end the wait
    // below before the new link is up.
    window_->events.clear();
    window_->calls.clear();
    worker_->AddConnect(c.kind, "127.0.0.1", peer.Port(), c.room);
    ASSERT_TRUE(PumpUntil([&] { return !window_->events.empty(); }));
    // A match-room connect is only a way of asking: once up, it is reported as a game client. The
    // row with room 18 therefore expects CLIENT_GAME and room 18.
    const int reportedKind = c.kind == CONNECT_MATCHROOM ? CLIENT_GAME : c.kind;
    EXPECT_EQ(window_->events[0].first, reportedKind);
    EXPECT_EQ(window_->events[0].second.connected, 1);
    EXPECT_EQ(window_->events[0].second.roomId, c.room);

    const PeerBlock& sample = Sample(c.message);
    peer.Command("send " + std::to_string(c.message) + " " + Hex(sample.body) + " 5 -6");
    // The handler can run only while this thread serves its messages, so the wait has to pump
    // rather than sleep.
    ASSERT_TRUE(PumpUntil([&] { return !window_->calls.empty(); }));
    const HandlerCall& call = window_->calls[0];
    EXPECT_EQ(call.name, sample.name);
    EXPECT_EQ(call.fields, sample.fields);
    EXPECT_EQ(call.thread, std::this_thread::get_id()) << "handled on the window's thread";
    EXPECT_EQ(call.roomId, c.roomMarked ? c.room : -1);

    // Closing from the lobby's side: the server sees the link go.
    switch (c.kind) {
      case CLIENT_AUTH:
        ASSERT_NE(registry_.GetAuthClient(), nullptr);
        registry_.CloseAuthClient();
        break;
      case CLIENT_LOBBY:
        ASSERT_NE(registry_.GetLobbyClient(), nullptr);
        registry_.CloseLobbyClient();
        break;
      case CLIENT_SIGNUP:
        ASSERT_NE(registry_.GetSignUpClient(), nullptr);
        registry_.CloseSignUpClient();
        break;
      default:
        ASSERT_NE(registry_.GetGameClient(c.room), nullptr);
        registry_.CloseGameClient(c.room);
    }
    EXPECT_FALSE(PeerLine(peer, "CLOSED ").empty());
    // The connect event is already in the list, so back() is valid from the first check. The wait
    // ends only when the newest event says the link is down with no reconnect to follow.
    EXPECT_TRUE(PumpUntil([&] {
      const auto& last = window_->events.back().second;
      return last.connected == 0 && last.reconnect == 0;
    })) << "the close is reported too";
    EXPECT_EQ(window_->events.back().second.active, 1);
  }
}

TEST_F(DispatchServerTest, AMalformedBodyIsLoggedAndTheNextMessageStillArrives) {
  nettest::PeerProcess peer;
  ASSERT_TRUE(peer.Start({}));
  worker_->AddConnect(CLIENT_LOBBY, "127.0.0.1", peer.Port(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !window_->events.empty(); }));

  const PeerBlock& base = Sample(MSGPLAYERBASEINFO);
  // Half of a valid body: the header's length is consistent with what was sent, but the decoder
  // runs out of bytes before the record is complete.
  std::vector<uint8_t> cut(base.body.begin(), base.body.begin() + long(base.body.size() / 2));
  peer.Command("send " + std::to_string(MSGPLAYERBASEINFO) + " " + Hex(cut));
  MsgValue rights;
  rights.value = 1234567;
  peer.Command("send " + std::to_string(MSGPLAYERRIGHTINFO) + " " + Hex(Encode(rights)));
  // The intact message was sent second over the same link, so once it has been handled the cut one
  // has already been dealt with and its log line can be checked.
  ASSERT_TRUE(PumpUntil([&] { return !window_->calls.empty(); }));

  auto errors = window_->log.AtLeast(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "CLobbyDlg::OnMsg MSGPLAYERBASEINFO catch");
  // One call, not two: the cut body failed while being decoded, before its handler was entered.
  ASSERT_EQ(window_->calls.size(), 1u);
  EXPECT_EQ(window_->calls[0].name, "MSGPLAYERRIGHTINFO");
  EXPECT_EQ(window_->calls[0].fields.at("value"), "1234567");
  EXPECT_NE(registry_.GetLobbyClient(), nullptr) << "the link stays up";
}

TEST_F(DispatchServerTest, ARefusedConnectIsReportedToThePlayer) {
  struct Case {
    int kind;
    int room;
  };
  for (const Case& c : {Case{CLIENT_GAME, 23}, Case{CLIENT_AUTH, 0}, Case{CONNECT_MATCHROOM, 24}}) {
    SCOPED_TRACE(c.kind);
    window_->connectFailures.clear();
    const int ends = window_->waitScreenEnds;
    // Room 0 stands for a connect without a room. For the others the room is first marked as
    // connecting, as the test must later see the failure clear that mark.
    if (c.room) {
      ASSERT_TRUE(window_->network.AddConnecting(c.room));
    }
    const int port = nettest::FreePort();
    ASSERT_GT(port, 0);
    worker_->AddConnect(c.kind, "127.0.0.1", port, c.room);
    ASSERT_TRUE(PumpUntil([&] { return !window_->connectFailures.empty(); }));
    // The failure carries the kind exactly as it was requested, so CONNECT_MATCHROOM is not turned
    // into CLIENT_GAME as it is in connection events.
    EXPECT_EQ(window_->connectFailures, (std::vector<std::pair<int, int>>{{c.kind, c.room}}));
    EXPECT_EQ(window_->waitScreenEnds, ends + 1);
    if (c.room) {
      EXPECT_FALSE(window_->network.IsConnecting(c.room)) << "the room can be entered again";
      EXPECT_EQ(registry_.GetGameClient(c.room), nullptr);
    } else {
      EXPECT_EQ(registry_.GetAuthClient(), nullptr);
    }
  }
  EXPECT_TRUE(window_->events.empty()) << "a refused connect sends no connection event";
}

TEST_F(DispatchServerTest, ALobbyConnectToAClosedPortWaitsForItsReconnects) {
  worker_->AddConnect(CLIENT_LOBBY, "127.0.0.1", nettest::FreePort(), 0);
  // The lobby client is registered even though its connect was refused, unlike the game and
  // authentication clients in the previous test, which are absent afterwards.
  ASSERT_TRUE(PumpUntil([&] { return registry_.GetLobbyClient() != nullptr; }));
  EXPECT_FALSE(registry_.GetLobbyClient()->Connected());
  // Give a failure report the time to arrive: none comes.
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(window_->connectFailures.empty());
  EXPECT_TRUE(window_->events.empty());
}

TEST_F(DispatchServerTest, AuthenticationRequestsMadeBeforeTheLinkIsUpGoOutInOrderOnConnect) {
  nettest::PeerProcess peer;
  ASSERT_TRUE(peer.Start({"--silent"}));  // answers the version only when told
  worker_->AddConnect(CLIENT_AUTH, "127.0.0.1", peer.Port(), 0);
  // The client has sent its version but the silent peer holds back the answer. The link is open
  // and yet not counted as connected, which is the state the queue exists for.
  EXPECT_EQ(PeerLine(peer, "VERSION "), "VERSION 278520");
  ASSERT_TRUE(PumpUntil([&] { return registry_.GetAuthClient() != nullptr; }));
  CAuthClient& auth = *registry_.GetAuthClient();
  ASSERT_FALSE(auth.IsConnected());

  MsgAuthLogin login;
  std::strcpy(login.login.account, "player1");
  login.value = 3;
  MsgAuth10020 second;
  second.value = 20;
  MsgAuth10030 third;
  third.value = 30;
  // Each send reports success although nothing leaves yet; the message joins the client's queue,
  // which reaches 3 entries.
  EXPECT_TRUE(SendMsgAuthLogin(auth, login));
  EXPECT_TRUE(SendMsgAuth10020(auth, second));
  EXPECT_TRUE(SendMsgAuth10030(auth, third));
  EXPECT_EQ(auth.PendingCount(), 3u);

  // The peer's answer completes the connect. The event reaches OnMessage, which flushes the queue
  // while PeerLine below pumps the window.
  peer.Command("version");
  const std::string expected[] = {
      "RECV 10001 " + std::to_string(Encode(login).size()) + " 0 0 " + Hex(Encode(login)),
      "RECV 10020 " + std::to_string(Encode(second).size()) + " 0 0 " + Hex(Encode(second)),
      "RECV 10030 " + std::to_string(Encode(third).size()) + " 0 0 " + Hex(Encode(third)),
  };
  // Lines are read one at a time and compared in sequence, so a request sent out of order fails
  // here as surely as a missing one.
  for (const std::string& line : expected)
    EXPECT_EQ(PeerLine(peer, "RECV "), line);
  EXPECT_EQ(auth.PendingCount(), 0u);
  ASSERT_EQ(window_->events.size(), 1u);
  EXPECT_EQ(window_->events[0].first, CLIENT_AUTH);
}

}  // namespace
