// A key held on the keyboard of a real X server (Xvfb, keys through xdotool): the window it
// was pressed in gets one press, then the auto-repeat as repeats without releases, then one
// release; a box that takes the keyboard while the key is held gets none of the repeat, and
// answers a fresh press, also when the key was pressed in another program's window; a
// notice that took the keyboard for a while hands the repeat back. All of it both where the
// server tells repeats (detectable auto-repeat) and where it sends each repeat as a release
// and a press. Skipped when Xvfb or xdotool is not installed. And the backend's record of
// the keys held, on its own and on the server's events.
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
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

// How the server sends a held key's auto-repeat.
enum class Repeats {
  kTold,     // as presses of a key not released (detectable auto-repeat)
  kInPairs,  // as a release and a press each, as a server without detectable auto-repeat
};

void PrintTo(Repeats repeats, std::ostream* os) {
  *os << (repeats == Repeats::kTold ? "told" : "in pairs");
}

// Starts xdotool with `args` on the server `display`.
pid_t StartXdotool(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"DISPLAY=" + display, kXdotool};
  all.insert(all.end(), args.begin(), args.end());
  return StartProcess("/usr/bin/env", all);
}

bool ToolsInstalled() {
  for (const char* tool : {x11_test::kXvfb, kXdotool})
    if (access(tool, X_OK) != 0)
      return false;
  return true;
}

class X11KeyRepeatTest : public ::testing::TestWithParam<Repeats> {
 protected:
  void SetUp() override {
    if (!ToolsInstalled())
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(xvfb_.Start());
    Input::Reset();
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    if (GetParam() == Repeats::kInPairs)
      display_->TakeRepeatsAsPairs();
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
    const pid_t pid = StartXdotool(xvfb_.Name(), args);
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

TEST_P(X11KeyRepeatTest, AHeldKeyIsOnePressItsRepeatsAndOneRelease) {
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

TEST_P(X11KeyRepeatTest, ABoxThatTakesTheKeyboardWhileAKeyIsHeldAnswersOnlyAFreshPress) {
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
TEST_P(X11KeyRepeatTest, AKeyPressedInAnotherProgramsWindowIsNoPressForOurBox) {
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
TEST_P(X11KeyRepeatTest, AHeldKeyRepeatsOnOnceANoticeHasGivenTheKeyboardBack) {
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
  EXPECT_EQ(Count(main.seen, "down"), 1u) << ::testing::PrintToString(main.seen);
}

INSTANTIATE_TEST_SUITE_P(, X11KeyRepeatTest, ::testing::Values(Repeats::kTold, Repeats::kInPairs),
                         [](const ::testing::TestParamInfo<Repeats>& info) {
                           return info.param == Repeats::kTold ? "RepeatsTold" : "RepeatsInPairs";
                         });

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

// A release is half of an auto-repeat when a press of the same key, in the same window and
// with the same time, is the next event.
TEST(HeldKeysTest, PairsARepeatsReleaseWithThePressOfTheSameKeyAndTime) {
  XKeyEvent release{};
  release.type = KeyRelease;
  release.window = 0x400001;
  release.keycode = 36;
  release.time = 5000;
  const struct {
    const char* what;
    int type;
    ::Window window;
    unsigned int keycode;
    Time time;
    bool paired;
  } cases[] = {
      {"the repeat's press", KeyPress, 0x400001, 36, 5000, true},
      {"a press a moment later", KeyPress, 0x400001, 36, 5001, false},
      {"a press of another key", KeyPress, 0x400001, 38, 5000, false},
      {"a press in another window", KeyPress, 0x400002, 36, 5000, false},
      {"another release", KeyRelease, 0x400001, 36, 5000, false},
  };
  for (const auto& c : cases) {
    XEvent next{};
    next.xkey = release;
    next.xkey.type = c.type;
    next.xkey.window = c.window;
    next.xkey.keycode = c.keycode;
    next.xkey.time = c.time;
    EXPECT_EQ(x11::HeldKeys::Paired(release, next), c.paired) << c.what;
  }
  XEvent button{};
  button.xbutton.type = ButtonPress;
  button.xbutton.window = release.window;
  button.xbutton.time = release.time;
  EXPECT_FALSE(x11::HeldKeys::Paired(release, button));
}

// A server asked for no detectable auto-repeat sends a held key's repeats as releases and
// presses: each of those releases is told as half of a repeat (the press behind it then
// counts as the repeat), the key's last release is a release.
TEST(HeldKeysTest, TellsTheServersRepeatReleasesFromTheLastRelease) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  x11_test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start());
  ::Display* dpy = XOpenDisplay(xvfb.Name().c_str());
  ASSERT_NE(dpy, nullptr);
  XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, 150, 30);
  x11::HeldKeys keys;
  EXPECT_FALSE(keys.Attach(dpy, false));
  const ::Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 200, 100, 0, 0, 0);
  XSelectInput(dpy, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XMapWindow(dpy, window);
  size_t presses = 0, repeats = 0, repeatReleases = 0, releases = 0;
  bool mapped = false;
  // Reads the server's events until `done` holds (a minute at most).
  auto until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline)
        return false;
      if (XPending(dpy) == 0) {
        usleep(5 * 1000);
        continue;
      }
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify) {
        mapped = true;
      } else if (e.type == KeyPress) {
        ++(keys.Press(e.xkey.keycode) ? repeats : presses);
      } else if (e.type == KeyRelease) {
        if (keys.RepeatFollows(e.xkey)) {
          ++repeatReleases;
        } else {
          keys.Release(e.xkey.keycode);
          ++releases;
        }
      }
    }
    return true;
  };
  auto xdotool = [&](const std::vector<std::string>& args) {
    const pid_t pid = StartXdotool(xvfb.Name(), args);
    std::optional<int> code;
    return pid > 0 && until([&] { return (code = WaitProcess(pid, 0)).has_value(); }) &&
           code == std::optional<int>(0);
  };
  ASSERT_TRUE(until([&] { return mapped; }));
  XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
  XSync(dpy, False);
  ASSERT_TRUE(xdotool({"keydown", "a"}));
  ASSERT_TRUE(until([&] { return repeats >= 5; })) << "the key did not repeat";
  EXPECT_EQ(repeatReleases, repeats) << "the server told the repeats itself";
  EXPECT_EQ(releases, 0u) << "a repeat's release was taken for a release";
  ASSERT_TRUE(xdotool({"keyup", "a"}));
  ASSERT_TRUE(until([&] { return releases > 0; }));
  EXPECT_EQ(presses, 1u) << "a repeat was taken for a press";
  EXPECT_EQ(releases, 1u) << "a repeat's release was taken for a release";
  EXPECT_EQ(repeatReleases, repeats) << "a repeat's press came without its release";
  XCloseDisplay(dpy);
}

}  // namespace
