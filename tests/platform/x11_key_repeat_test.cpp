// A key held on the keyboard of a real X server (Xvfb, keys through xdotool): the window it
// was pressed in gets one press, then the auto-repeat as repeats without releases, then one
// release; a box that takes the keyboard while the key is held gets none of the repeat, and
// answers a fresh press. Skipped when Xvfb or xdotool is not installed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/x11/display.h"
#include "x11_test_support.h"

// Xlib last (its macros).
#include <X11/XKBlib.h>

#include "x11_test_focus.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";

// A top-level window that writes down its keys: "down", "repeat", "up", "ok", "cancel".
class KeyLog : public platform::Window {
 public:
  std::vector<std::string> seen;
  bool Make(const std::string& className, Rect rect) {
    CreateParams p;
    p.rect = rect;
    p.className = className;
    return Create(p);
  }
  ~KeyLog() override { Destroy(); }

 protected:
  void OnPaint(DeviceContext&) override {}
  bool OnKeyDown(const KeyEvent& e) override {
    seen.push_back(e.repeat ? "repeat" : "down");
    return false;
  }
  bool OnKeyUp(const KeyEvent&) override {
    seen.push_back("up");
    return true;
  }
  void OnOk() override { seen.push_back("ok"); }
  void OnCancel() override { seen.push_back("cancel"); }
};

class X11KeyRepeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {x11_test::kXvfb, kXdotool})
      if (access(tool, X_OK) != 0)
        GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(xvfb_.Start());
    Input::Reset();
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    // A short delay before the repeat starts, and a quick one, so that a held key repeats
    // many times within a second.
    ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_NE(other, nullptr);
    XkbSetAutoRepeatRate(other, XkbUseCoreKbd, 150, 30);
    XSync(other, False);
    XCloseDisplay(other);
  }
  void TearDown() override {
    if (display_)
      display_->SyncNow();
    display_.reset();
  }

  // Serves the window and the server's events until `done` holds (a minute at most).
  bool Serve(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (std::chrono::steady_clock::now() < deadline) {
      display_->SyncNow();
      MessageQueue::Current().PumpPending();
      if (done())
        return true;
      usleep(5 * 1000);
    }
    return false;
  }
  // Runs xdotool with `args` on the server and serves until it has ended.
  bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"DISPLAY=" + xvfb_.Name(), kXdotool};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = StartProcess("/usr/bin/env", all);
    if (pid <= 0)
      return false;
    std::optional<int> code;
    Serve([&] { return (code = WaitProcess(pid, 0)).has_value(); });
    return code == std::optional<int>(0);
  }
  bool UntilFocused(const std::string& className) {
    return x11_test::UntilFocused(xvfb_.Name(), className, [this] {
      display_->SyncNow();
      MessageQueue::Current().PumpPending();
    });
  }
  static size_t Count(const std::vector<std::string>& seen, const std::string& what) {
    return size_t(std::count(seen.begin(), seen.end(), what));
  }

  x11_test::Xvfb xvfb_;
  std::unique_ptr<x11::Display> display_;
};

TEST_F(X11KeyRepeatTest, AHeldKeyIsOnePressItsRepeatsAndOneRelease) {
  KeyLog w;
  ASSERT_TRUE(w.Make("HeldKeyWindow", Rect::FromXYWH(100, 100, 200, 100)));
  w.Show(ShowMode::kShow);
  ASSERT_TRUE(UntilFocused("HeldKeyWindow"));
  ASSERT_TRUE(Xdotool({"keydown", "a"}));
  ASSERT_TRUE(Serve([&] { return Count(w.seen, "repeat") >= 5; })) << "the key did not repeat";
  ASSERT_TRUE(Xdotool({"keyup", "a"}));
  ASSERT_TRUE(Serve([&] { return Count(w.seen, "up") > 0; }));
  ASSERT_GE(w.seen.size(), 7u);
  EXPECT_EQ(w.seen.front(), "down");
  EXPECT_EQ(w.seen.back(), "up");
  EXPECT_EQ(Count(w.seen, "down"), 1u) << "a repeat came as a press of its own";
  EXPECT_EQ(Count(w.seen, "up"), 1u) << "a repeat came with a release";
}

TEST_F(X11KeyRepeatTest, ABoxThatTakesTheKeyboardWhileAKeyIsHeldAnswersOnlyAFreshPress) {
  const struct {
    const char* key;
    const char* answer;
  } cases[] = {{"Return", "ok"}, {"Escape", "cancel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    KeyLog main, box;
    ASSERT_TRUE(main.Make("HeldKeyMain", Rect::FromXYWH(100, 100, 400, 300)));
    ASSERT_TRUE(box.Make("HeldKeyBox", Rect::FromXYWH(200, 150, 200, 100)));
    main.Show(ShowMode::kShow);
    ASSERT_TRUE(UntilFocused("HeldKeyMain"));
    // Held in the main window, where it repeats...
    ASSERT_TRUE(Xdotool({"keydown", c.key}));
    ASSERT_TRUE(Serve([&] { return Count(main.seen, "repeat") >= 2; }));
    // ... while a box comes up and takes the keyboard, and the key repeats on.
    box.Show(ShowMode::kShow);
    ASSERT_TRUE(UntilFocused("HeldKeyBox"));
    const auto held = std::chrono::steady_clock::now() + 1s;
    Serve([&] { return std::chrono::steady_clock::now() >= held; });
    ASSERT_TRUE(Xdotool({"keyup", c.key}));
    ASSERT_TRUE(Serve([&] { return Count(box.seen, "up") > 0; })) << "the box has the keyboard";
    EXPECT_EQ(box.seen, std::vector<std::string>{"up"}) << "the held key reached the box";
    ASSERT_GE(main.seen.size(), 2u);
    EXPECT_EQ(main.seen[0], "down");
    EXPECT_EQ(main.seen[1], c.answer) << "the first press was the main window's";
    // A fresh press is the box's answer.
    box.seen.clear();
    ASSERT_TRUE(Xdotool({"key", c.key}));
    ASSERT_TRUE(Serve([&] { return Count(box.seen, "up") > 0; }));
    EXPECT_EQ(box.seen, (std::vector<std::string>{"down", c.answer, "up"}));
  }
}

}  // namespace
