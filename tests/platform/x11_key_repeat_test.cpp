// A key held on the keyboard of a real X server (Xvfb, keys through xdotool): the window it
// was pressed in gets one press, then the auto-repeat as repeats without releases, then one
// release; a box that takes the keyboard while the key is held gets none of the repeat, and
// answers a fresh press, also when the key was pressed in another program's window; a
// notice that took the keyboard for a while hands the repeat back. Skipped when Xvfb or
// xdotool is not installed. And the backend's record of the keys held, on its own.
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

#include "platform/x11/held_keys.h"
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
  bool Serve(const std::function<bool()>& done) { return x11_test::ServeUntil(*display_, done); }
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
    return x11_test::UntilFocused(xvfb_.Name(), className,
                                  [this] { x11_test::ServeOnce(*display_); });
  }
  // Serves until `count` more of the key's repeats have reached the layer and been held
  // back from the windows (a minute at most).
  bool UntilDropped(uint64_t count) {
    const uint64_t from = Input::Repeats().dropped;
    return Serve([&] { return Input::Repeats().dropped >= from + count; });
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
    ASSERT_TRUE(UntilDropped(5)) << "the key did not repeat with the box up";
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

// A key pressed while another program's window had the keyboard (the web view's browser, a
// game's window) is held since before our box took it: its repeats reach the box as no
// press, and the box answers a fresh one. So too when the key was first pressed in the box,
// then let go and pressed anew in the other program's window.
TEST_F(X11KeyRepeatTest, AKeyPressedInAnotherProgramsWindowIsNoPressForOurBox) {
  ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(other, nullptr);
  const ::Window foreign =
      XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 300, 200, 0, 0, 0);
  XClassHint hint{};
  char name[] = "OtherProgram";
  hint.res_name = hint.res_class = name;
  XSetClassHint(other, foreign, &hint);
  XMapRaised(other, foreign);
  XSync(other, False);
  // The other program takes the keyboard once its window shows.
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  XWindowAttributes attrs{};
  while (XGetWindowAttributes(other, foreign, &attrs) && attrs.map_state != IsViewable &&
         std::chrono::steady_clock::now() < deadline)
    usleep(10 * 1000);
  auto toOtherProgram = [&] {
    XSetInputFocus(other, foreign, RevertToParent, CurrentTime);
    XSync(other, False);
    if (!UntilFocused("OtherProgram"))
      return false;
    // What the server sent our windows before the keyboard went has all arrived.
    x11_test::ServeOnce(*display_);
    return true;
  };
  auto toBox = [&] {
    return Xdotool({"search", "--classname", "HeldKeyBox", "windowfocus"}) &&
           UntilFocused("HeldKeyBox");
  };
  // Holds Return with the box up until it has repeated a few times, lets it go and tells
  // what the box saw meanwhile.
  KeyLog box;
  auto heldOn = [&] {
    const uint64_t received = Input::Repeats().received;
    EXPECT_TRUE(Serve([&] { return Input::Repeats().received >= received + 5; }))
        << "the key did not repeat with the box up";
    EXPECT_TRUE(Xdotool({"keyup", "Return"}));
    EXPECT_TRUE(Serve([&] { return Count(box.seen, "up") > 0; }));
    return std::exchange(box.seen, {});
  };
  ASSERT_TRUE(toOtherProgram());

  ASSERT_TRUE(box.Make("HeldKeyBox", Rect::FromXYWH(200, 150, 200, 100)));
  ASSERT_TRUE(Xdotool({"keydown", "Return"}));
  box.Show(ShowMode::kShow);
  ASSERT_TRUE(UntilFocused("HeldKeyBox"));
  EXPECT_EQ(heldOn(), std::vector<std::string>{"up"}) << "the held key reached the box";
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(Serve([&] { return Count(box.seen, "up") > 0; }));
  EXPECT_EQ(std::exchange(box.seen, {}), (std::vector<std::string>{"down", "ok", "up"}));

  // Pressed in the box, let go in the other program's window, and after a visit to the box
  // pressed anew there.
  ASSERT_TRUE(Xdotool({"keydown", "Return"}));
  ASSERT_TRUE(Serve([&] { return Count(box.seen, "ok") > 0; }));
  ASSERT_TRUE(toOtherProgram());
  box.seen.clear();  // the key's press and repeats in the box
  ASSERT_TRUE(Xdotool({"keyup", "Return"}));
  ASSERT_TRUE(toBox());
  ASSERT_TRUE(toOtherProgram());
  ASSERT_TRUE(Xdotool({"keydown", "Return"}));
  ASSERT_TRUE(toBox());
  EXPECT_EQ(heldOn(), std::vector<std::string>{"up"}) << "the held key reached the box";
  XDestroyWindow(other, foreign);
  XCloseDisplay(other);
}

// A key held in a window repeats on there once a notice that took the keyboard has gone.
TEST_F(X11KeyRepeatTest, AHeldKeyRepeatsOnOnceANoticeHasGivenTheKeyboardBack) {
  KeyLog main, notice;
  ASSERT_TRUE(main.Make("HeldKeyMain", Rect::FromXYWH(100, 100, 400, 300)));
  ASSERT_TRUE(notice.Make("HeldKeyNotice", Rect::FromXYWH(200, 150, 200, 100)));
  main.Show(ShowMode::kShow);
  ASSERT_TRUE(UntilFocused("HeldKeyMain"));
  ASSERT_TRUE(Xdotool({"keydown", "BackSpace"}));
  ASSERT_TRUE(Serve([&] { return Count(main.seen, "repeat") >= 2; }));
  notice.Show(ShowMode::kShow);
  ASSERT_TRUE(UntilFocused("HeldKeyNotice"));
  ASSERT_TRUE(UntilDropped(3)) << "the key did not repeat with the notice up";
  notice.Show(ShowMode::kHide);
  ASSERT_TRUE(UntilFocused("HeldKeyMain"));
  const size_t before = Count(main.seen, "repeat");
  EXPECT_TRUE(Serve([&] { return Count(main.seen, "repeat") >= before + 3; }))
      << "the key stopped repeating";
  ASSERT_TRUE(Xdotool({"keyup", "BackSpace"}));
  ASSERT_TRUE(Serve([&] { return Count(main.seen, "up") > 0; }));
  EXPECT_TRUE(notice.seen.empty()) << "the held key reached the notice";
  EXPECT_EQ(Count(main.seen, "down"), 1u);
}

// The backend's record of the keys down: a press of a key held is its repeat; the input
// method's committed texts (keycode 0, never released) are presses each; the keys down when
// the keyboard comes to us replace what it knew.
TEST(HeldKeysTest, TellsRepeatsFromPresses) {
  x11::HeldKeys keys;
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(keys.Press(0)) << "an input method's commit was taken for a repeat";
  EXPECT_FALSE(keys.Press(38));
  EXPECT_TRUE(keys.Press(38));
  keys.Release(38);
  EXPECT_FALSE(keys.Press(38));
  // Return (36) pressed meanwhile in another program's window, 38 let go there.
  char down[32] = {};
  down[0] = char(0xFF);  // no keys
  down[36 / 8] |= char(1 << (36 % 8));
  const std::bitset<256> changed = keys.Seed(down);
  EXPECT_EQ(changed.count(), 2u);
  EXPECT_TRUE(changed.test(36) && changed.test(38)) << "the keys pressed or let go elsewhere";
  const struct {
    unsigned int keycode;
    bool repeat;
  } cases[] = {{36, true}, {38, false}, {0, false}, {7, false}, {255, false}};
  for (const auto& c : cases)
    EXPECT_EQ(keys.Press(c.keycode), c.repeat) << c.keycode;
}

}  // namespace
