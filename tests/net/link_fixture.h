// Shared set-up of the link tests: a manual clock, a link pool whose socket pool counts
// connect attempts, recording callbacks and a one-second tick that waits until the
// dispatcher has finished that second's timer work.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/connect_interfaces.h"
#include "net/indir_pool.h"
#include "net/link_interfaces.h"
#include "net/link_pool.h"
#include "platform/clock.h"
#include "tests/support/peer_process.h"
#include "tests/support/wait_until.h"

namespace nettest {

// Waits in real time (the peer and the sockets run on it) for a condition guarded by `m`.
template <class Pred>
bool WaitReal(std::mutex& m, std::condition_variable& cv, Pred pred,
              std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
  std::unique_lock<std::mutex> lock(m);
  return cv.wait_for(lock, timeout, pred);
}

// Forwards to a real socket pool and counts the connect attempts.
class CountingConnectPool final : public Base::IConnectPool {
 public:
  CountingConnectPool() : inner_(Base::CreateConnectPool()) {}
  ~CountingConnectPool() override { Base::ReleaseConnectPool(inner_); }
  void SetCallback(Base::IConnectPoolCallback* cb) override { inner_->SetCallback(cb); }
  bool Start(int port, int accepts, int connects) override {
    return inner_->Start(port, accepts, connects);
  }
  void AddBlockedIP(const char* ip) override { inner_->AddBlockedIP(ip); }
  void RemoveBlockedIP(const char* ip) override { inner_->RemoveBlockedIP(ip); }
  void Stop() override { inner_->Stop(); }
  Base::IConnect* Connect(const char* ip, int port) override {
    Base::IConnect* c = inner_->Connect(ip, port);
    {
      std::lock_guard<std::mutex> g(m);
      ++attempts;
    }
    cv.notify_all();
    return c;
  }
  int Attempts() {
    std::lock_guard<std::mutex> g(m);
    return attempts;
  }
  bool WaitAttempts(int n) {
    return WaitReal(m, cv, [&] { return attempts >= n; });
  }

  std::mutex m;
  std::condition_variable cv;
  int attempts = 0;

 private:
  Base::IConnectPool* inner_;
};

struct Received {
  short type;
  std::string body;
  int64_t param1, param2;
};

// Records what one link reports.
class RecordingLink final : public ILinkCallback {
 public:
  void OnConnect(bool connected) override {
    std::lock_guard<std::mutex> g(m);
    connects += connected ? 1 : 0;
    cv.notify_all();
  }
  void OnClose(bool active, bool reconnect) override {
    std::lock_guard<std::mutex> g(m);
    closes.push_back({active, reconnect});
    closeThreads.push_back(std::this_thread::get_id());
    cv.notify_all();
  }
  bool OnRecv(short type, const char* body, short len, int64_t p1, int64_t p2) override {
    // Nothing of this object is read once the waiter has been told: it may be gone.
    ILink* answer = answerOn.load();
    const bool keep = type != refuseType;
    if (answer)
      answer->Send(short(type + 1), body, len, p1, p2);
    if (ILink* close = closeOn.load(); close && type == closeType)
      close->Close();
    std::lock_guard<std::mutex> g(m);
    received.push_back({type, std::string(body, size_t(len)), p1, p2});
    cv.notify_all();
    return keep;
  }

  bool WaitConnects(int n) {
    return WaitReal(m, cv, [&] { return connects >= n; });
  }
  bool WaitCloses(size_t n) {
    return WaitReal(m, cv, [&] { return closes.size() >= n; });
  }
  bool WaitReceived(size_t n) {
    return WaitReal(m, cv, [&] { return received.size() >= n; });
  }
  int Connects() {
    std::lock_guard<std::mutex> g(m);
    return connects;
  }
  std::vector<std::pair<bool, bool>> Closes() {
    std::lock_guard<std::mutex> g(m);
    return closes;
  }
  std::vector<Received> Messages() {
    std::lock_guard<std::mutex> g(m);
    return received;
  }

  std::mutex m;
  std::condition_variable cv;
  int connects = 0;
  std::vector<std::pair<bool, bool>> closes;
  std::vector<std::thread::id> closeThreads;
  std::vector<Received> received;
  short refuseType = -1;  // OnRecv answers false for this type
  // When set, OnRecv answers every message on this link, with the next type and the same
  // body and parameters.
  std::atomic<ILink*> answerOn{nullptr};
  // When set, OnRecv closes this link (the application's own close) on a message of
  // closeType, and keeps reading.
  std::atomic<ILink*> closeOn{nullptr};
  short closeType = -1;
};

// The pool's callback: counts timer seconds (and notes the clock's second at each call),
// gives every accepted link `acceptedCallback`. With `everySecond` false it asks for no
// timer of its own, as the lobby's pool does.
class RecordingPool final : public ILinkPoolCallback {
 public:
  bool OnIdle() override {
    std::lock_guard<std::mutex> g(m);
    if (idleAfter != timers) {
      idleAfter = timers;
      cv.notify_all();
    }
    return false;
  }
  void OnTimer() override {
    std::lock_guard<std::mutex> g(m);
    ++timers;
    timerSeconds.push_back(platform::GetClock().TickMs() / 1000);
    cv.notify_all();
  }
  bool TimerEverySecond() const override { return everySecond; }
  void OnAccept(ILink* link) override {
    {
      std::lock_guard<std::mutex> g(m);
      accepted.push_back(link);
    }
    if (acceptedCallback)
      link->SetCallback(acceptedCallback);
    cv.notify_all();
  }
  bool WaitAccepted(size_t n) {
    return WaitReal(m, cv, [&] { return accepted.size() >= n; });
  }

  std::mutex m;
  std::condition_variable cv;
  uint64_t timers = 0;
  std::vector<uint64_t> timerSeconds;
  uint64_t idleAfter = 0;
  bool everySecond = true;
  std::vector<ILink*> accepted;
  ILinkCallback* acceptedCallback = nullptr;
};

class LinkTest : public ::testing::Test {
 protected:
  static constexpr int kInterval = 15;

  void SetUp() override {
    counting_ = new CountingConnectPool();
    pool_ = std::make_unique<CLinkPool>();
    ASSERT_TRUE(pool_->Init(counting_));
    pool_->SetCallback(&poolCb_, kInterval);
  }
  void TearDown() override {
    if (pool_) {
      pool_->SetCallback(nullptr, 30);
      pool_->Stop();
      pool_.reset();
    }
  }
  // A fresh pool, peer and callbacks for the next case of a table.
  void Reset() {
    TearDown();
    peerHolder_ = std::make_unique<PeerProcess>();
    SetUp();
  }
  // Links are removed right after their last OnClose returns.
  bool WaitLinkCount(size_t n) {
    return testsupport::WaitUntil([&] { return pool_->Engine()->LinkCount() == n; });
  }
  // Starts the pool; with `listen` it accepts on a free loopback port.
  void StartPool(bool listen = false) {
    listenPort_ = listen ? FreePort() : 0;
    ASSERT_TRUE(pool_->Start(listenPort_, listen ? 4 : 0, 16));
  }
  // Moves the clock on one second at a time and waits until the dispatcher has done the
  // timer work of each second.
  void Tick(int seconds = 1) {
    for (int i = 0; i < seconds; ++i) {
      uint64_t target;
      {
        std::lock_guard<std::mutex> g(poolCb_.m);
        target = poolCb_.timers + 1;
      }
      clock_->Advance(1000);
      ASSERT_TRUE(WaitReal(poolCb_.m, poolCb_.cv, [&] { return poolCb_.idleAfter >= target; }))
          << "the dispatcher did not run its timer";
    }
  }
  // Opens an outgoing link to the peer and completes the handshake.
  ILink* Handshaken(RecordingLink& cb, int reconnectCount = 0) {
    ILink* link = pool_->Connect("127.0.0.1", peer().Port(), reconnectCount);
    EXPECT_NE(link, nullptr);
    if (!link)
      return nullptr;
    link->SetCallback(&cb);
    EXPECT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
    EXPECT_TRUE(cb.WaitConnects(1));
    return link;
  }

  // After a drop that queued a reconnect: the next pass connects again as the peer's second
  // connection, the handshake is redone and the link carries a message once more.
  void ExpectReconnectedAndSpeaking(RecordingLink& cb, ILink* link) {
    Tick(kInterval);
    EXPECT_FALSE(peer().WaitFor("ACCEPTED 2").empty());
    EXPECT_EQ(peer().WaitFor("VERSION "), "VERSION 278520");
    ASSERT_TRUE(cb.WaitConnects(2));
    ASSERT_TRUE(link->Send(100, "x", 1, 0, 0));
    EXPECT_EQ(peer().WaitFor("RECV "), "RECV 100 1 0 0 78");
  }

  platform::ScopedManualClock clock_;
  RecordingPool poolCb_;
  CountingConnectPool* counting_ = nullptr;
  std::unique_ptr<CLinkPool> pool_;
  std::unique_ptr<PeerProcess> peerHolder_ = std::make_unique<PeerProcess>();
  PeerProcess& peer() { return *peerHolder_; }
  int listenPort_ = 0;
};

std::string Hex(const std::string& bytes);
std::string Pattern(size_t n, int seed);

}  // namespace nettest
