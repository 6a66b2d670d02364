// The link layer against the independent Python peer: framing, scrambling, handshake,
// heartbeats, time-outs and reconnection.
#include <thread>

#include "base/log_thread.h"
#include "link_fixture.h"
#include "tests/support/log_capture.h"

namespace nettest {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

// Bytes that differ from position to position and from seed to seed.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = char((i * 131 + size_t(seed) * 17 + (i >> 8)) & 0xFF);
  return s;
}

namespace {

TEST_F(LinkTest, HandshakeThenMessagesBothWaysWithParameters) {
  ASSERT_TRUE(peer().Start({"--answer", "100:101"}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetPeerIP(), "127.0.0.1");
  struct Case {
    std::string body;
    int64_t p1, p2;
  };
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"A", 1, -1},
      {Pattern(11, 1), 0x123456789ALL, INT64_MIN},  // exactly one turn of the key
      {Pattern(12, 2), -2, INT64_MAX},              // the key starts over at byte 11
      {"登录失败，请重新输入", 7, 8},               // GBK text
      {Pattern(3000, 3), 0, 0},                     // several socket reads
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(link->Send(100, c.body.data(), int(c.body.size()), c.p1, c.p2)) << i;
    std::string expected = "RECV 100 " + std::to_string(c.body.size()) + " " +
                           std::to_string(c.p1) + " " + std::to_string(c.p2) + " " + Hex(c.body);
    EXPECT_EQ(peer().WaitFor("RECV "), expected) << i;
    ASSERT_TRUE(cb.WaitReceived(i + 1)) << i;
    Received r = cb.Messages()[i];
    EXPECT_EQ(r.type, 101);
    EXPECT_EQ(r.body, c.body) << i;
    EXPECT_EQ(r.param1, c.p1);
    EXPECT_EQ(r.param2, c.p2);
  }
  EXPECT_EQ(cb.Connects(), 1);
}

TEST_F(LinkTest, PeerWithItsOwnCopyOfTheKeyUnderstandsUs) {
  // The other link tests hand the peer our key; here it uses the one it knows itself, so a
  // wrong key on our side shows as a garbled version or body.
  testsupport::PythonPeer own;
  ASSERT_TRUE(own.Start("tests/peers/gamecentre/linkserver.py", {"--answer", "100:101"}, true));
  StartPool();
  RecordingLink cb;
  ILink* link = pool_->Connect("127.0.0.1", own.Port(), 0);
  ASSERT_NE(link, nullptr);
  link->SetCallback(&cb);
  ASSERT_EQ(own.WaitFor("VERSION "), "VERSION 278520");
  ASSERT_TRUE(cb.WaitConnects(1));
  const std::string body = "player1|" + Pattern(30, 11);  // more than two turns of the key
  ASSERT_TRUE(link->Send(100, body.data(), int(body.size()), 0, 0));
  EXPECT_EQ(own.WaitFor("RECV "), "RECV 100 " + std::to_string(body.size()) + " 0 0 " + Hex(body));
  ASSERT_TRUE(cb.WaitReceived(1));
  EXPECT_EQ(cb.Messages()[0].type, 101);
  EXPECT_EQ(cb.Messages()[0].body, body);
  // This peer ends with the test body, and its link would then report the close to `cb`,
  // which goes first: stop the pool while both still exist.
  TearDown();
}

TEST_F(LinkTest, SendIsRefusedBeforeTheHandshakeAndAboveTheLargestBody) {
  ASSERT_TRUE(peer().Start({"--silent"}));
  StartPool();
  RecordingLink cb;
  ILink* link = pool_->Connect("127.0.0.1", peer().Port(), 0);
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->Send(100, "x", 1, 0, 0));  // before SetCallback
  link->SetCallback(&cb);
  EXPECT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
  EXPECT_FALSE(link->Send(100, "x", 1, 0, 0));  // no answer yet: not handshaken
  peer().Command("version");
  ASSERT_TRUE(cb.WaitConnects(1));
  std::string big = Pattern(10201, 4);
  EXPECT_FALSE(link->Send(100, big.data(), 10201, 0, 0));
  EXPECT_TRUE(link->Send(100, "y", 1, 0, 0));
  // The refused bodies never reached the wire: the next thing the peer sees is "y", and
  // nothing came before the handshake.
  EXPECT_EQ(peer().WaitFor("RECV "), "RECV 100 1 0 0 79");
  EXPECT_EQ(peer().CountSeen("EARLY"), 0);
}

TEST_F(LinkTest, ConnectArgumentsAndClosedPorts) {
  StartPool();
  EXPECT_EQ(pool_->Connect("127.000.000.000.00001", FreePort(), 5), nullptr);  // 21 characters
  EXPECT_EQ(pool_->Connect("127.0.0.1", -1, 5), nullptr);
  EXPECT_EQ(pool_->Connect("127.0.0.1", FreePort(), 0), nullptr);
  EXPECT_EQ(counting_->Attempts(), 1);  // only the last one reached the socket layer
  RecordingLink cb;
  ILink* waiting = pool_->Connect("127.0.0.1", FreePort(), 5);
  ASSERT_NE(waiting, nullptr);
  waiting->SetCallback(&cb);
  EXPECT_FALSE(waiting->Send(100, "x", 1, 0, 0));
  EXPECT_EQ(waiting->GetPeerIP(), "");
  EXPECT_EQ(waiting->GetPeerAddr(), 0u);
  // Closing a link that waits for its reconnect reports at once, on this thread.
  waiting->Close();
  ASSERT_EQ(cb.Closes().size(), 1u);
  EXPECT_EQ(cb.Closes()[0], std::make_pair(true, false));
  EXPECT_EQ(cb.closeThreads[0], std::this_thread::get_id());
  EXPECT_TRUE(WaitLinkCount(0));
  // Twenty characters are still an address to try (it waits for its reconnect here).
  RecordingLink cb20;
  ILink* twenty = pool_->Connect("127.000.000.00000001", FreePort(), 5);
  ASSERT_NE(twenty, nullptr);
  EXPECT_EQ(counting_->Attempts(), 3);
  twenty->SetCallback(&cb20);
  twenty->Close();
  EXPECT_EQ(cb20.Closes().size(), 1u);
  EXPECT_TRUE(WaitLinkCount(0));
}

TEST_F(LinkTest, ThreePacketsInOneReadBeforeTheHandshake) {
  ASSERT_TRUE(peer().Start({"--silent"}));
  StartPool();
  RecordingLink cb;
  ILink* link = pool_->Connect("127.0.0.1", peer().Port(), 0);
  ASSERT_NE(link, nullptr);
  link->SetCallback(&cb);
  ASSERT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
  peer().Command("queue 300 aabb");
  peer().Command("queueversion");
  peer().Command("queue 301 ccdd");
  peer().Command("flush");
  ASSERT_TRUE(cb.WaitReceived(1));
  ASSERT_TRUE(cb.WaitConnects(1));
  // The link still works afterwards, so all three were consumed.
  ASSERT_TRUE(link->Send(302, "z", 1, 0, 0));
  EXPECT_EQ(peer().WaitFor("RECV "), "RECV 302 1 0 0 7a");
  auto got = cb.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 301);
  EXPECT_EQ(got[0].body, "\xcc\xdd");
  EXPECT_EQ(cb.Connects(), 1);
}

TEST_F(LinkTest, HeadersAndBodiesSplitAcrossReads) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  const std::string a = Pattern(300, 5), b = Pattern(40, 6), c = Pattern(2100, 7);
  peer().Command("queue 400 " + Hex(a));
  peer().Command("queue 401 " + Hex(b));
  peer().Command("queue 402 " + Hex(c));
  // Cuts inside the first header, inside the first body, across the second header and
  // body, and through the third body.
  peer().Command("flush 7,13,150,170,30,900");
  ASSERT_TRUE(cb.WaitReceived(3));
  auto got = cb.Messages();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].type, 400);
  EXPECT_EQ(got[0].body, a);
  EXPECT_EQ(got[1].type, 401);
  EXPECT_EQ(got[1].body, b);
  EXPECT_EQ(got[2].type, 402);
  EXPECT_EQ(got[2].body, c);
}

// Answers made in the callback, on the dispatcher, are scrambled as the peer expects and
// leave in the order of their messages, also when these arrive in one write of more than a
// read's worth, with messages cut between reads.
TEST_F(LinkTest, AnswersFromTheCallbackLeaveInOrder) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  cb.answerOn = link;
  std::vector<std::string> bodies;
  for (size_t n : {10200u, 1u, 0u, 3000u, 10200u, 10200u, 64u, 10200u, 10200u, 10200u, 10200u, 11u})
    bodies.push_back(Pattern(n, int(bodies.size()) + 20));
  for (size_t i = 0; i < bodies.size(); ++i)
    peer().Command("queue " + std::to_string(700 + 2 * i) + " " + Hex(bodies[i]));
  peer().Command("flush");
  for (size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(peer().WaitFor("RECV "), "RECV " + std::to_string(701 + 2 * i) + " " +
                                           std::to_string(bodies[i].size()) + " 0 0 " +
                                           Hex(bodies[i]))
        << i;
  }
  ASSERT_TRUE(cb.WaitReceived(bodies.size()));
  const auto got = cb.Messages();
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_EQ(got[i].body, bodies[i]) << i;
}

TEST_F(LinkTest, BodyOfExactlyTheLargestSizeBothWays) {
  ASSERT_TRUE(peer().Start({"--answer", "500:501"}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  const std::string body = Pattern(10200, 8);
  ASSERT_TRUE(link->Send(500, body.data(), int(body.size()), 3, 4));
  EXPECT_EQ(peer().WaitFor("RECV "), "RECV 500 10200 3 4 " + Hex(body));
  ASSERT_TRUE(cb.WaitReceived(1));
  EXPECT_EQ(cb.Messages()[0].type, 501);
  EXPECT_EQ(cb.Messages()[0].body, body);
}

TEST_F(LinkTest, OutgoingLinkWithAnotherVersionIsClosedByTheCountdownOnly) {
  ASSERT_TRUE(peer().Start({"--version", "278521"}));
  StartPool();
  RecordingLink cb;
  ILink* link = pool_->Connect("127.0.0.1", peer().Port(), 0);
  ASSERT_NE(link, nullptr);
  link->SetCallback(&cb);
  ASSERT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
  ASSERT_TRUE(peer().Sync());
  Tick(60);
  EXPECT_TRUE(cb.Closes().empty()) << "closed before 60 s";
  EXPECT_FALSE(link->Send(100, "x", 1, 0, 0));
  Tick(6);
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes(), (std::vector<std::pair<bool, bool>>{{true, false}}));
  EXPECT_EQ(cb.Connects(), 0);
  EXPECT_FALSE(peer().WaitFor("CLOSED").empty());
}

TEST_F(LinkTest, OutgoingLinksSendAHeartbeatEveryThirtySeconds) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  for (int round = 1; round <= 2; ++round) {
    Tick(29);
    // A marker behind anything already sent: no heartbeat may come before it.
    ASSERT_TRUE(link->Send(600, "m", 1, round, 0));
    ASSERT_FALSE(peer().WaitFor("RECV 600").empty());
    EXPECT_EQ(peer().CountSeen("HEARTBEAT"), round - 1) << "round " << round;
    Tick(1);
    EXPECT_EQ(peer().WaitFor("HEARTBEAT"), "HEARTBEAT 180") << "round " << round;
  }
  // A heartbeat from the server side changes nothing on an outgoing link.
  peer().Command("heartbeat");
  ASSERT_TRUE(link->Send(600, "n", 1, 0, 0));
  ASSERT_FALSE(peer().WaitFor("RECV 600").empty());
  EXPECT_TRUE(cb.Closes().empty());
}

// A pool whose callback wants no timer of its own (the lobby's) lets the dispatcher sleep
// from one of the links' deadlines to the next; the deadlines must keep their seconds.
class SparseTimerTest : public LinkTest {
 protected:
  void SetUp() override {
    poolCb_.everySecond = false;
    LinkTest::SetUp();
  }
  uint64_t Second() { return platform::GetClock().TickMs() / 1000; }
  // Moves the clock on a second at a time; at each second of the six-second grid from the
  // start, waits for the timer call it brings (other seconds bring none to wait for: a call
  // at one of them shows in the list of calls before the next grid second's).
  void Step(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock_->Advance(1000);
      if ((Second() - start_) % 6 == 0)
        WaitTimerAt(Second());
    }
  }
  // Waits for the timer call of `second` and for the dispatcher to come back to its loop
  // after it, so that the links' checks of that second are done.
  void WaitTimerAt(uint64_t second) {
    ASSERT_TRUE(WaitReal(poolCb_.m, poolCb_.cv,
                         [&] {
                           return !poolCb_.timerSeconds.empty() &&
                                  poolCb_.timerSeconds.back() >= second &&
                                  poolCb_.idleAfter == poolCb_.timers;
                         }))
        << "no timer call at second " << (second - start_);
  }
  // The seconds from the start at which the timer ran.
  std::vector<uint64_t> TimerSeconds() {
    std::lock_guard<std::mutex> g(poolCb_.m);
    std::vector<uint64_t> out;
    for (uint64_t s : poolCb_.timerSeconds)
      out.push_back(s - start_);
    return out;
  }
  static std::vector<uint64_t> Grid(uint64_t from, uint64_t to) {
    std::vector<uint64_t> out;
    for (uint64_t s = from; s <= to; s += 6)
      out.push_back(s);
    return out;
  }
  uint64_t start_ = Second();
};

TEST_F(SparseTimerTest, HeartbeatsLeaveOnTheirSecondsAndTheTimerRunsOnlyOnItsGrid) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  Step(29);
  ASSERT_TRUE(link->Send(600, "m", 1, 1, 0));
  ASSERT_FALSE(peer().WaitFor("RECV 600").empty());
  EXPECT_EQ(peer().CountSeen("HEARTBEAT"), 0);
  Step(1);
  EXPECT_EQ(peer().WaitFor("HEARTBEAT"), "HEARTBEAT 180");
  EXPECT_EQ(TimerSeconds(), Grid(6, 30)) << "the dispatcher woke for the timer off its grid";
  // A jump of the clock over a heartbeat's second runs the timer once, sends that one
  // heartbeat, and keeps the grid: the next leaves at second 90, not 30 seconds after the
  // jump, and the six-second checks go on at 66, 72, ...
  clock_->Advance(35 * 1000);
  WaitTimerAt(start_ + 65);
  EXPECT_EQ(peer().WaitFor("HEARTBEAT"), "HEARTBEAT 180");
  Step(24);
  ASSERT_TRUE(link->Send(600, "n", 1, 2, 0));
  ASSERT_FALSE(peer().WaitFor("RECV 600").empty());
  EXPECT_EQ(peer().CountSeen("HEARTBEAT"), 2);
  Step(1);
  EXPECT_EQ(peer().WaitFor("HEARTBEAT"), "HEARTBEAT 180");
  EXPECT_EQ(peer().CountSeen("HEARTBEAT"), 3);
  std::vector<uint64_t> expected = Grid(6, 30);
  expected.push_back(65);
  for (uint64_t s : Grid(66, 90))
    expected.push_back(s);
  EXPECT_EQ(TimerSeconds(), expected);
  EXPECT_TRUE(cb.Closes().empty());
}

TEST_F(SparseTimerTest, TheHandshakeCountdownClosesOnTheSameSecondsAsWithATimerEachSecond) {
  ASSERT_TRUE(peer().Start({"--version", "278521"}));
  StartPool();
  RecordingLink cb;
  ILink* link = pool_->Connect("127.0.0.1", peer().Port(), 0);
  ASSERT_NE(link, nullptr);
  link->SetCallback(&cb);
  ASSERT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
  ASSERT_TRUE(peer().Sync());
  Step(60);
  EXPECT_TRUE(cb.Closes().empty()) << "closed before 60 s";
  Step(6);
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes(), (std::vector<std::pair<bool, bool>>{{true, false}}));
  EXPECT_EQ(TimerSeconds(), Grid(6, 66));
}

TEST_F(SparseTimerTest, ASilentAcceptedLinkIsClosedAtTheSecondSilenceCheck) {
  RecordingLink cb;
  poolCb_.acceptedCallback = &cb;
  StartPool(true);
  ASSERT_TRUE(peer().Start({"--connect", std::to_string(listenPort_)}, false));
  ASSERT_FALSE(peer().WaitFor("CONNECTED").empty());
  ASSERT_TRUE(poolCb_.WaitAccepted(1));
  peer().Command("version");
  ASSERT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
  ASSERT_TRUE(cb.WaitConnects(1));
  Step(359);
  EXPECT_TRUE(cb.Closes().empty()) << "closed before the second check";
  Step(1);
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes()[0], std::make_pair(true, false));
  EXPECT_FALSE(peer().WaitFor("CLOSED").empty());
  EXPECT_EQ(TimerSeconds(), Grid(6, 360));
}

// An accepted link, from the Python peer connecting to our listening socket.
class AcceptedLinkTest : public LinkTest {
 protected:
  ILink* Accept(RecordingLink& cb, bool handshake = true) {
    poolCb_.acceptedCallback = &cb;
    StartPool(true);
    EXPECT_TRUE(peer().Start({"--connect", std::to_string(listenPort_)}, false));
    EXPECT_FALSE(peer().WaitFor("CONNECTED").empty());
    EXPECT_TRUE(poolCb_.WaitAccepted(1));
    if (handshake) {
      peer().Command("version");
      EXPECT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
      EXPECT_TRUE(cb.WaitConnects(1));
    }
    std::lock_guard<std::mutex> g(poolCb_.m);
    return poolCb_.accepted.empty() ? nullptr : poolCb_.accepted[0];
  }
};

TEST_F(AcceptedLinkTest, HeartbeatCheckClosesOnlySilentLinks) {
  struct Case {
    int heartbeatEvery;  // seconds, 0 for none
    int seconds;         // how long to watch
    bool closed;
  };
  for (const Case& c : {Case{0, 359, false}, Case{0, 360, true}, Case{150, 720, false}}) {
    SCOPED_TRACE(::testing::Message() << "every " << c.heartbeatEvery << " for " << c.seconds);
    Reset();
    RecordingLink cb;
    ILink* link = Accept(cb);
    ASSERT_NE(link, nullptr);
    for (int s = 1; s <= c.seconds; ++s) {
      if (c.heartbeatEvery && s % c.heartbeatEvery == 0) {
        peer().Command("heartbeat");
        // The heartbeat must be read before the clock moves on.
        peer().Command("send 700 -");
        ASSERT_TRUE(cb.WaitReceived(size_t(s / c.heartbeatEvery)));
      }
      Tick();
    }
    if (c.closed) {
      ASSERT_TRUE(cb.WaitCloses(1));
      EXPECT_EQ(cb.Closes()[0], std::make_pair(true, false));
      EXPECT_FALSE(peer().WaitFor("CLOSED").empty());
    } else {
      EXPECT_TRUE(cb.Closes().empty());
      peer().Command("send 701 0102");
      ASSERT_TRUE(cb.WaitReceived(size_t(c.heartbeatEvery ? c.seconds / c.heartbeatEvery + 1 : 1)));
    }
  }
}

TEST_F(AcceptedLinkTest, WrongVersionFromThePeerClosesAtOnce) {
  RecordingLink cb;
  ASSERT_NE(Accept(cb, false), nullptr);
  peer().Command("version 5");
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes()[0], std::make_pair(true, false));
  EXPECT_EQ(cb.Connects(), 0);
  EXPECT_FALSE(peer().WaitFor("CLOSED").empty());
  EXPECT_EQ(peer().CountSeen("VERSION"), 0);  // we never answered
}

TEST_F(AcceptedLinkTest, LinkWithoutACallbackIsClosedByTheCountdown) {
  poolCb_.acceptedCallback = nullptr;
  StartPool(true);
  ASSERT_TRUE(peer().Start({"--connect", std::to_string(listenPort_)}, false));
  ASSERT_TRUE(poolCb_.WaitAccepted(1));
  peer().Command("version");  // nobody reads it: the link has no callback
  ASSERT_TRUE(peer().Sync());
  Tick(60);
  EXPECT_EQ(pool_->Engine()->LinkCount(), 1u);
  Tick(6);
  EXPECT_FALSE(peer().WaitFor("CLOSED").empty());
  EXPECT_EQ(peer().CountSeen("VERSION"), 0);
}

TEST_F(LinkTest, ReconnectCountsAttemptsPerInterval) {
  for (int count : {5, -1}) {
    SCOPED_TRACE(count);
    Reset();
    StartPool();
    RecordingLink cb;
    ILink* link = pool_->Connect("127.0.0.1", FreePort(), count);
    ASSERT_NE(link, nullptr);
    link->SetCallback(&cb);
    ASSERT_EQ(counting_->Attempts(), 1);
    const int intervals = count > 0 ? count : 8;
    for (int i = 1; i <= intervals; ++i) {
      Tick(kInterval - 1);
      EXPECT_EQ(counting_->Attempts(), i) << "a try before the interval was over";
      Tick(1);
      ASSERT_TRUE(counting_->WaitAttempts(i + 1)) << "interval " << i;
    }
    if (count > 0) {
      ASSERT_TRUE(cb.WaitCloses(1));
      EXPECT_EQ(cb.Closes(), (std::vector<std::pair<bool, bool>>{{false, false}}));
      EXPECT_TRUE(WaitLinkCount(0));
      Tick(kInterval * 2);
      EXPECT_EQ(counting_->Attempts(), count + 1);
    } else {
      EXPECT_TRUE(cb.Closes().empty());
      // (When the worker still holds the request, it reports the close itself.)
      link->Close();
      ASSERT_TRUE(cb.WaitCloses(1));
      EXPECT_EQ(cb.Closes(), (std::vector<std::pair<bool, bool>>{{true, false}}));
      EXPECT_TRUE(WaitLinkCount(0));
    }
    EXPECT_EQ(cb.Connects(), 0);
  }
}

TEST_F(LinkTest, DroppedLinkReconnectsAndHandshakesAgain) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb, 2);
  ASSERT_NE(link, nullptr);
  peer().Command("close");
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes()[0], std::make_pair(false, true));
  EXPECT_FALSE(link->Send(100, "x", 1, 0, 0));
  ExpectReconnectedAndSpeaking(cb, link);
  if (HasFatalFailure())
    return;
  // With the count set to 0 the next drop is final.
  link->SetReconnectCount(0);
  peer().Command("close");
  ASSERT_TRUE(cb.WaitCloses(2));
  EXPECT_EQ(cb.Closes()[1], std::make_pair(false, false));
  EXPECT_TRUE(WaitLinkCount(0));
}

TEST_F(LinkTest, StopDropsPendingReconnects) {
  StartPool();
  RecordingLink cb;
  ILink* link = pool_->Connect("127.0.0.1", FreePort(), -1);
  ASSERT_NE(link, nullptr);
  link->SetCallback(&cb);
  pool_->Stop();
  clock_->Advance(kInterval * 4 * 1000);
  EXPECT_EQ(counting_->Attempts(), 1);
  EXPECT_EQ(cb.Connects(), 0);
}

TEST_F(LinkTest, StoppedPoolRefusesSendsOnItsLinks) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  pool_->Stop();
  EXPECT_FALSE(peer().WaitFor("CLOSED").empty());  // the socket went with the pool
  EXPECT_FALSE(link->Send(100, "x", 1, 0, 0));
  link->Close();  // harmless: the link stays until the pool is deleted
  EXPECT_TRUE(cb.Closes().empty());
}

TEST_F(LinkTest, PeerDropsInTheMiddleOfABody) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  peer().Command("partial 800 " + Hex(Pattern(50, 9)) + " 40");  // header and 20 of 50 bytes
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes()[0], std::make_pair(false, false));
  EXPECT_TRUE(cb.Messages().empty());
  EXPECT_TRUE(WaitLinkCount(0));
}

// A raw header of type 900 that announces `length` (little-endian), in hex for the peer.
std::string HeaderOfLength(int16_t length) {
  char hdr[20] = {};
  hdr[0] = char(uint16_t(length) & 0xFF);
  hdr[1] = char(uint16_t(length) >> 8);
  hdr[2] = char(0x84);  // type 900
  hdr[3] = char(0x03);
  return Hex(std::string(hdr, 20));
}

// A header whose length no peer may send ends the link: the stream cannot be followed past
// it. The server broke the link, so the application sees a drop: a link that may reconnect
// does so and logs in again, one that may not is reported lost (not left by this side, which
// would tell the player nothing).
TEST_F(LinkTest, BadLengthsDropTheLinkAsTheServersFault) {
  struct Case {
    const char* name;
    int16_t length;
    int reconnectCount;
  };
  for (const Case& c : {Case{"one past the largest", 10201, 5}, Case{"largest int16", 32767, 2},
                        Case{"no reconnect", 10201, 0}}) {
    SCOPED_TRACE(c.name);
    Reset();
    ASSERT_TRUE(peer().Start({}));
    StartPool();
    RecordingLink cb;
    ILink* link = Handshaken(cb, c.reconnectCount);
    ASSERT_NE(link, nullptr);
    // A good packet, then a header that announces the bad length (little-endian), then
    // another good packet that must not be delivered.
    peer().Command("queue 901 01");
    peer().Command("queueraw " + HeaderOfLength(c.length) + Hex(Pattern(64, 10)));
    peer().Command("flush");
    ASSERT_TRUE(cb.WaitCloses(1));
    EXPECT_FALSE(peer().WaitFor("CLOSED 1").empty()) << "the link stays open";
    auto got = cb.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, 901);
    if (c.reconnectCount == 0) {
      EXPECT_EQ(cb.Closes()[0], std::make_pair(false, false));
      EXPECT_TRUE(WaitLinkCount(0));
      continue;
    }
    EXPECT_EQ(cb.Closes()[0], std::make_pair(false, true));
    ExpectReconnectedAndSpeaking(cb, link);
    if (HasFatalFailure())
      return;
    // Closed by the application after all: its own close, with no reconnect.
    link->Close();
    ASSERT_TRUE(cb.WaitCloses(2));
    EXPECT_EQ(cb.Closes()[1], std::make_pair(true, false));
  }
}

// A header with a negative length is no packet: parsing stops at it and its bytes stay, so
// nothing after it is delivered, and the link is neither closed nor reported lost.
TEST_F(LinkTest, NegativeLengthStopsParsingAndKeepsTheLink) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb, 5);
  ASSERT_NE(link, nullptr);
  peer().Command("queue 901 01");
  peer().Command("queueraw " + HeaderOfLength(-3) + Hex(Pattern(64, 10)));
  peer().Command("queue 902 02");
  peer().Command("flush");
  ASSERT_TRUE(cb.WaitReceived(1));
  // The dispatcher that read those bytes sends the heartbeat: once the peer has it, the
  // read is long done, and the link it came on is still the first.
  Tick(30);
  EXPECT_EQ(peer().WaitFor("HEARTBEAT"), "HEARTBEAT 180");
  EXPECT_EQ(peer().CountSeen("CLOSED"), 0);
  EXPECT_TRUE(cb.Closes().empty());
  EXPECT_EQ(cb.Connects(), 1);
  auto got = cb.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 901);
}

// The application closes its link while the dispatcher still reads the bytes of that moment,
// and those end in a header no peer may send: the close stays the application's own (no
// drop, no reconnect), which the player is not told of.
TEST_F(LinkTest, OwnCloseStaysOwnThoughTheSameReadEndsInABadHeader) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb, 5);
  ASSERT_NE(link, nullptr);
  cb.closeType = 901;
  cb.closeOn = link;
  peer().Command("queue 901 01");
  peer().Command("queueraw " + HeaderOfLength(10201) + Hex(Pattern(64, 11)));
  peer().Command("flush");
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes()[0], std::make_pair(true, false));
  EXPECT_TRUE(WaitLinkCount(0));
  EXPECT_EQ(cb.Connects(), 1);
}

TEST_F(LinkTest, RecvReturningFalseClosesTheLink) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  cb.refuseType = 950;
  ILink* link = Handshaken(cb, 5);
  ASSERT_NE(link, nullptr);
  peer().Command("queue 950 01");
  peer().Command("queue 951 02");
  peer().Command("flush");
  ASSERT_TRUE(cb.WaitCloses(1));
  EXPECT_EQ(cb.Closes()[0], std::make_pair(true, false));
  auto got = cb.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, 950);
}

// A version packet after the handshake is a peer's fault, not a new session: it neither
// reports a second connect nor, on an accepted link, draws a second answer.
TEST_F(LinkTest, OnlyTheFirstVersionCompletesTheHandshake) {
  ASSERT_TRUE(peer().Start({}));
  StartPool();
  RecordingLink cb;
  ILink* link = Handshaken(cb);
  ASSERT_NE(link, nullptr);
  testsupport::LogCapture log;
  for (int i = 0; i < 3; ++i)
    peer().Command("version");
  peer().Command("send 700 -");
  ASSERT_TRUE(cb.WaitReceived(1));
  EXPECT_EQ(cb.Connects(), 1);
  // Each one is noted where the other faults of a link are.
  const std::string warnings = log.TextAt(Base::CLogThread::kWarning);
  size_t noted = 0;
  for (size_t at = warnings.find("version after the handshake"); at != std::string::npos;
       at = warnings.find("version after the handshake", at + 1))
    ++noted;
  EXPECT_EQ(noted, 3u) << log.Text();
  EXPECT_TRUE(cb.Closes().empty());
  ASSERT_TRUE(link->Send(701, "k", 1, 0, 0));
  EXPECT_EQ(peer().WaitFor("RECV "), "RECV 701 1 0 0 6b");
}

TEST_F(AcceptedLinkTest, OnlyTheFirstVersionCompletesTheHandshake) {
  RecordingLink cb;
  ILink* link = Accept(cb);
  ASSERT_NE(link, nullptr);
  peer().Command("version");
  peer().Command("version");
  peer().Command("send 700 -");
  ASSERT_TRUE(cb.WaitReceived(1));
  // Anything we answered to the later versions would reach the peer before this message.
  ASSERT_TRUE(link->Send(701, "k", 1, 0, 0));
  EXPECT_EQ(peer().WaitFor("RECV "), "RECV 701 1 0 0 6b");
  EXPECT_EQ(peer().CountSeen("VERSION"), 1);
  EXPECT_EQ(cb.Connects(), 1);
  EXPECT_TRUE(cb.Closes().empty());
}

}  // namespace
}  // namespace nettest
