// Messages through framed links on loopback against a plain TCP echo of the same bytes, in
// every cell of links {1, 16, 64} x messages in flight on each {1, 16} x body {64 B, 1 KB,
// 8 KB}. Both run the same way: the client side keeps `window` messages in flight on every
// connection and sends the next one as each echo completes, from the thread that received
// it; the server side echoes every message as it receives it. Each side of the raw echo is
// one thread waiting on all of its connections, as each side of the links is one link pool.
// The two take turns in each cell; `ratio` is the link's rate over the raw echo's (messages a
// second), the median of five rounds.
//   build/bin/link_bench
// LINK_BENCH_ONLY=raw or LINK_BENCH_ONLY=link runs that kind alone in every cell (no ratio),
// so that a system-call count or a profile of the whole process is of one kind only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/resource.h>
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

class NoPoolEvents final : public ILinkPoolCallback {
 public:
  bool OnIdle() override { return false; }
  void OnTimer() override {}
  void OnAccept(ILink* link) override { link->Close(); }
};

using testsupport::FreePort;

// ---------------------------------------------------------------- the cells

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;              // runs of each kind per cell, taking turns
constexpr int64_t kMessages = 1 << 14;  // echoes per run

// Counts echoed messages; the benchmark loop waits for each next batch. Counting is an atomic
// add, the same for one message at a time (a link callback) as for many (a raw read): the
// harness costs both sides alike.
struct Counter {
  void Add(int64_t n = 1) {
    if (done.fetch_add(n, std::memory_order_acq_rel) + n >=
        target.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> g(m);
      cv.notify_one();
    }
  }
  void WaitFor(int64_t n) {
    std::unique_lock<std::mutex> lock(m);
    target.store(n, std::memory_order_release);
    cv.wait(lock, [&] { return done.load(std::memory_order_acquire) >= n; });
  }
  std::mutex m;
  std::condition_variable cv;
  std::atomic<int64_t> done{0};
  std::atomic<int64_t> target{INT64_MAX};
};

// One thread echoes every connection of `fds` through one poller, as a pool's dispatcher
// serves all of its links; another keeps `window` messages in flight on each connection,
// sending the next one as each echo is complete.
// Seconds for at least `messages` echoes after the warm-up (0 on failure), how many echoes
// those seconds saw, and the processor seconds the process spent meanwhile (every thread).
struct Run {
  double seconds = 0;
  double messages = 0;
  double cpu = 0;
  double switches = 0;  // context switches of the process's threads, both kinds
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Every thread's context switches so far, those it asked for (waits) and those it was made to.
double ProcessSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_nvcsw) + double(usage.ru_nivcsw);
}

// Times at least `messages` echoes. The count is read with the clock at both ends: a late
// wake-up of this thread after the warm-up or at the end then counts the echoes that went
// meanwhile, instead of crediting them to no time (a fast run of a few milliseconds was
// otherwise measured short by as long as this thread took to wake).
Run TimeEchoes(Counter& counter, int64_t messages) {
  Run run;
  const double cpu = ProcessCpuSeconds();
  const double switches = ProcessSwitches();
  const auto start = Clock::now();
  const int64_t first = counter.done.load(std::memory_order_acquire);
  counter.WaitFor(first + messages);
  const int64_t last = counter.done.load(std::memory_order_acquire);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.messages = double(last - first);
  run.cpu = ProcessCpuSeconds() - cpu;
  run.switches = ProcessSwitches() - switches;
  return run;
}

// Echoes before the timing starts: every connection's buffers have been filled a few times
// (the kernel's have grown, the process's are in memory), so the run measures the steady
// flow.
int64_t WarmUp(int links, int window) {
  return std::max<int64_t>(1024, int64_t(links) * window * 4);
}

Run RawRun(int links, int window, int body, int64_t messages) {
  const size_t size = size_t(body) + PacketHeader::kSize;
  int err = 0;
  int listener = platform::net::CreateTcpSocket(&err);
  platform::net::ListenLoopback(listener, 0, &err);
  platform::net::Ipv4Address local;
  platform::net::LocalAddress(listener, &local);
  std::vector<int> clients, servers;
  for (int i = 0; i < links; ++i) {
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
    // As much at once as a link's lane reads (CConnect::kLaneReadSize), so that the two
    // differ only in what the link itself does.
    std::vector<char> buf(262144);
    serve(servers, [&](int i, long) {
      int e = 0;
      long k = platform::net::Receive(servers[size_t(i)], buf.data(), buf.size(), &e);
      if (k > 0)
        WriteAll(servers[size_t(i)], buf.data(), size_t(k));
    });
  });
  Counter counter;
  std::atomic<bool> sending{true};
  std::vector<size_t> partial(size_t(links), 0);
  std::vector<char> out(size * size_t(window), 'x');  // at most a window of answers at once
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
      // The answers to one read leave in one write, as a link pool sends them.
      if (sending.load(std::memory_order_relaxed))
        WriteAll(clients[size_t(i)], out.data(), size_t(whole) * size);
      counter.Add(whole);
    });
  });
  for (int fd : clients)
    for (int w = 0; w < window; ++w)
      WriteAll(fd, out.data(), size);
  const int64_t warm = WarmUp(links, window);
  counter.WaitFor(warm);
  Run run = TimeEchoes(counter, messages);
  sending = false;  // what is still in flight is left to the close
  stop = true;
  driver.join();
  echo.join();
  for (int fd : clients)
    platform::net::CloseSocket(fd);
  for (int fd : servers)
    platform::net::CloseSocket(fd);
  platform::net::CloseSocket(listener);
  return run;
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

Run LinkRun(int links, int window, int body, int64_t messages) {
  EchoAll server;
  NoPoolEvents noEvents;
  ILinkPool* serverPool = CreateLinkPool();
  ILinkPool* clientPool = CreateLinkPool();
  serverPool->SetCallback(&server, 15);
  clientPool->SetCallback(&noEvents, 15);
  const int port = FreePort();
  Run run;
  if (!serverPool->Start(port, links, 0) || !clientPool->Start(0, 0, links)) {
    ReleaseLinkPool(clientPool);
    ReleaseLinkPool(serverPool);
    return run;
  }
  Counter counter;
  std::atomic<bool> sending{true};
  const std::string payload(size_t(body), 'x');
  std::vector<std::unique_ptr<RefillingClient>> clients;
  for (int i = 0; i < links; ++i) {
    clients.push_back(std::make_unique<RefillingClient>(counter, sending, payload));
    RefillingClient& c = *clients.back();
    c.link = clientPool->Connect("127.0.0.1", port, 0);
    if (!c.link) {
      ReleaseLinkPool(clientPool);
      ReleaseLinkPool(serverPool);
      return run;
    }
    c.link->SetCallback(&c);
    std::unique_lock<std::mutex> lock(c.m);
    c.cv.wait(lock, [&] { return c.connected; });
  }
  for (auto& c : clients)
    for (int w = 0; w < window; ++w)
      c->link->Send(100, payload.data(), body, 0, 0);
  const int64_t warm = WarmUp(links, window);
  counter.WaitFor(warm);
  run = TimeEchoes(counter, messages);
  sending = false;
  ReleaseLinkPool(clientPool);
  ReleaseLinkPool(serverPool);
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One cell: the raw echo and the links take turns, each moving the same number of messages
// from a fresh start; `ratio` is the median of the rounds' link rate over the raw rate of
// the same round (so a moment of load counts against both alike).
// Which kinds LINK_BENCH_ONLY lets run: both when it is unset.
struct Kinds {
  bool raw = true;
  bool link = true;
  bool valid = true;
};

Kinds KindsToRun() {
  Kinds kinds;
  const char* only = std::getenv("LINK_BENCH_ONLY");
  if (!only)
    return kinds;
  kinds.raw = strcmp(only, "raw") == 0;
  kinds.link = strcmp(only, "link") == 0;
  kinds.valid = kinds.raw || kinds.link;
  return kinds;
}

void BM_Cell(benchmark::State& state) {
  const int links = int(state.range(0)), window = int(state.range(1)), body = int(state.range(2));
  const Kinds kinds = KindsToRun();
  if (!kinds.valid) {
    state.SkipWithError("LINK_BENCH_ONLY is raw or link");
    return;
  }
  std::vector<double> raw, link, ratios, rawCpu, linkCpu, rawSwitches, linkSwitches;
  for (auto _ : state) {
    double timed = 0;
    for (int round = 0; round < kRounds; ++round) {
      const Run r = kinds.raw ? RawRun(links, window, body, kMessages) : Run{};
      const Run l = kinds.link ? LinkRun(links, window, body, kMessages) : Run{};
      if ((kinds.raw && r.seconds <= 0) || (kinds.link && l.seconds <= 0)) {
        state.SkipWithError("a run failed");
        return;
      }
      if (kinds.raw) {
        raw.push_back(r.messages / r.seconds);
        rawCpu.push_back(r.cpu * 1e6 / r.messages);
        rawSwitches.push_back(r.switches * 1000 / r.messages);
      }
      if (kinds.link) {
        link.push_back(l.messages / l.seconds);
        linkCpu.push_back(l.cpu * 1e6 / l.messages);
        linkSwitches.push_back(l.switches * 1000 / l.messages);
      }
      if (kinds.raw && kinds.link)
        ratios.push_back((l.messages / l.seconds) / (r.messages / r.seconds));
      timed += kinds.link ? l.seconds : r.seconds;
    }
    state.SetIterationTime(timed);
  }
  // Processor time per message and context switches per thousand messages, both ends and
  // every thread: what load stretches far less than time.
  if (kinds.raw) {
    state.counters["raw_per_s"] = Median(raw);
    state.counters["raw_cpu_us"] = Median(rawCpu);
    state.counters["raw_csw_k"] = Median(rawSwitches);
  }
  if (kinds.link) {
    state.counters["link_per_s"] = Median(link);
    state.counters["link_cpu_us"] = Median(linkCpu);
    state.counters["link_csw_k"] = Median(linkSwitches);
  }
  if (!ratios.empty()) {
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  }
}

void Cells(benchmark::internal::Benchmark* b) {
  for (int links : {1, 16, 64})
    for (int window : {1, 16})
      for (int body : {64, 1024, 8192})
        b->Args({links, window, body});
  b->ArgNames({"links", "window", "body"});
  b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Cell)->Apply(Cells);

}  // namespace
