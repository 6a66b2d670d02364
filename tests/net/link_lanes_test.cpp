// Links over socket pools with several dispatchers: every link's messages keep their order
// and reach its callback on one thread, and the answers sent from the callback go out in
// order too, while many links together are served by more than one thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/connect_pool.h"
#include "net/link_interfaces.h"
#include "net/link_pool.h"
#include "platform/clock.h"
#include "tests/support/python_peer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLanes = 4;
constexpr int kLinks = 24;
constexpr int kMessages = 300;

// Echoes every message of its link from the callback, with its parameters.
class Echo final : public ILinkCallback {
 public:
  explicit Echo(ILink* link) : link_(link) {}
  void OnConnect(bool) override {}
  void OnClose(bool, bool) override {}
  bool OnRecv(short type, const char* body, short len, int64_t p1, int64_t p2) override {
    return link_->Send(type, body, len, p1, p2);
  }

 private:
  ILink* const link_;
};

class EchoEveryLink final : public ILinkPoolCallback {
 public:
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  void OnAccept(ILink* link) override {
    echoes.push_back(std::make_unique<Echo>(link));
    link->SetCallback(echoes.back().get());
  }
  std::vector<std::unique_ptr<Echo>> echoes;  // pool calls come one at a time
};

class NoEvents final : public ILinkPoolCallback {
 public:
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  void OnAccept(ILink* link) override { link->Close(); }
};

// What one client link received: the first parameter of each echo, and the threads.
class Sequence final : public ILinkCallback {
 public:
  void OnConnect(bool) override {
    std::lock_guard<std::mutex> g(m);
    connected = true;
    cv.notify_all();
  }
  void OnClose(bool, bool) override {}
  bool OnRecv(short, const char* body, short len, int64_t p1, int64_t) override {
    std::lock_guard<std::mutex> g(m);
    threads.insert(std::this_thread::get_id());
    received.push_back(p1);
    bodiesIntact = bodiesIntact && std::string(body, size_t(len)) == Body(p1);
    cv.notify_all();
    return true;
  }
  template <class P>
  bool Wait(P pred) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, 60s, pred);
  }
  static std::string Body(int64_t n) { return "message " + std::to_string(n); }

  ILink* link = nullptr;
  std::mutex m;
  std::condition_variable cv;
  bool connected = false;
  bool bodiesIntact = true;
  std::vector<int64_t> received;
  std::set<std::thread::id> threads;
};

TEST(LinkLanesTest, EveryLinkKeepsItsOrderAndThreadWhileManyLinksShareSeveral) {
  platform::ScopedManualClock clock;
  // The callbacks outlive the pools that call them.
  EchoEveryLink echoes;
  NoEvents none;
  std::vector<std::unique_ptr<Sequence>> links;
  CLinkPool server, client;
  ASSERT_TRUE(server.Init(Base::CreateConnectPool(kLanes)));
  ASSERT_TRUE(client.Init(Base::CreateConnectPool(kLanes)));
  server.SetCallback(&echoes, 30);
  client.SetCallback(&none, 30);
  const int port = testsupport::FreePort();
  ASSERT_TRUE(server.Start(port, kLinks, 0));
  ASSERT_TRUE(client.Start(0, 0, kLinks));
  for (int i = 0; i < kLinks; ++i) {
    links.push_back(std::make_unique<Sequence>());
    Sequence& s = *links.back();
    s.link = client.Connect("127.0.0.1", port, 0);
    ASSERT_NE(s.link, nullptr) << i;
    s.link->SetCallback(&s);
    ASSERT_TRUE(s.Wait([&] { return s.connected; })) << i;
  }
  // Interleaved from this thread; each link's echoes must come back in the order sent.
  for (int n = 0; n < kMessages; ++n) {
    const std::string body = Sequence::Body(n);
    for (auto& s : links)
      ASSERT_TRUE(s->link->Send(100, body.data(), int(body.size()), n, 0));
  }
  std::set<std::thread::id> all;
  for (int i = 0; i < kLinks; ++i) {
    Sequence& s = *links[size_t(i)];
    ASSERT_TRUE(s.Wait([&] { return s.received.size() >= size_t(kMessages); })) << i;
    std::lock_guard<std::mutex> g(s.m);
    std::vector<int64_t> expected;
    for (int n = 0; n < kMessages; ++n)
      expected.push_back(n);
    EXPECT_EQ(s.received, expected) << i;
    EXPECT_TRUE(s.bodiesIntact) << i;
    EXPECT_EQ(s.threads.size(), 1u) << i;
    all.insert(s.threads.begin(), s.threads.end());
  }
  EXPECT_GE(all.size(), 2u);
  EXPECT_LE(all.size(), size_t(kLanes));
  client.Stop();
  server.Stop();
}

}  // namespace
