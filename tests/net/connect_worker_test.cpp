// The connect worker against a link pool that records its connects: order, reconnect
// counts, registration of each kind, the failure path and stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "client_test_support.h"
#include "net/client_pool.h"
#include "net/connect_svr.h"
#include "net/link_pool.h"
#include "platform/clock.h"
#include "tests/support/python_peer.h"
#include "tests/support/wait_until.h"

namespace {

using namespace clienttest;

// Holds the address as a std::string, so a recorded call stays readable after the caller's char
// pointer has gone.
struct ConnectCall {
  std::string host;
  int port;
  int reconnect;
};

// Notes each connect before deciding its outcome, so refused ones count too. Only successes add a
// link, so calls[i] and links[i] belong together only in a test that refuses no port.
class FakeLinkPool final : public ILinkPool {
 public:
  void SetCallback(ILinkPoolCallback*, int) override {}
  bool Start(int, int, int) override { return true; }
  void AddBlockedIP(const char*) override {}
  void RemoveBlockedIP(const char*) override {}
  void Stop() override {}
  // Runs on the worker's thread while the test waits in WaitCalls. The lock is held until return,
  // so a waiter woken here finds the new link already stored.
  ILink* Connect(const char* ip, int port, int reconnectCount) override {
    std::unique_lock<std::mutex> g(m);
    calls.push_back({ip, port, reconnectCount});
    cv.notify_all();
    if (refusedPorts.count(port))
      return nullptr;
    links.push_back(std::make_unique<FakeLink>());
    return links.back().get();
  }
  // Gives up after a minute of real time, which the manual clock doesn't affect. It tells only
  // that the connects were made: the worker may still be registering the last client, so tests
  // stop the worker before checking results. More calls than n also satisfy it, hence the separate
  // checks of the exact size.
  bool WaitCalls(size_t n) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, std::chrono::minutes(1), [&] { return calls.size() >= n; });
  }

  std::mutex m;
  std::condition_variable cv;
  std::vector<ConnectCall> calls;
  std::set<int> refusedPorts;
  // The worker keeps the raw pointers that Connect returned. Separate allocations keep those
  // addresses fixed when the vector grows.
  std::vector<std::unique_ptr<FakeLink>> links;
};

// The worker's thread calls this host. The counters are atomic because tests poll them while it
// runs; the erased rooms are read without the lock only once the worker has stopped.
class RecordingHost final : public IConnectHost {
 public:
  // Counts the request even when the pool is null, which makes a dropped request visible to a
  // test.
  ILinkPool* ConnectLinkPool() override {
    ++poolAsks;
    return pool;
  }
  void EndWaitScreen() override { ++waitScreenEnds; }
  void EraseConnecting(int roomId) override {
    std::lock_guard<std::mutex> g(m);
    erased.push_back(roomId);
  }
  // Neither atomic nor locked, so change it only while no worker is running.
  ILinkPool* pool = nullptr;
  std::atomic<int> poolAsks{0};
  std::atomic<int> waitScreenEnds{0};
  std::mutex m;
  std::vector<int> erased;
};

class ConnectWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.pool = &linkPool_;
    registry_.SetNotifyWindow(window_.Handle());
  }
  // The test's worker is destroyed before this runs, so the links can be walked without the pool's
  // lock.
  void TearDown() override {
    // The fake links end as a pool's links do when it stops: the clients let go of
    // themselves.
    for (auto& link : linkPool_.links)
      if (ILinkCallback* cb = link->Callback())
        cb->OnClose(true, false);
  }
  // The worker's idle wait runs on the manual clock: only AddConnect and StopWorker wake it.
  platform::ScopedManualClock clock_;
  // Declared before the registry that is given its handle, so it is destroyed after it.
  NetWindow window_;
  CPool registry_;
  FakeLinkPool linkPool_;
  RecordingHost host_;
};

TEST_F(ConnectWorkerTest, RequestsAreConnectedInQueueOrderAndRegisteredByKind) {
  struct Case {
    int kind;
    int port;
    int room;
  };
  // The ports aren't ascending (4004 comes before 4003), so connecting in port order would fail
  // the test. Two game rooms show that clients are kept per room.
  const Case cases[] = {{CLIENT_AUTH, 4001, 0},   {CLIENT_LOBBY, 4002, 0},
                        {CLIENT_SIGNUP, 4004, 0}, {CLIENT_GAME, 4003, 11},
                        {CLIENT_GAME, 4013, 12},  {CONNECT_MATCHROOM, 4005, 21}};
  CConnectSvr worker(&host_, &registry_);
  ASSERT_TRUE(worker.Start());
  for (const Case& c : cases)
    worker.AddConnect(c.kind, "127.0.0.1", c.port, c.room);
  ASSERT_TRUE(linkPool_.WaitCalls(std::size(cases)));
  // The sixth connect may be recorded before its client is registered. Stopping waits for that
  // request, after which the results can be read without locks.
  EXPECT_TRUE(worker.StopWorker(500));

  ASSERT_EQ(linkPool_.calls.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(linkPool_.calls[i].port, c.port) << "queue order";
    EXPECT_EQ(linkPool_.calls[i].host, "127.0.0.1");
    // Expects 5 for the lobby and sign-up links, and 0 for auth, game and match room.
    const bool reconnects = c.kind == CLIENT_LOBBY || c.kind == CLIENT_SIGNUP;
    EXPECT_EQ(linkPool_.calls[i].reconnect, reconnects ? 5 : 0);
    FakeLink& link = *linkPool_.links[i];
    // The cast gives null both for a missing callback and for one of another type.
    auto* client = dynamic_cast<CServerClient*>(link.Callback());
    ASSERT_NE(client, nullptr) << "the client became the link's callback";
    EXPECT_EQ(client->Link(), &link);
    EXPECT_EQ(client->Registry(), &registry_);
    EXPECT_EQ(client->Window(), window_.Handle());
    switch (c.kind) {
      case CLIENT_AUTH:
        EXPECT_EQ(client, static_cast<CServerClient*>(registry_.GetAuthClient()));
        break;
      case CLIENT_LOBBY:
        EXPECT_EQ(client, static_cast<CServerClient*>(registry_.GetLobbyClient()));
        break;
      case CLIENT_SIGNUP:
        EXPECT_EQ(client, static_cast<CServerClient*>(registry_.GetSignUpClient()));
        break;
      default:
        EXPECT_EQ(client->Kind(), CLIENT_GAME) << "a match room is a game client";
        EXPECT_EQ(client->RoomId(), c.room);
        EXPECT_EQ(client, static_cast<CServerClient*>(registry_.GetGameClient(c.room)));
    }
  }
  EXPECT_EQ(host_.waitScreenEnds, 0);
  // Delivers pending messages first, so that an empty list means nothing was posted.
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(window_.postedIds.empty());
}

TEST_F(ConnectWorkerTest, AFailedConnectIsHandedToTheWindowAndFreesTheRoom) {
  struct Case {
    int kind;
    int room;
    bool erasesRoom;
  };
  const Case cases[] = {{CLIENT_AUTH, 0, false},
                        {CLIENT_LOBBY, 0, false},
                        {CLIENT_GAME, 31, true},
                        {CONNECT_MATCHROOM, 32, true}};
  // Filled before the worker starts, because Connect reads it on that thread.
  linkPool_.refusedPorts = {9};
  CConnectSvr worker(&host_, &registry_);
  ASSERT_TRUE(worker.Start());
  for (const Case& c : cases)
    worker.AddConnect(c.kind, "127.0.0.1", 9, c.room);
  ASSERT_TRUE(linkPool_.WaitCalls(std::size(cases)));
  EXPECT_TRUE(worker.StopWorker(500));

  EXPECT_EQ(host_.waitScreenEnds, int(std::size(cases)));
  // Comes to 31, 32 from the table. Comparing whole vectors also catches a wrong order or a room
  // erased twice.
  std::vector<int> expectErased;
  for (const Case& c : cases)
    if (c.erasesRoom)
      expectErased.push_back(c.room);
  EXPECT_EQ(host_.erased, expectErased);

  platform::MessageQueue::Current().PumpPending();
  ASSERT_EQ(window_.postedIds.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(window_.postedIds[i], WM_LOBBY_CONNECTFAIL);
    // The message carries the kind first and the room second: the third one is CLIENT_GAME with
    // 31.
    EXPECT_EQ(int(window_.posted[i].first), cases[i].kind);
    EXPECT_EQ(int(window_.posted[i].second), cases[i].room);
  }
  EXPECT_EQ(registry_.GetAuthClient(), nullptr);
  EXPECT_EQ(registry_.GetLobbyClient(), nullptr);
  EXPECT_TRUE(registry_.GetGameClients().empty());
  EXPECT_TRUE(window_.events.empty()) << "a failed connect sends no connection event";
}

TEST_F(ConnectWorkerTest, OverARealPoolOnlyLinksWithoutReconnectFailAtOnce) {
  // Closed ports: the lobby link (reconnect count 5) is returned waiting for its retries and
  // registered; the game link (count 0) fails at once and frees its room.
  ILinkPool* pool = CreateLinkPool();
  ASSERT_NE(pool, nullptr);
  // The second argument is the reconnect interval in seconds. The clock stands still in this test,
  // so the lobby link's first retry never comes due.
  pool->SetCallback(&registry_, 15);
  ASSERT_TRUE(pool->Start(0, 0, 16));
  host_.pool = pool;
  {
    // The inner scope ends the worker before the pool it connects through is released.
    CConnectSvr worker(&host_, &registry_);
    ASSERT_TRUE(worker.Start());
    worker.AddConnect(CLIENT_LOBBY, "127.0.0.1", testsupport::FreePort(), 0);
    worker.AddConnect(CLIENT_GAME, "127.0.0.1", testsupport::FreePort(), 31);
    // The lobby request is queued first, so it has been handled by the time the game connect
    // fails.
    testsupport::WaitUntil([&] { return host_.waitScreenEnds.load() != 0; });
    EXPECT_TRUE(worker.StopWorker(500));
  }
  EXPECT_EQ(host_.waitScreenEnds, 1) << "only the game connect failed";
  EXPECT_EQ(host_.erased, std::vector<int>{31});
  EXPECT_EQ(registry_.GetGameClient(31), nullptr);
  CLobbyClient* lobby = registry_.GetLobbyClient();
  ASSERT_NE(lobby, nullptr) << "a lobby link waiting for its retries is registered";
  EXPECT_NE(lobby->Link(), nullptr);
  EXPECT_FALSE(lobby->Connected());
  platform::MessageQueue::Current().PumpPending();
  ASSERT_EQ(window_.postedIds.size(), 1u);
  EXPECT_EQ(window_.postedIds[0], WM_LOBBY_CONNECTFAIL);
  EXPECT_EQ(int(window_.posted[0].first), CLIENT_GAME);
  EXPECT_EQ(int(window_.posted[0].second), 31);
  EXPECT_TRUE(window_.events.empty()) << "no connection event for either";
  // The pool goes before the registry, as in the lobby.
  ReleaseLinkPool(pool);
  host_.pool = nullptr;
}

TEST_F(ConnectWorkerTest, KindZeroAndRequestsWithoutALinkPoolAreDroppedSilently) {
  // Without a link pool: nothing is connected and nothing is reported.
  host_.pool = nullptr;
  {
    CConnectSvr worker(&host_, &registry_);
    ASSERT_TRUE(worker.Start());
    worker.AddConnect(0, "127.0.0.1", 1, 0);
    worker.AddConnect(CLIENT_GAME, "127.0.0.1", 2, 5);
    worker.AddConnect(CLIENT_LOBBY, "127.0.0.1", 3, 0);
    // With no pool there is no connect to wait for, so the two requests for the pool are the sign
    // that the worker got past kind 0.
    while (host_.poolAsks.load() < 2)
      std::this_thread::yield();
    EXPECT_TRUE(worker.StopWorker(500));
  }
  EXPECT_EQ(host_.poolAsks.load(), 2) << "kind 0 is skipped before anything else";
  EXPECT_EQ(host_.waitScreenEnds, 0);
  EXPECT_TRUE(host_.erased.empty());
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(window_.postedIds.empty());

  // With a pool, kind 0 is still skipped; the request behind it is connected.
  host_.pool = &linkPool_;
  CConnectSvr worker(&host_, &registry_);
  ASSERT_TRUE(worker.Start());
  worker.AddConnect(0, "127.0.0.1", 1, 0);
  worker.AddConnect(CLIENT_AUTH, "127.0.0.1", 4001, 0);
  // The auth request is queued behind kind 0, so its connect shows that kind 0 was already passed
  // over.
  ASSERT_TRUE(linkPool_.WaitCalls(1));
  EXPECT_TRUE(worker.StopWorker(500));
  ASSERT_EQ(linkPool_.calls.size(), 1u);
  EXPECT_EQ(linkPool_.calls[0].port, 4001);
}

TEST_F(ConnectWorkerTest, ARefusedCallbackLeavesNoClientBehind) {
  // Connects successfully but returns a link that refuses its callback, so the worker has to close
  // the link and register nothing for room 44.
  class RefusingPool : public ILinkPool {
   public:
    void SetCallback(ILinkPoolCallback*, int) override {}
    bool Start(int, int, int) override { return true; }
    void AddBlockedIP(const char*) override {}
    void RemoveBlockedIP(const char*) override {}
    void Stop() override {}
    ILink* Connect(const char*, int, int) override {
      link.refuseCallback = true;
      std::lock_guard<std::mutex> g(m);
      done = true;
      cv.notify_all();
      return &link;
    }
    FakeLink link;
    std::mutex m;
    std::condition_variable cv;
    // Lets the wait succeed even when Connect ran before the test began waiting.
    bool done = false;
  } pool;
  host_.pool = &pool;
  CConnectSvr worker(&host_, &registry_);
  ASSERT_TRUE(worker.Start());
  worker.AddConnect(CLIENT_GAME, "127.0.0.1", 1, 44);
  {
    std::unique_lock<std::mutex> g(pool.m);
    ASSERT_TRUE(pool.cv.wait_for(g, std::chrono::minutes(1), [&] { return pool.done; }));
  }
  EXPECT_TRUE(worker.StopWorker(500));  // waits for the request being handled
  EXPECT_EQ(registry_.GetGameClient(44), nullptr);
  EXPECT_EQ(pool.link.Closes(), 1);
}

// An idle wait on the stopped manual clock can't time out, so the worker ends only if StopWorker
// wakes it. The two-second limit is measured in real time.
TEST_F(ConnectWorkerTest, TheWorkerEndsWhenAskedWithoutTheClockMoving) {
  auto worker = std::make_unique<CConnectSvr>(&host_, &registry_);
  ASSERT_TRUE(worker->Start());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker->StopWorker(500));
  EXPECT_FALSE(worker->IsRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  // It can be started again, serves requests, and its destructor stops it.
  ASSERT_TRUE(worker->Start());
  worker->AddConnect(CLIENT_AUTH, "127.0.0.1", 4001, 0);
  ASSERT_TRUE(linkPool_.WaitCalls(1));
  // Destroyed while possibly still registering the auth client. It must have ended before TearDown
  // walks the links.
  worker.reset();
}

}  // namespace
