// Messages through framed links on loopback against a plain TCP echo of the same bytes.
// Both echo every message back; the sender keeps a window of messages in flight. Compare
// items_per_second (messages) and bytes_per_second of BM_Link and BM_RawEcho with the same
// arguments (message body bytes, window), and of BM_Link64 and BM_RawEcho64 (64 connections
// at once, each side served by one thread as the link pools are).
//   build/bin/link_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/link_interfaces.h"
#include "net/packet_header.h"
#include "platform/net/poller.h"
#include "platform/net/socket.h"
#include "tests/support/python_peer.h"

namespace {

// ---------------------------------------------------------------- raw TCP baseline

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    int err = 0;
    long k = platform::net::Send(fd, data, n, &err);
    if (k <= 0)
      return false;
    data += k;
    n -= size_t(k);
  }
  return true;
}

bool ReadAll(int fd, char* data, size_t n) {
  while (n > 0) {
    int err = 0;
    long k = platform::net::Receive(fd, data, n, &err);
    if (k <= 0)
      return false;
    data += k;
    n -= size_t(k);
  }
  return true;
}

void BM_RawEcho(benchmark::State& state) {
  const size_t size = size_t(state.range(0)) + PacketHeader::kSize;  // same bytes as a packet
  const int window = int(state.range(1));
  int err = 0;
  int listener = platform::net::CreateTcpSocket(&err);
  platform::net::ListenLoopback(listener, 0, &err);
  platform::net::SetBlocking(listener);
  platform::net::Ipv4Address local;
  platform::net::LocalAddress(listener, &local);
  std::thread echo([&] {
    platform::net::Ipv4Address peer;
    int fd = -1;
    while (fd < 0)
      fd = platform::net::AcceptNonBlocking(listener, &peer, &err);
    platform::net::SetBlocking(fd);
    platform::net::SetNoDelay(fd);
    std::vector<char> buf(65536);
    for (;;) {
      long k = platform::net::Receive(fd, buf.data(), buf.size(), &err);
      if (k <= 0 || !WriteAll(fd, buf.data(), size_t(k)))
        break;
    }
    platform::net::CloseSocket(fd);
  });
  int fd = platform::net::CreateTcpSocket(&err);
  platform::net::ConnectWithTimeout(fd, "127.0.0.1", local.port, 5000, &err);
  platform::net::SetBlocking(fd);
  platform::net::SetNoDelay(fd);
  std::vector<char> out(size, 'x'), in(size);
  int inFlight = 0;
  for (auto _ : state) {
    if (inFlight == window) {
      ReadAll(fd, in.data(), size);
      --inFlight;
    }
    WriteAll(fd, out.data(), size);
    ++inFlight;
  }
  while (inFlight-- > 0)
    ReadAll(fd, in.data(), size);
  platform::net::CloseSocket(fd);
  echo.join();
  platform::net::CloseSocket(listener);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// ---------------------------------------------------------------- the link

class EchoServer final : public ILinkCallback, public ILinkPoolCallback {
 public:
  void OnConnect(bool) override {}
  void OnClose(bool, bool) override { link = nullptr; }
  bool OnRecv(short type, const char* body, short len, int64_t p1, int64_t p2) override {
    ILink* current = link.load();
    return current && current->Send(type, body, len, p1, p2);
  }
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  void OnAccept(ILink* accepted) override {
    link = accepted;
    accepted->SetCallback(this);
  }
  std::atomic<ILink*> link{nullptr};
};

class Client final : public ILinkCallback {
 public:
  void OnConnect(bool) override {
    std::lock_guard<std::mutex> g(m);
    connected = true;
    cv.notify_all();
  }
  void OnClose(bool, bool) override {}
  bool OnRecv(short, const char*, short, int64_t, int64_t) override {
    std::lock_guard<std::mutex> g(m);
    ++received;
    if (waiting)
      cv.notify_one();
    return true;
  }
  std::mutex m;
  std::condition_variable cv;
  bool connected = false;
  bool waiting = false;
  int64_t received = 0;
};

class NoPoolEvents final : public ILinkPoolCallback {
 public:
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  void OnAccept(ILink* link) override { link->Close(); }
};

using testsupport::FreePort;

void BM_Link(benchmark::State& state) {
  const int body = int(state.range(0));
  const int window = int(state.range(1));
  EchoServer server;
  NoPoolEvents noEvents;
  Client client;
  ILinkPool* serverPool = CreateLinkPool();
  ILinkPool* clientPool = CreateLinkPool();
  serverPool->SetCallback(&server, 15);
  clientPool->SetCallback(&noEvents, 15);
  const int port = FreePort();
  if (!serverPool->Start(port, 4, 0) || !clientPool->Start(0, 0, 4)) {
    state.SkipWithError("pools did not start");
    return;
  }
  ILink* link = clientPool->Connect("127.0.0.1", port, 0);
  if (!link) {
    state.SkipWithError("no link");
    return;
  }
  link->SetCallback(&client);
  {
    std::unique_lock<std::mutex> lock(client.m);
    client.cv.wait(lock, [&] { return client.connected; });
  }
  std::string payload(size_t(body), 'x');
  int64_t sent = 0;
  for (auto _ : state) {
    {
      std::unique_lock<std::mutex> lock(client.m);
      if (sent - client.received >= window) {
        client.waiting = true;
        client.cv.wait(lock, [&] { return sent - client.received < window; });
        client.waiting = false;
      }
    }
    if (!link->Send(100, payload.data(), body, 0, 0)) {
      state.SkipWithError("send failed");
      break;
    }
    ++sent;
  }
  {
    std::unique_lock<std::mutex> lock(client.m);
    client.waiting = true;
    client.cv.wait(lock, [&] { return client.received >= sent; });
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * (body + PacketHeader::kSize));
  ReleaseLinkPool(clientPool);
  ReleaseLinkPool(serverPool);
}

// ---------------------------------------------------------------- 64 connections at once

constexpr int kLinks = 64;
constexpr int kBatch = 1024;  // messages per benchmark iteration

// Counts echoed messages; the benchmark loop waits for each next batch.
struct Counter {
  void Add(int64_t n = 1) {
    std::lock_guard<std::mutex> g(m);
    done += n;
    if (done >= target)
      cv.notify_one();
  }
  void WaitFor(int64_t n) {
    std::unique_lock<std::mutex> lock(m);
    target = n;
    cv.wait(lock, [&] { return done >= target; });
  }
  std::mutex m;
  std::condition_variable cv;
  int64_t done = 0;
  int64_t target = INT64_MAX;
};

// One thread echoes every connection of `fds` through one poller, as a pool's dispatcher
// serves all of its links; another keeps `window` messages in flight on each connection,
// sending the next one as each echo is complete.
void BM_RawEcho64(benchmark::State& state) {
  const size_t size = size_t(state.range(0)) + PacketHeader::kSize;
  const int window = int(state.range(1));
  int err = 0;
  int listener = platform::net::CreateTcpSocket(&err);
  platform::net::ListenLoopback(listener, 0, &err);
  platform::net::Ipv4Address local;
  platform::net::LocalAddress(listener, &local);
  std::vector<int> clients, servers;
  for (int i = 0; i < kLinks; ++i) {
    int fd = platform::net::CreateTcpSocket(&err);
    platform::net::ConnectWithTimeout(fd, "127.0.0.1", local.port, 5000, &err);
    platform::net::SetBlocking(fd);
    platform::net::SetNoDelay(fd);
    clients.push_back(fd);
    platform::net::Ipv4Address peer;
    int in = -1;
    while (in < 0)
      in = platform::net::AcceptNonBlocking(listener, &peer, &err);
    platform::net::SetBlocking(in);
    platform::net::SetNoDelay(in);
    servers.push_back(in);
  }
  std::atomic<bool> stop{false};
  auto serve = [&stop](const std::vector<int>& fds, const std::function<void(int, long)>& got) {
    platform::net::Poller poller;
    for (size_t i = 0; i < fds.size(); ++i)
      poller.Add(fds[i], reinterpret_cast<void*>(i), true, false);
    std::vector<platform::net::Poller::Event> events;
    while (!stop.load(std::memory_order_relaxed)) {
      poller.Wait(events, 50);
      for (const auto& e : events)
        got(int(reinterpret_cast<intptr_t>(e.token)), 0);
    }
  };
  std::thread echo([&] {
    std::vector<char> buf(65536);
    serve(servers, [&](int i, long) {
      int e = 0;
      long k = platform::net::Receive(servers[size_t(i)], buf.data(), buf.size(), &e);
      if (k > 0)
        WriteAll(servers[size_t(i)], buf.data(), size_t(k));
    });
  });
  Counter counter;
  std::atomic<bool> sending{true};
  std::vector<size_t> partial(kLinks, 0);
  std::vector<char> out(size, 'x');
  std::thread driver([&] {
    std::vector<char> buf(65536);
    serve(clients, [&](int i, long) {
      int e = 0;
      long k = platform::net::Receive(clients[size_t(i)], buf.data(), buf.size(), &e);
      if (k <= 0)
        return;
      partial[size_t(i)] += size_t(k);
      int64_t whole = int64_t(partial[size_t(i)] / size);
      partial[size_t(i)] %= size;
      if (whole == 0)
        return;
      if (sending.load(std::memory_order_relaxed))
        for (int64_t n = 0; n < whole; ++n)
          WriteAll(clients[size_t(i)], out.data(), size);
      counter.Add(whole);
    });
  });
  for (int fd : clients)
    for (int w = 0; w < window; ++w)
      WriteAll(fd, out.data(), size);
  int64_t target = 0;
  for (auto _ : state) {
    target += kBatch;
    counter.WaitFor(target);
  }
  sending = false;
  counter.WaitFor(target);  // what was sent beyond the last batch is left to the close
  stop = true;
  driver.join();
  echo.join();
  for (int fd : clients)
    platform::net::CloseSocket(fd);
  for (int fd : servers)
    platform::net::CloseSocket(fd);
  platform::net::CloseSocket(listener);
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * int64_t(size));
}

// Every link sends its next message from OnRecv, on the client pool's dispatcher.
class RefillingClient final : public ILinkCallback {
 public:
  RefillingClient(Counter& counter, std::atomic<bool>& sending, const std::string& payload)
      : counter_(counter), sending_(sending), payload_(payload) {}
  void OnConnect(bool) override {
    std::lock_guard<std::mutex> g(m);
    connected = true;
    cv.notify_all();
  }
  void OnClose(bool, bool) override {}
  bool OnRecv(short type, const char*, short, int64_t, int64_t) override {
    if (sending_.load(std::memory_order_relaxed))
      link->Send(type, payload_.data(), int(payload_.size()), 0, 0);
    counter_.Add();
    return true;
  }
  ILink* link = nullptr;
  std::mutex m;
  std::condition_variable cv;
  bool connected = false;

 private:
  Counter& counter_;
  std::atomic<bool>& sending_;
  const std::string& payload_;
};

// Gives every accepted link an echo of its own.
class EchoAll final : public ILinkPoolCallback {
 public:
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  void OnAccept(ILink* accepted) override;
  std::vector<std::unique_ptr<EchoServer>> links;
};

void EchoAll::OnAccept(ILink* accepted) {
  links.push_back(std::make_unique<EchoServer>());
  links.back()->link = accepted;
  accepted->SetCallback(links.back().get());
}

void BM_Link64(benchmark::State& state) {
  const int body = int(state.range(0));
  const int window = int(state.range(1));
  EchoAll server;
  NoPoolEvents noEvents;
  ILinkPool* serverPool = CreateLinkPool();
  ILinkPool* clientPool = CreateLinkPool();
  serverPool->SetCallback(&server, 15);
  clientPool->SetCallback(&noEvents, 15);
  const int port = FreePort();
  if (!serverPool->Start(port, kLinks, 0) || !clientPool->Start(0, 0, kLinks)) {
    state.SkipWithError("pools did not start");
    return;
  }
  Counter counter;
  std::atomic<bool> sending{true};
  const std::string payload(size_t(body), 'x');
  std::vector<std::unique_ptr<RefillingClient>> clients;
  for (int i = 0; i < kLinks; ++i) {
    clients.push_back(std::make_unique<RefillingClient>(counter, sending, payload));
    RefillingClient& c = *clients.back();
    c.link = clientPool->Connect("127.0.0.1", port, 0);
    if (!c.link) {
      state.SkipWithError("no link");
      return;
    }
    c.link->SetCallback(&c);
    std::unique_lock<std::mutex> lock(c.m);
    c.cv.wait(lock, [&] { return c.connected; });
  }
  for (auto& c : clients)
    for (int w = 0; w < window; ++w)
      c->link->Send(100, payload.data(), body, 0, 0);
  int64_t target = 0;
  for (auto _ : state) {
    target += kBatch;
    counter.WaitFor(target);
  }
  sending = false;
  counter.WaitFor(target);
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * (body + PacketHeader::kSize));
  ReleaseLinkPool(clientPool);
  ReleaseLinkPool(serverPool);
}

void Args64(benchmark::internal::Benchmark* b) {
  for (int body : {1024, 8192})
    b->Args({body, 4});
  b->UseRealTime();
}

void Args(benchmark::internal::Benchmark* b) {
  for (int body : {64, 1024, 8192})
    for (int window : {1, 16})
      b->Args({body, window});
  b->UseRealTime();
}

BENCHMARK(BM_RawEcho)->Apply(Args);
BENCHMARK(BM_Link)->Apply(Args);
BENCHMARK(BM_RawEcho64)->Apply(Args64);
BENCHMARK(BM_Link64)->Apply(Args64);

}  // namespace
