// The socket layer over loopback: one pool connects to its own listening socket, so both
// ends of every connection are ours.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/connect.h"
#include "base/connect_interfaces.h"
#include "base/connect_pool.h"
#include "base/log_thread.h"
#include "base/socket_helpers.h"
#include "platform/clock.h"
#include "platform/net/socket.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_peer.h"

namespace {

using namespace std::chrono_literals;

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = char((i * 7 + (i >> 10)) & 0xFF);
  return s;
}

using testsupport::FreePort;

// What one connection's callback saw, in order: "open", "msg:<n>", "close:<active>".
class Recorder final : public Base::IConnectCallback {
 public:
  void OnOpen() override { Add("open"); }
  void OnClose(bool active) override { Add(active ? "close:1" : "close:0"); }
  int OnMsg(const char* data, int len) override {
    std::lock_guard<std::mutex> g(m);
    maxSeen = std::max(maxSeen, len);
    if (consume) {
      bytes.append(data, size_t(len));
      cv.notify_all();
      return len;
    }
    lengths.push_back(len);
    cv.notify_all();
    return 0;
  }
  void Add(const std::string& e) {
    std::lock_guard<std::mutex> g(m);
    events.push_back(e);
    cv.notify_all();
  }
  template <class P>
  bool Wait(P pred) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, 60s, pred);
  }
  bool WaitBytes(size_t n) {
    return Wait([&] { return bytes.size() >= n; });
  }
  bool WaitEvents(size_t n) {
    return Wait([&] { return events.size() >= n; });
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> g(m);
    return events;
  }

  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> events;
  std::string bytes;
  std::vector<int> lengths;
  int maxSeen = 0;
  bool consume = true;
};

// Consumes whole records of `size` bytes only: the start of a record waits for the rest.
class RecordReader final : public Base::IConnectCallback {
 public:
  explicit RecordReader(int size) : size_(size) {}
  void OnOpen() override {}
  void OnClose(bool) override {}
  int OnMsg(const char* data, int len) override {
    const int whole = len / size_ * size_;
    std::lock_guard<std::mutex> g(m);
    bytes.append(data, size_t(whole));
    cv.notify_all();
    return whole;
  }
  bool WaitBytes(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, 60s, [&] { return bytes.size() >= n; });
  }
  std::string Bytes() {
    std::lock_guard<std::mutex> g(m);
    return bytes;
  }

  std::mutex m;
  std::condition_variable cv;
  std::string bytes;

 private:
  const int size_;
};

// Runs `action` on the dispatcher when the first bytes arrive; consumes everything and
// records the open and close as a Recorder does.
class ActOnFirstBytes final : public Base::IConnectCallback {
 public:
  explicit ActOnFirstBytes(std::function<void()> action) : action_(std::move(action)) {}
  void OnOpen() override { record.OnOpen(); }
  void OnClose(bool active) override { record.OnClose(active); }
  int OnMsg(const char*, int len) override {
    if (action_)
      std::exchange(action_, nullptr)();
    return len;
  }

  Recorder record;

 private:
  std::function<void()> action_;
};

class PoolEvents final : public Base::IConnectPoolCallback {
 public:
  void OnTimer() override {
    std::lock_guard<std::mutex> g(m);
    ++timers;
    cv.notify_all();
  }
  void OnAccept(Base::IConnect* c) override {
    std::lock_guard<std::mutex> g(m);
    accepted.push_back(c);
    cv.notify_all();
  }
  void OnClose(Base::IConnect* c, bool active) override {
    std::lock_guard<std::mutex> g(m);
    closed.push_back(c);
    cv.notify_all();
  }
  template <class P>
  bool Wait(P pred, std::chrono::milliseconds t = 60s) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, t, pred);
  }
  std::mutex m;
  std::condition_variable cv;
  std::vector<Base::IConnect*> accepted;
  std::vector<Base::IConnect*> closed;
  int timers = 0;
};

class SocketLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = Base::CreateConnectPool(); }
  void TearDown() override { Base::ReleaseConnectPool(pool_); }
  void StartListening(int acceptCount = 4) {
    pool_->SetCallback(&events_);
    port_ = FreePort();
    ASSERT_TRUE(pool_->Start(port_, acceptCount, 8));
  }
  // An outgoing connection and the accepted one at its other end.
  void Pair(Base::IConnect** out, Base::IConnect** in) {
    size_t before = events_.accepted.size();
    *out = pool_->Connect("127.0.0.1", port_);
    ASSERT_NE(*out, nullptr);
    ASSERT_TRUE(events_.Wait([&] { return events_.accepted.size() > before; }));
    *in = events_.accepted.back();
  }

  platform::ScopedManualClock clock_;
  Base::IConnectPool* pool_ = nullptr;
  PoolEvents events_;
  int port_ = 0;
};

TEST_F(SocketLayerTest, StatesAndLimits) {
  EXPECT_EQ(pool_->Connect("127.0.0.1", 80), nullptr);  // before Start
  pool_->SetCallback(nullptr);
  EXPECT_FALSE(pool_->Start(0, 1, 1));  // no callback yet
  pool_->SetCallback(&events_);
  ASSERT_TRUE(pool_->Start(0, -5, 15000));
  auto* pool = static_cast<Base::CConnectPool*>(pool_);
  EXPECT_EQ(pool->AcceptCount(), 0);
  EXPECT_EQ(pool->MaxConnects(), 10000);
  EXPECT_FALSE(pool_->Start(0, 1, 1));
  EXPECT_EQ(pool_->Connect(nullptr, 80), nullptr);
  EXPECT_EQ(pool_->Connect("127.0.0.1", 0), nullptr);
  EXPECT_EQ(pool_->Connect("127.0.0.1", 65536), nullptr);  // port 0 in its low 16 bits
  pool_->Stop();
  EXPECT_EQ(pool->GetState(), Base::CConnectPool::kCallbackSet);

  Base::IConnectPool* other = Base::CreateConnectPool();
  other->SetCallback(&events_);
  ASSERT_TRUE(other->Start(0, 30000, 0));
  EXPECT_EQ(static_cast<Base::CConnectPool*>(other)->AcceptCount(), 20000);
  // No outgoing connection is allowed at all with a limit of 0.
  EXPECT_EQ(other->Connect("127.0.0.1", FreePort()), nullptr);
  Base::ReleaseConnectPool(other);
}

TEST_F(SocketLayerTest, DataBeforeTheCallbackComesRightAfterOpenInOrder) {
  StartListening();
  // A few bytes, and more than one read buffer (64 KB), whose rest stays with the sender
  // until the callback is there.
  for (size_t size : {3000u, 300000u}) {
    SCOPED_TRACE(size);
    Base::IConnect *out, *in;
    Pair(&out, &in);
    Recorder outCb, inCb;
    out->SetCallback(&outCb);
    const std::string first = Pattern(size);
    ASSERT_TRUE(out->Send(first.data(), int(first.size())));
    std::this_thread::sleep_for(50ms);  // let the bytes arrive while `in` has no callback
    in->SetCallback(&inCb);
    ASSERT_TRUE(inCb.WaitBytes(first.size()));
    EXPECT_EQ(inCb.Events(), std::vector<std::string>{"open"});
    EXPECT_TRUE(inCb.bytes == first);
    EXPECT_LE(inCb.maxSeen, 20480);  // never more than the reassembly buffer at once
    EXPECT_EQ(in->GetPeerIP(), "127.0.0.1");
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::net::ParseIPv4("127.0.0.1", &loopback));
    EXPECT_EQ(in->GetPeerAddr(), loopback);
    out->Close();
    ASSERT_TRUE(inCb.Wait([&] { return inCb.events.size() == 2; }));
  }
}

TEST_F(SocketLayerTest, LargeSendsArriveWholeAndInOrder) {
  StartListening();
  Base::IConnect *out, *in;
  Pair(&out, &in);
  Recorder outCb, inCb;
  out->SetCallback(&outCb);
  in->SetCallback(&inCb);
  // Beyond what the kernel takes at once: the rest waits in the connection's send queue.
  std::string expected;
  for (size_t n : {30000u, 1u, 20480u, 70000u}) {
    std::string part = Pattern(n + expected.size()).substr(expected.size());
    ASSERT_TRUE(out->Send(part.data(), int(part.size())));
    expected += part;
  }
  ASSERT_TRUE(inCb.WaitBytes(expected.size()));
  EXPECT_EQ(inCb.bytes.size(), expected.size());
  EXPECT_TRUE(inCb.bytes == expected);
  EXPECT_FALSE(out->Send(nullptr, 5));
  EXPECT_FALSE(out->Send("x", 0));
}

// A stream far beyond one read, in records that do not divide the read size: reads that fill
// the buffer are followed by more at once, the start of a record carried from one read to the
// next, while the callback answers every record as it comes. Nothing is lost, repeated or
// reordered either way.
TEST_F(SocketLayerTest, RecordsAcrossFullReadsArriveAndAreAnsweredInOrder) {
  StartListening();
  // Consumes whole records only and sends each back at once from the dispatcher.
  class EchoRecords final : public Base::IConnectCallback {
   public:
    EchoRecords(int size, Base::IConnect* connection) : size_(size), connection_(connection) {}
    void OnOpen() override { received.OnOpen(); }
    void OnClose(bool active) override { received.OnClose(active); }
    int OnMsg(const char* data, int len) override {
      const int whole = len / size_ * size_;
      int refused = 0;
      for (int at = 0; at < whole; at += size_)
        refused += connection_->Send(data + at, size_) ? 0 : 1;
      std::lock_guard<std::mutex> g(received.m);
      refusedSends += refused;
      received.bytes.append(data, size_t(whole));
      received.cv.notify_all();
      return whole;
    }
    Recorder received;
    int refusedSends = 0;  // under received.m

   private:
    const int size_;
    Base::IConnect* const connection_;
  };
  // A small record, a link message with an 8 KB body, a whole reassembly buffer.
  for (int record : {1000, 8212, 20480}) {
    SCOPED_TRACE(record);
    Base::IConnect *out, *in;
    Pair(&out, &in);
    Recorder outCb;
    EchoRecords inCb(record, in);
    out->SetCallback(&outCb);
    in->SetCallback(&inCb);
    const std::string stream = Pattern(size_t(record) * (size_t(4 << 20) / size_t(record)));
    ASSERT_TRUE(out->Send(stream.data(), int(stream.size())));
    ASSERT_TRUE(inCb.received.WaitBytes(stream.size()));
    ASSERT_TRUE(outCb.WaitBytes(stream.size()));
    {
      std::lock_guard<std::mutex> g(inCb.received.m);
      EXPECT_TRUE(inCb.received.bytes == stream);
      EXPECT_EQ(inCb.refusedSends, 0);
    }
    {
      std::lock_guard<std::mutex> g(outCb.m);
      EXPECT_EQ(outCb.bytes.size(), stream.size());
      EXPECT_TRUE(outCb.bytes == stream);
    }
    out->Close();
    // Both ends have had their close before their callbacks go.
    ASSERT_TRUE(outCb.WaitEvents(2));
    ASSERT_TRUE(inCb.received.WaitEvents(2));
  }
}

// Each connection keeps the start of a message that is still arriving to itself, while
// other connections' bytes are read in between.
TEST_F(SocketLayerTest, PartsOfMessagesWaitWithTheirOwnConnection) {
  StartListening();
  constexpr int kRecord = 1000;
  Base::IConnect *outA, *inA, *outB, *inB;
  Pair(&outA, &inA);
  Pair(&outB, &inB);
  Recorder outACb, outBCb;
  RecordReader readA(kRecord), readB(kRecord);
  outA->SetCallback(&outACb);
  outB->SetCallback(&outBCb);
  inA->SetCallback(&readA);
  inB->SetCallback(&readB);
  const std::string a = Pattern(4 * kRecord), b = Pattern(4 * kRecord + 1).substr(1);
  // A record and a half each, then the rest once the whole records have been read.
  for (size_t cut : {size_t(kRecord + kRecord / 2), size_t(3 * kRecord + 10)}) {
    ASSERT_TRUE(outA->Send(a.data(), int(cut)));
    ASSERT_TRUE(outB->Send(b.data(), int(cut)));
    ASSERT_TRUE(readA.WaitBytes(cut / kRecord * kRecord));
    ASSERT_TRUE(readB.WaitBytes(cut / kRecord * kRecord));
    const size_t rest = a.size() - cut;
    ASSERT_TRUE(outA->Send(a.data() + cut, int(rest)));
    ASSERT_TRUE(outB->Send(b.data() + cut, int(rest)));
    ASSERT_TRUE(readA.WaitBytes(a.size()));
    ASSERT_TRUE(readB.WaitBytes(b.size()));
    EXPECT_TRUE(readA.Bytes() == a) << cut;
    EXPECT_TRUE(readB.Bytes() == b) << cut;
    std::lock_guard<std::mutex> ga(readA.m), gb(readB.m);
    readA.bytes.clear();
    readB.bytes.clear();
  }
}

// Sends made on the dispatcher leave once its turn is over (the answers to one read in one
// write) and keep their order with everything else sent on the connection.
TEST_F(SocketLayerTest, SendsFromTheDispatcherKeepTheirOrder) {
  StartListening(8);
  const std::string big = Pattern(3 << 20);
  struct Case {
    const char* name;
    int pairs;
    // Runs on the dispatcher with the accepted ends.
    std::function<void(const std::vector<Base::IConnect*>& in)> act;
    // What each outgoing end receives.
    std::vector<std::string> expected;
    bool closes;
  };
  auto send = [](Base::IConnect* c, const std::string& s) {
    EXPECT_TRUE(c->Send(s.data(), int(s.size())));
  };
  const std::vector<Case> cases = {
      {"another thread in between",
       1,
       [&](const std::vector<Base::IConnect*>& in) {
         send(in[0], "first ");
         std::thread([&] { send(in[0], "second "); }).join();
         send(in[0], "third");
       },
       {"first second third"},
       false},
      {"more than the kernel takes",
       1,
       [&](const std::vector<Base::IConnect*>& in) {
         // Loopback takes megabytes at once: a small kernel buffer makes the first send of
         // the staged bytes a short one, so that its rest has to wait in front of the queue.
         EXPECT_TRUE(platform::net::SetSendBufferSize(
             static_cast<Base::CConnect*>(in[0])->SocketForTest(), 4096));
         for (size_t at = 0; at < big.size(); at += 10000)
           send(in[0], big.substr(at, 10000));
         std::thread([&] { send(in[0], "+"); }).join();
         send(in[0], "end");
       },
       {big + "+end"},
       false},
      {"closed right after",
       1,
       [&](const std::vector<Base::IConnect*>& in) {
         send(in[0], "last words");
         in[0]->Close();
       },
       {"last words"},
       true},
      {"two connections in one turn",
       2,
       [&](const std::vector<Base::IConnect*>& in) {
         send(in[1], "to the second ");
         send(in[0], "to the first");
         send(in[1], "again");
       },
       {"to the first", "to the second again"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t pairs = size_t(c.pairs);
    std::vector<Base::IConnect*> outs(pairs), ins(pairs);
    std::vector<std::unique_ptr<Recorder>> outCbs, inCbs;
    for (size_t i = 0; i < pairs; ++i) {
      Pair(&outs[i], &ins[i]);
      outCbs.push_back(std::make_unique<Recorder>());
      outs[i]->SetCallback(outCbs.back().get());
    }
    ActOnFirstBytes actor([&] { c.act(ins); });
    ins[0]->SetCallback(&actor);
    for (size_t i = 1; i < pairs; ++i) {
      inCbs.push_back(std::make_unique<Recorder>());
      ins[i]->SetCallback(inCbs.back().get());
    }
    send(outs[0], "go");
    for (size_t i = 0; i < pairs; ++i) {
      Recorder& got = *outCbs[i];
      ASSERT_TRUE(got.WaitBytes(c.expected[i].size())) << i;
      std::lock_guard<std::mutex> g(got.m);
      EXPECT_EQ(got.bytes.size(), c.expected[i].size()) << i;
      EXPECT_TRUE(got.bytes == c.expected[i]) << i;
    }
    if (c.closes) {
      ASSERT_TRUE(outCbs[0]->WaitEvents(2));
      EXPECT_EQ(outCbs[0]->Events(), (std::vector<std::string>{"open", "close:0"}));
    } else {
      outs[0]->Close();
    }
    for (size_t i = 1; i < pairs; ++i)
      outs[i]->Close();
    // Every end has had its close before its callback goes.
    ASSERT_TRUE(actor.record.WaitEvents(2));
    for (auto& cb : inCbs)
      ASSERT_TRUE(cb->WaitEvents(2));
    for (auto& cb : outCbs)
      ASSERT_TRUE(cb->WaitEvents(2));
  }
}

TEST_F(SocketLayerTest, OneCloseEventForEachEnd) {
  StartListening();
  Base::IConnect *out, *in;
  Pair(&out, &in);
  Recorder outCb, inCb;
  out->SetCallback(&outCb);
  in->SetCallback(&inCb);
  const std::string last = "last words";
  ASSERT_TRUE(in->Send(last.data(), int(last.size())));
  in->Close();
  in->Close();
  // Closed: nothing more is taken, and the refusal is written where it can be seen.
  testsupport::LogCapture log;
  EXPECT_FALSE(in->Send(last.data(), int(last.size())));
  const std::string warning = log.Take();
  EXPECT_NE(warning.find("Warning: CConnect::Send send message at invalid m_status\n"),
            std::string::npos)
      << warning;
  ASSERT_TRUE(inCb.WaitEvents(2));
  ASSERT_TRUE(outCb.WaitEvents(2));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(inCb.Events(), (std::vector<std::string>{"open", "close:1"}));
  EXPECT_EQ(outCb.Events(), (std::vector<std::string>{"open", "close:0"}));
  EXPECT_EQ(outCb.bytes, last);         // what was sent before Close still went out
  EXPECT_TRUE(events_.closed.empty());  // both had callbacks
}

// A server that vanishes without a word (its host or the path to it gone) must not leave an
// outgoing connection open for ever: the kernel probes a silent peer and gives up on data
// it never acknowledges, and the connection then closes like any other lost one.
// Accepted connections have the heartbeat check instead.
TEST_F(SocketLayerTest, OutgoingConnectionsProbeForADeadPeer) {
  StartListening();
  Base::IConnect *out, *in;
  Pair(&out, &in);
  struct Case {
    const char* side;
    Base::IConnect* connection;
    bool probed;
  };
  for (const Case& c : {Case{"outgoing", out, true}, Case{"accepted", in, false}}) {
    SCOPED_TRACE(c.side);
    platform::net::DeadPeerDetection got;
    ASSERT_TRUE(platform::net::GetDeadPeerDetection(
        static_cast<Base::CConnect*>(c.connection)->SocketForTest(), &got));
    EXPECT_EQ(got.keepAlive, c.probed);
    if (!c.probed)
      continue;
    // Noticed within a minute and a half of silence, and within the same time when what
    // we send (the heartbeat every 30 seconds) is not acknowledged.
    EXPECT_GT(got.idleSeconds, 0);
    EXPECT_LE(got.idleSeconds + got.intervalSeconds * got.probes, 90);
    EXPECT_GT(got.userTimeoutMs, 30000u);
    EXPECT_LE(got.userTimeoutMs, 90000u);
  }
}

TEST_F(SocketLayerTest, ReassemblyBufferIsEmptiedWhenItWouldOverflow) {
  StartListening();
  Base::IConnect *out, *in;
  Pair(&out, &in);
  Recorder outCb, inCb;
  inCb.consume = false;  // never consumes anything
  out->SetCallback(&outCb);
  in->SetCallback(&inCb);
  const std::string data = Pattern(25000);
  testsupport::LogCapture log;
  ASSERT_TRUE(out->Send(data.data(), int(data.size())));
  // 25000 bytes are seen in pieces: the lengths grow up to at most 20480, drop back once
  // the next piece would not fit, and grow again.
  ASSERT_TRUE(inCb.Wait([&] {
    int total = 0;
    for (size_t i = 0; i < inCb.lengths.size(); ++i)
      if (i + 1 == inCb.lengths.size() || inCb.lengths[i + 1] < inCb.lengths[i])
        total += inCb.lengths[i];
    return total >= 25000;
  }));
  EXPECT_LE(inCb.maxSeen, 20480);
  const std::string errors = log.Take();
  int drops = 0;
  int oldFill = -1;
  {
    std::lock_guard<std::mutex> g(inCb.m);
    for (size_t i = 1; i < inCb.lengths.size(); ++i) {
      if (inCb.lengths[i] < inCb.lengths[i - 1]) {
        ++drops;
        oldFill = inCb.lengths[i - 1];  // nothing was consumed: the fill before the append
      }
    }
  }
  EXPECT_EQ(drops, 1);
  // The line names the fill that was thrown away, once.
  const std::string line =
      "Error: CConnect::OnMsg recv client errmsg, deal errmsglen=" + std::to_string(oldFill) + "\n";
  const size_t at = errors.find(line);
  EXPECT_NE(at, std::string::npos) << errors;
  EXPECT_EQ(errors.find("deal errmsglen=", at + line.size()), std::string::npos) << errors;
}

TEST_F(SocketLayerTest, BlockedPeersAreClosedBeforeTheyAreOffered) {
  StartListening();
  pool_->AddBlockedIP("127.0.0.1");
  Base::IConnect* out = pool_->Connect("127.0.0.1", port_);
  ASSERT_NE(out, nullptr);
  Recorder outCb;
  out->SetCallback(&outCb);
  ASSERT_TRUE(events_.Wait([&] { return events_.closed.size() == 1; }));
  ASSERT_TRUE(outCb.WaitEvents(2));
  EXPECT_EQ(outCb.Events(), (std::vector<std::string>{"open", "close:0"}));
  EXPECT_TRUE(events_.accepted.empty());
  pool_->RemoveBlockedIP(nullptr);  // empties the whole set
  Base::IConnect *again, *in;
  Pair(&again, &in);
  EXPECT_EQ(events_.accepted.size(), 1u);

  // Removing another address leaves this one blocked; removing it by name frees it.
  pool_->AddBlockedIP(nullptr);  // nothing to add
  pool_->AddBlockedIP("127.0.0.1");
  pool_->RemoveBlockedIP("10.0.0.1");
  Base::IConnect* refused = pool_->Connect("127.0.0.1", port_);
  ASSERT_NE(refused, nullptr);
  Recorder refusedCb;
  refused->SetCallback(&refusedCb);
  ASSERT_TRUE(events_.Wait([&] { return events_.closed.size() == 2; }));
  ASSERT_TRUE(refusedCb.WaitEvents(2));
  EXPECT_EQ(events_.accepted.size(), 1u);
  pool_->RemoveBlockedIP("127.0.0.1");
  Base::IConnect *third, *thirdIn;
  Pair(&third, &thirdIn);
  EXPECT_EQ(events_.accepted.size(), 2u);
}

TEST_F(SocketLayerTest, TheTimerRunsOncePerSecondOfTheClock) {
  StartListening();
  auto timers = [&] {
    std::lock_guard<std::mutex> g(events_.m);
    return events_.timers;
  };
  ASSERT_EQ(timers(), 0);
  for (int second = 1; second <= 3; ++second) {
    clock_->Advance(1000);
    ASSERT_TRUE(events_.Wait([&] { return events_.timers >= second; })) << second;
  }
  // A clock that stands still brings no further call, and a jump of several seconds only
  // one: the call follows the change of the second, not the seconds missed.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(timers(), 3);
  clock_->Advance(5000);
  ASSERT_TRUE(events_.Wait([&] { return events_.timers >= 4; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(timers(), 4);
}

TEST_F(SocketLayerTest, AcceptCountBoundsTheLiveAcceptedConnections) {
  StartListening(1);
  Base::IConnect *first, *in;
  Pair(&first, &in);
  Base::IConnect* second = pool_->Connect("127.0.0.1", port_);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(events_.Wait([&] { return events_.accepted.size() > 1; }, 200ms));
  Recorder inCb;
  in->SetCallback(&inCb);
  in->Close();
  // The released place takes the waiting peer.
  EXPECT_TRUE(events_.Wait([&] { return events_.accepted.size() == 2; }));
}

TEST_F(SocketLayerTest, TheOutgoingLimitCountsOpenConnections) {
  pool_->SetCallback(&events_);
  port_ = FreePort();
  ASSERT_TRUE(pool_->Start(port_, 4, 2));
  Base::IConnect *first, *firstIn, *second, *secondIn;
  Pair(&first, &firstIn);
  Pair(&second, &secondIn);
  EXPECT_EQ(pool_->Connect("127.0.0.1", port_), nullptr) << "a third one passes the limit";
  Recorder firstCb;
  first->SetCallback(&firstCb);
  first->Close();
  ASSERT_TRUE(firstCb.WaitEvents(2));
  // The place is given back once the close event has been handled.
  Base::IConnect* third = nullptr;
  for (int i = 0; i < 500 && !third; ++i) {
    third = pool_->Connect("127.0.0.1", port_);
    if (!third)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(pool_->Connect("127.0.0.1", port_), nullptr);
}

TEST_F(SocketLayerTest, ListeningOnATakenPortFailsTheStart) {
  int err = 0;
  int holder = platform::net::CreateTcpSocket(&err);
  ASSERT_TRUE(platform::net::ListenLoopback(holder, 0, &err));
  platform::net::Ipv4Address taken;
  platform::net::LocalAddress(holder, &taken);
  pool_->SetCallback(&events_);
  testsupport::LogCapture log;
  EXPECT_FALSE(pool_->Start(taken.port, 4, 4));
  const std::string written = log.Take();
  EXPECT_NE(written.find(
                "Error: CConnect::Listen socket绑定失败 err=" + std::to_string(EADDRINUSE) + "\n"),
            std::string::npos)
      << written;
  EXPECT_EQ(static_cast<Base::CConnectPool*>(pool_)->GetState(), Base::CConnectPool::kCallbackSet);
  EXPECT_EQ(pool_->Connect("127.0.0.1", taken.port), nullptr);  // not started
  platform::net::CloseSocket(holder);
}

TEST_F(SocketLayerTest, ARefusedConnectIsNullAndWritesItsLine) {
  StartListening();
  const int closed = FreePort();
  testsupport::LogCapture log;
  EXPECT_EQ(pool_->Connect("127.0.0.1", closed), nullptr);
  // In the one log, at the level its text names.
  const std::string written = log.TextAt(Base::CLogThread::kError);
  EXPECT_NE(written.find("Error: CConnect::Connect socket连接失败 err=" +
                         std::to_string(ECONNREFUSED) + "\n"),
            std::string::npos)
      << log.Text();
  // The failed connect gave its place back: the limit of 8 still allows 8.
  for (int i = 0; i < 8; ++i)
    EXPECT_NE(pool_->Connect("127.0.0.1", port_), nullptr) << i;
  EXPECT_EQ(pool_->Connect("127.0.0.1", port_), nullptr);
}

TEST(SocketHelpersTest, AddressesOfSocketsAndAddresses) {
  EXPECT_EQ(Base::GetPeerIP(-1), "0.0.0.0");
  EXPECT_EQ(Base::GetPeerPort(-1), 0);
  EXPECT_EQ(Base::GetPeerAddr(-1), 0u);
  struct Case {
    const char* text;
  };
  for (const char* text : {"10.1.2.3", "255.255.255.255", "0.0.0.0", "192.168.0.100"}) {
    platform::net::Ipv4Address a;
    ASSERT_TRUE(platform::net::ParseIPv4(text, &a.addr));
    EXPECT_EQ(Base::SockAddrToText(a), text);
  }
  // Network order: the first byte of the text is the lowest byte in memory.
  platform::net::Ipv4Address a;
  ASSERT_TRUE(platform::net::ParseIPv4("1.2.3.4", &a.addr));
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&a.addr);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[3], 4);
}

}  // namespace
