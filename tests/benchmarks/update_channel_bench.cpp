// The update channel end to end: one module request (3596 bytes) from the listening end
// to the connecting end through the real socket and the process's I/O thread, sent one at
// a time and in bursts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "update/shared/channel.h"
#include "update/shared/update_messages.h"

namespace {

// Counts the messages that reach one end of a channel and lets the benchmark's thread sleep until
// enough have come or the end is connected. The callbacks change the shared state under the mutex
// and wake the waiter, which tests its condition again. The benchmark sets up a private runtime
// folder and the I/O thread before it makes the channels, and releases both channels before
// shutting down and deleting the folder.
class Counter : public IPC::IListener {
 public:
  void OnMessageReceived(IPC::IChannel*, const uint8_t*, size_t) override {
    std::lock_guard<std::mutex> hold(mutex_);
    ++count_;
    cv_.notify_all();
  }
  void OnChannelConnected(IPC::IChannel*, uint32_t) override {
    std::lock_guard<std::mutex> hold(mutex_);
    connected_ = true;
    cv_.notify_all();
  }
  void WaitConnected() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return connected_; });
  }
  // n is a total since construction, as count_ is never reset. Messages that came before the call
  // count too, so it may return at once.
  void WaitCount(long n) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return count_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  long count_ = 0;
  bool connected_ = false;
};

void BM_ModuleRequest(benchmark::State& state) {
  // A writable array, because mkdtemp replaces the X's in place.
  char runtime[] = "/tmp/channel-bench-XXXXXX";
  if (!mkdtemp(runtime)) {
    state.SkipWithError("no runtime folder");
    return;
  }
  // Set before the I/O thread starts, since changing the environment while another thread reads it
  // is a race.
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  IPC::StartIoThread(IPC::kLobbyIoThreadName);
  Counter serverSide, clientSide;
  const std::string name = "bench." + std::to_string(getpid());
  IPC::IChannel* server = IPC::CreateChannel(name, &serverSide, 0);
  server->Connect();
  IPC::IChannel* client = IPC::CreateChannel(name, &clientSide, 1);
  client->Connect();
  clientSide.WaitConnected();
  const std::vector<uint8_t> request = UpdateProtocol::Encode(UpdateProtocol::ModuleRequest{
      0, "象棋", "chess", "games\\chess\\", "Update/Games/chess/", "T\\chess\\"});
  const long burst = state.range(0);
  long sent = 0;
  for (auto _ : state) {
    for (long i = 0; i < burst; ++i)
      server->Send(request.data(), request.size());
    // With bursts of 64 the successive waits are for 64, 128, 192 and so on.
    sent += burst;
    clientSide.WaitCount(sent);
  }
  state.SetItemsProcessed(sent);
  state.SetBytesProcessed(sent * long(request.size() + 16));
  client->Release();
  server->Release();
  IPC::Shutdown();
  std::filesystem::remove_all(runtime);
}
BENCHMARK(BM_ModuleRequest)->Arg(1)->Arg(64)->UseRealTime();

}  // namespace
