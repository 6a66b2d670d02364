// A pool's lanes over loopback: many connections are served by more than one dispatcher
// thread, each connection's events on one thread in their order; a pool of a handful of
// connections keeps every callback on one thread; the pool callback never runs twice at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/connect_interfaces.h"
#include "base/connect_pool.h"
#include "platform/clock.h"
#include "tests/support/python_peer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLanes = 4;
constexpr int kRecords = 400;
constexpr int kRecordSize = 16;

// The threads one connection's callback ran on and the bytes it received, in order.
class LaneRecorder final : public Base::IConnectCallback {
 public:
  void OnOpen() override { Note(); }
  void OnClose(bool) override { Note(); }
  int OnMsg(const char* data, int len) override {
    Note();
    std::lock_guard<std::mutex> g(m);
    bytes.append(data, size_t(len));
    cv.notify_all();
    return len;
  }
  bool WaitBytes(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, 60s, [&] { return bytes.size() >= n; });
  }

  std::mutex m;
  std::condition_variable cv;
  std::string bytes;
  std::set<std::thread::id> threads;

 private:
  void Note() {
    std::lock_guard<std::mutex> g(m);
    threads.insert(std::this_thread::get_id());
  }
};

// Counts accepts and remembers whether two pool calls ever overlapped.
class LanePoolEvents final : public Base::IConnectPoolCallback {
 public:
  void OnTimer() override { Enter(nullptr); }
  void OnAccept(Base::IConnect* c) override { Enter(c); }
  void OnClose(Base::IConnect*, bool) override { Enter(nullptr); }
  bool WaitAccepted(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, 60s, [&] { return accepted.size() >= n; });
  }

  std::mutex m;
  std::condition_variable cv;
  std::vector<Base::IConnect*> accepted;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};

 private:
  void Enter(Base::IConnect* c) {
    if (inside.fetch_add(1) != 0)
      overlapped = true;
    // Long enough for a call on another lane to run into it if the calls were not one at a
    // time: the accepts of many connections arrive together.
    std::this_thread::yield();
    if (c) {
      std::lock_guard<std::mutex> g(m);
      accepted.push_back(c);
      cv.notify_all();
    }
    inside.fetch_sub(1);
  }
};

std::string Record(int connection, int sequence) {
  std::string record = "c" + std::to_string(connection) + ":s" + std::to_string(sequence) + "|";
  record.resize(kRecordSize, '.');
  return record;
}

struct LaneCase {
  const char* name;
  int pairs;             // outgoing connections, each with its accepted end in the same pool
  size_t fewestThreads;  // of all accepted ends together
  size_t mostThreads;
};

TEST(SocketLanesTest, EachConnectionStaysOnOneThreadInOrderAndManySpreadOverLanes) {
  platform::ScopedManualClock clock;
  const LaneCase cases[] = {
      // A handful of connections: one dispatcher serves them all, as the lobby expects.
      {"a handful of connections", 3, 1, 1},
      // Enough to open every lane.
      {"many connections", 24, 2, size_t(kLanes)},
  };
  for (const LaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    LanePoolEvents events;
    std::vector<std::unique_ptr<LaneRecorder>> outRecorders, inRecorders;
    // Released before the callbacks above go, also when an assertion ends the case early.
    std::unique_ptr<Base::IConnectPool, void (*)(Base::IConnectPool*)> pool(
        Base::CreateConnectPool(kLanes), Base::ReleaseConnectPool);
    pool->SetCallback(&events);
    const int port = testsupport::FreePort();
    ASSERT_TRUE(pool->Start(port, 2 * c.pairs, 2 * c.pairs));
    std::vector<Base::IConnect*> out;
    for (int i = 0; i < c.pairs; ++i) {
      Base::IConnect* connection = pool->Connect("127.0.0.1", port);
      ASSERT_NE(connection, nullptr) << i;
      outRecorders.push_back(std::make_unique<LaneRecorder>());
      connection->SetCallback(outRecorders.back().get());
      out.push_back(connection);
      ASSERT_TRUE(events.WaitAccepted(size_t(i + 1))) << i;
      inRecorders.push_back(std::make_unique<LaneRecorder>());
      events.accepted[size_t(i)]->SetCallback(inRecorders.back().get());
    }
    // Interleaved, from this thread: each connection's records must arrive in their order.
    for (int s = 0; s < kRecords; ++s) {
      for (int i = 0; i < c.pairs; ++i) {
        const std::string record = Record(i, s);
        ASSERT_TRUE(out[size_t(i)]->Send(record.data(), int(record.size())));
      }
    }
    std::set<std::thread::id> all;
    for (int i = 0; i < c.pairs; ++i) {
      LaneRecorder& in = *inRecorders[size_t(i)];
      ASSERT_TRUE(in.WaitBytes(size_t(kRecords) * kRecordSize)) << i;
      std::string expected;
      for (int s = 0; s < kRecords; ++s)
        expected += Record(i, s);
      std::lock_guard<std::mutex> g(in.m);
      EXPECT_EQ(in.bytes, expected) << i;
      EXPECT_EQ(in.threads.size(), 1u) << i;
      all.insert(in.threads.begin(), in.threads.end());
    }
    EXPECT_GE(all.size(), c.fewestThreads);
    EXPECT_LE(all.size(), c.mostThreads);
    EXPECT_FALSE(events.overlapped.load());
  }
}

}  // namespace
