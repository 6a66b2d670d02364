// Messages through one framed link on loopback against a plain TCP echo of the same bytes.
// Both echo every message back; the sender keeps a window of messages in flight. Compare
// items_per_second (messages) and bytes_per_second of BM_Link and BM_RawEcho with the same
// arguments (message body bytes, window).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/link_interfaces.h"
#include "net/packet_header.h"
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

void Args(benchmark::internal::Benchmark* b) {
  for (int body : {64, 1024, 8192})
    for (int window : {1, 16})
      b->Args({body, window});
  b->UseRealTime();
}

BENCHMARK(BM_RawEcho)->Apply(Args);
BENCHMARK(BM_Link)->Apply(Args);

}  // namespace
