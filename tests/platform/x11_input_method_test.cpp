// Typed text through the X input method under Xvfb: Chinese typed on the keyboard reaches the
// focus window as GBK (characters outside GBK as GB18030), a plain edit limited in GBK
// bytes keeps whole characters, a rich text input takes Chinese text with face codes, and
// the input method, opened only when the keyboard first reaches a window, composes text.
// Skipped when Xvfb or xdotool is not installed.
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/window.h"
#include "platform/x11/display.h"
#include "tests/support/x11_typing.h"
#include "x11_test_support.h"

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_test_focus.h"

using namespace platform;

namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";

// What the player types, as the UTF-8 that xdotool takes (plain literals are GBK here).
std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// A top-level window that keeps the text typed into it.
class Typist : public platform::Window {
 public:
  ~Typist() override { Destroy(); }
  std::string typed;

 protected:
  void OnPaint(DeviceContext&) override {}
  bool OnChar(const std::string& gbk) override {
    typed += gbk;
    return true;
  }
};

class X11InputMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0 || access(kXdotool, X_OK) != 0)
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(xvfb_.Start());
    Input::Reset();
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(50, 50, 400, 200);
    p.className = "ImeTest";
    ASSERT_TRUE(window_.Create(p));
    EditControl::Style editStyle;
    ASSERT_TRUE(edit_.CreateEdit(&window_, Rect::FromXYWH(10, 10, 200, 24), 1, editStyle));
    edit_.SetLimitText(5);
    RichTextControl::Style richStyle;
    ASSERT_TRUE(rich_.CreateRichText(&window_, Rect::FromXYWH(10, 50, 300, 100), 2, richStyle));
    if (!activateAtStart_) {
      window_.Show(ShowMode::kShowNoActivate);
      return;
    }
    window_.Show(ShowMode::kShow);
    window_.Activate();
  }
  void TearDown() override {
    rich_.Destroy();
    edit_.Destroy();
    window_.Destroy();
    if (display_)
      display_->SyncNow();
    display_.reset();
  }

  // Types UTF-8 text into our window once it has the focus, and serves the events until
  // `done` holds (a minute at most).
  bool Type(const std::string& utf8, const std::function<bool()>& done) {
    if (!UntilFocused())
      return false;
    const bool ok =
        testsupport::TypeOnSpareKeys(xvfb_.Name(), utf8, [&] { return ServeUntil(done); });
    // Nothing more than expected arrives once the typing has ended.
    x11_test::ServeOnce(*display_);
    return ok;
  }

  // Runs xdotool with `command` against our window once it has the focus, and serves the
  // events until `done` holds (a minute at most).
  bool Xdotool(const std::vector<std::string>& command, const std::function<bool()>& done) {
    if (!UntilFocused())
      return false;
    std::vector<std::string> args = {"DISPLAY=" + xvfb_.Name(), kXdotool};
    args.insert(args.end(), command.begin(), command.end());
    pid_t pid = StartProcess("/usr/bin/env", args);
    if (pid <= 0)
      return false;
    bool ok = ServeUntil(done);
    if (!WaitProcess(pid, 60000))
      ok = false;
    // Nothing more than expected arrives once xdotool has ended.
    x11_test::ServeOnce(*display_);
    return ok;
  }

  // Serves the events until `done` holds (a minute at most).
  bool ServeUntil(const std::function<bool()>& done) {
    return x11_test::ServeUntil(*display_, done);
  }

  // Serves the layer until the server has given our window the keyboard focus, so that
  // xdotool types into it (a minute at most).
  bool UntilFocused() {
    return x11_test::UntilFocused(xvfb_.Name(), "ImeTest",
                                  [this] { x11_test::ServeOnce(*display_); });
  }

  // Serves the layer until the server shows our window (a minute at most).
  bool UntilViewable() {
    ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
    if (!other)
      return false;
    bool viewable = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!viewable && std::chrono::steady_clock::now() < deadline) {
      x11_test::ServeOnce(*display_);
      ::Window rootRet = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(other, DefaultRootWindow(other), &rootRet, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !viewable; ++i) {
          XClassHint hint{};
          XWindowAttributes attrs{};
          if (XGetClassHint(other, children[i], &hint)) {
            viewable = hint.res_name && std::string(hint.res_name) == "ImeTest" &&
                       XGetWindowAttributes(other, children[i], &attrs) &&
                       attrs.map_state == IsViewable;
            XFree(hint.res_name);
            XFree(hint.res_class);
          }
        }
        if (children)
          XFree(children);
      }
      if (!viewable)
        usleep(10 * 1000);
    }
    XCloseDisplay(other);
    return viewable;
  }

  bool activateAtStart_ = true;
  x11_test::Xvfb xvfb_;
  std::unique_ptr<x11::Display> display_;
  Typist window_;
  EditControl edit_;
  RichTextControl rich_;
};

TEST_F(X11InputMethodTest, TypedUnicodeArrivesAsGbkAndGb18030) {
  window_.SetFocus();
  // 中 文 a € and 𠀀, which is outside GBK.
  const std::string expected =
      "\xD6\xD0\xCE\xC4"
      "a\xA2\xE3"
      "\x95\x32\x82\x36";
  ASSERT_TRUE(Type(U8(u8"中文a€𠀀"), [&] { return window_.typed.size() >= expected.size(); }));
  EXPECT_EQ(window_.typed, expected);
}

TEST_F(X11InputMethodTest, EditLimitedInBytesKeepsWholeCharacters) {
  edit_.SetFocus();
  // Five bytes hold 中 and 文 (four bytes); 字 would need two more and is refused whole, so
  // the last byte stays free rather than holding half a character.
  ASSERT_TRUE(Type(U8(u8"中文字a"), [&] { return edit_.GetText().size() == 5; }));
  EXPECT_EQ(edit_.GetText(),
            "\xD6\xD0\xCE\xC4"
            "a");
}

TEST_F(X11InputMethodTest, RichInputTakesChineseWithFaceCodes) {
  rich_.SetFocus();
  const std::string expected = "你好[:3]世界";  // a GBK literal
  ASSERT_TRUE(
      Type(U8(u8"你好[:3]世界"), [&] { return rich_.GetText().size() >= expected.size(); }));
  EXPECT_EQ(rich_.GetText(), expected);
  EXPECT_EQ(rich_.Length(), 8u);  // characters, not bytes
}

// Each character the input method composes comes as a press of its own (keycode 0, which
// is never released): one composed after another, also once the keyboard has been away and
// back, none is taken for a held key's repeat.
TEST_F(X11InputMethodTest, EachComposedCharacterArrives) {
  window_.SetFocus();
  const std::vector<std::string> compose = {"Multi_key", "apostrophe"};
  auto typeComposed = [&](const std::string& letter, size_t bytes) {
    std::vector<std::string> keys = {"key", "--delay", "200"};
    keys.insert(keys.end(), compose.begin(), compose.end());
    keys.push_back(letter);
    return Xdotool(keys, [&] { return window_.typed.size() >= bytes; });
  };
  ASSERT_TRUE(typeComposed("e", 2));
  ASSERT_TRUE(typeComposed("a", 4)) << "the second composed character was dropped";
  // Another window of ours takes the keyboard and gives it back.
  Typist other;
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(500, 50, 100, 100);
  p.className = "ImeOther";
  ASSERT_TRUE(other.Create(p));
  other.Show(ShowMode::kShow);
  ASSERT_TRUE(
      x11_test::UntilFocused(xvfb_.Name(), "ImeOther", [this] { x11_test::ServeOnce(*display_); }));
  other.Show(ShowMode::kHide);
  window_.Activate();
  window_.SetFocus();
  ASSERT_TRUE(typeComposed("e", 6)) << "a composed character was dropped";
  // é á é (GBK A8A6 A8A2 A8A6).
  EXPECT_EQ(window_.typed, "\xA8\xA6\xA8\xA2\xA8\xA6");
  EXPECT_TRUE(other.typed.empty());
}

// The window shows without the keyboard first: no input method yet.
class X11LateInputMethodTest : public X11InputMethodTest {
 protected:
  X11LateInputMethodTest() { activateAtStart_ = false; }
};

TEST_F(X11LateInputMethodTest, OpensWhenTheKeyboardArrivesAndComposes) {
  ASSERT_TRUE(UntilViewable());
  EXPECT_FALSE(display_->InputMethodOpened());
  window_.Activate();
  window_.SetFocus();
  // The compose key, then ' and e: the input method's table makes them one é (GBK A8 A6).
  const std::string expected = "\xA8\xA6";
  ASSERT_TRUE(Xdotool({"key", "--delay", "200", "Multi_key", "apostrophe", "e"},
                      [&] { return !window_.typed.empty(); }));
  EXPECT_EQ(window_.typed, expected);
  EXPECT_TRUE(display_->InputMethodOpened());
}

}  // namespace
