// An idle user-interface thread sleeps: its loop wakes for the timers it started, for posts
// and for the display's events, and for nothing else (no polling), with and without a
// display connected.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/x11/display.h"
#include "tests/platform/x11_test_support.h"

// Xlib last (its macros).
#include "tests/platform/x11_test_input.h"

namespace platform {
namespace {

// Polls `done` until it holds; fails after a minute (reached only when the code is wrong).
bool Eventually(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::yield();
  }
  return true;
}

class Counting : public Window {
 public:
  ~Counting() override { Destroy(); }
  std::atomic<int> timerNotices{0};
  std::atomic<int> messages{0};
  std::atomic<int> keys{0};

 protected:
  void OnTimer(uint32_t) override { ++timerNotices; }
  LResult OnMessage(uint32_t, WParam, LParam) override {
    ++messages;
    return 0;
  }
  bool OnKeyDown(const KeyEvent&) override {
    ++keys;
    return true;
  }
  void OnPaint(DeviceContext& dc) override { dc.FillRect(ClientRect(), MakeRgb(255, 0, 0)); }
};

// A user-interface thread of its own: optionally connected to a display, one window
// (optionally shown, optionally with a timer), then MessageQueue::Run until a quit.
class UiThread {
 public:
  struct Setup {
    std::string display;   // empty: headless
    uint32_t timerMs = 0;  // 0: no timer
    bool shown = false;
  };

  explicit UiThread(Setup setup) {
    thread_ = std::thread([this, setup] {
      std::unique_ptr<x11::Display> display;
      if (!setup.display.empty())
        display = x11::Display::Connect(setup.display);
      Window::CreateParams p;
      p.rect = Rect::FromXYWH(100, 100, 200, 100);
      p.className = "IdleTest";
      window.Create(p);
      if (setup.timerMs)
        window.SetTimer(1, setup.timerMs);
      if (setup.shown) {
        window.Show(ShowMode::kShow);
        window.Activate();
      }
      queue = &MessageQueue::Current();
      connected = display != nullptr;
      started = true;
      queue->Run();
      window.Destroy();
      display.reset();
    });
  }
  ~UiThread() {
    if (started)
      queue->PostQuit(0);
    thread_.join();
  }

  // Waits until the loop sleeps with nothing due on the clock in force.
  bool UntilAsleep() {
    return Eventually([this] {
      MessageQueue::SleepState s = queue->CurrentSleep();
      return s.blocked && s.deadline > GetClock().TickMs();
    });
  }

  Counting window;
  std::atomic<bool> started{false};
  MessageQueue* queue = nullptr;
  bool connected = false;

 private:
  std::thread thread_;
};

struct IdleCase {
  const char* name;
  bool display;
  uint32_t timerMs;
  uint64_t expectedWakeUps;  // over 10 s of the manual clock
};

void PrintTo(const IdleCase& c, std::ostream* os) {
  *os << c.name;
}

class IdleTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTest, LoopWakesOnlyForItsTimersAndPosts) {
  const IdleCase& c = GetParam();
  x11_test::Xvfb xvfb;
  if (c.display) {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb.Start());
  }
  ScopedManualClock clock;
  UiThread ui({c.display ? xvfb.Name() : std::string(), c.timerMs, false});
  ASSERT_TRUE(Eventually([&] { return ui.started.load(); }));
  ASSERT_EQ(ui.connected, c.display);
  ASSERT_TRUE(ui.UntilAsleep());
  MessageQueue::SleepState before = ui.queue->CurrentSleep();
  EXPECT_EQ(before.deadline == MessageQueue::kNoDeadline, c.timerMs == 0);

  // Ten seconds pass in steps of 100 ms; each step lets the loop settle before the next.
  for (int step = 0; step < 100; ++step) {
    clock->Advance(100);
    ASSERT_TRUE(ui.UntilAsleep()) << "step " << step;
  }
  EXPECT_EQ(ui.queue->CurrentSleep().wakeUps - before.wakeUps, c.expectedWakeUps);
  EXPECT_EQ(uint64_t(ui.window.timerNotices.load()), c.expectedWakeUps);

  // A post is a real event: one wake-up, and the message is handled.
  uint64_t woken = ui.queue->CurrentSleep().wakeUps;
  ASSERT_TRUE(PostMessage(ui.window.Handle(), 1025));
  ASSERT_TRUE(Eventually([&] { return ui.window.messages.load() == 1; }));
  ASSERT_TRUE(ui.UntilAsleep());
  EXPECT_EQ(ui.queue->CurrentSleep().wakeUps - woken, 1u);
}

INSTANTIATE_TEST_SUITE_P(Loops, IdleTest,
                         ::testing::Values(IdleCase{"Headless", false, 0, 0},
                                           IdleCase{"HeadlessTimer", false, 500, 20},
                                           IdleCase{"Display", true, 0, 0},
                                           IdleCase{"DisplayTimer", true, 500, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without any polling the display still presents what the loop painted and delivers the
// server's input to a loop that sleeps in Run.
TEST(IdleDisplayTest, SleepingLoopPresentsAndReceivesInput) {
  if (access(x11_test::kXvfb, X_OK) != 0)
    GTEST_SKIP() << "Xvfb is not installed";
  x11_test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start());
  Input::Reset();
  UiThread ui({xvfb.Name(), 0, true});
  ASSERT_TRUE(Eventually([&] { return ui.started.load(); }));
  ASSERT_TRUE(ui.connected);
  ASSERT_TRUE(
      Eventually([&] { return x11_test::Screenshot(xvfb.Name()).At(200, 150) == 0xFF0000u; }));

  ::Display* other = XOpenDisplay(xvfb.Name().c_str());
  ASSERT_NE(other, nullptr);
  ::Window child = x11_test::WarpPointer(other, 150, 130);
  ASSERT_NE(child, 0u);
  x11_test::SendKeyPress(other, child, XK_a);
  XCloseDisplay(other);
  EXPECT_TRUE(Eventually([&] { return ui.window.keys.load() == 1; }));
}

}  // namespace
}  // namespace platform
