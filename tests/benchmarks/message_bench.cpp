// Message round trips: a posted message to a window of another thread and the posted
// answer back (each side blocking in its loop, as the lobby's threads do), the same on one
// thread, and a cross-thread send.
#include <benchmark/benchmark.h>

#include <future>
#include <thread>

#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

using namespace platform;

constexpr uint32_t kPing = 1025;
constexpr uint32_t kPong = 1026;
constexpr uint32_t kStop = 1028;

// Answers every ping by posting a pong to the window named in wparam.
class Echo : public Window {
 protected:
  LResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    if (id == kPing)
      PostMessage(WindowHandle(wparam), kPong, 0, lparam);
    if (id == kStop)
      PostQuitMessage(0);
    return lparam + 1;
  }
};

// Ends the loop of its thread when the pong arrives.
class Caller : public Window {
 public:
  int64_t last = -1;

 protected:
  LResult OnMessage(uint32_t id, WParam, LParam lparam) override {
    last = lparam;
    PostQuitMessage(0);
    return 0;
  }
};

// Runs an Echo window on a thread of its own for the benchmark's lifetime.
class EchoThread {
 public:
  EchoThread() {
    std::promise<WindowHandle> created;
    thread_ = std::thread([&] {
      Echo echo;
      Window::CreateParams p;
      p.rect = {0, 0, 1, 1};
      echo.Create(p);
      created.set_value(echo.Handle());
      MessageQueue::Current().Run();
      echo.Destroy();
    });
    handle_ = created.get_future().get();
  }
  ~EchoThread() {
    PostMessage(handle_, kStop);
    thread_.join();
  }
  WindowHandle Handle() const { return handle_; }

 private:
  std::thread thread_;
  WindowHandle handle_;
};

void BM_PostedRoundTripAcrossThreads(benchmark::State& state) {
  EchoThread echo;
  Caller caller;
  Window::CreateParams p;
  p.rect = {0, 0, 1, 1};
  caller.Create(p);
  MessageQueue& queue = MessageQueue::Current();
  int64_t n = 0;
  for (auto _ : state) {
    PostMessage(echo.Handle(), kPing, caller.Handle(), ++n);
    queue.Run();  // until the pong's handler posts the quit
    queue.ClearQuit();
  }
  if (caller.last != n)
    state.SkipWithError("a pong went missing");
  state.SetItemsProcessed(state.iterations());
  caller.Destroy();
}
BENCHMARK(BM_PostedRoundTripAcrossThreads)->UseRealTime();

void BM_PostedRoundTripSameThread(benchmark::State& state) {
  Echo echo;
  Caller caller;
  Window::CreateParams p;
  p.rect = {0, 0, 1, 1};
  echo.Create(p);
  caller.Create(p);
  MessageQueue& queue = MessageQueue::Current();
  int64_t n = 0;
  for (auto _ : state) {
    PostMessage(echo.Handle(), kPing, caller.Handle(), ++n);
    queue.PumpPending();
    queue.ClearQuit();
  }
  if (caller.last != n)
    state.SkipWithError("a pong went missing");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostedRoundTripSameThread);

void BM_SendAcrossThreads(benchmark::State& state) {
  EchoThread echo;
  LResult sum = 0;
  for (auto _ : state)
    sum += SendMessage(echo.Handle(), 1, 0, 1);
  if (sum != LResult(state.iterations()) * 2)
    state.SkipWithError("a send went missing");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendAcrossThreads)->UseRealTime();

}  // namespace
