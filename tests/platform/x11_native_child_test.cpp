// The X11 backend's native child windows under Xvfb (no browser): a registered child gets its
// window when it first shows; hidden, by itself or by its top-level window, it keeps that
// window, unmapped, so that what another program embeds there lives on, and shown again the
// same window is mapped again. Skipped when Xvfb is not installed.
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/message_queue.h"
#include "platform/ui/native_child.h"
#include "platform/ui/window.h"
#include "platform/x11/display.h"
#include "x11_test_support.h"

// Xlib last (its macros).
#include <X11/Xlib.h>

using namespace platform;

namespace {

// A child window that records the native windows the backend gives it.
class Child : public platform::Window, public NativeChild {
 public:
  ~Child() override {
    UnregisterNativeChild(this);
    Destroy();
  }
  bool Make(platform::Window* parent, const Rect& rect) {
    if (!CreateChild(parent, rect, 1, "NativeChildTest", kChildVisible))
      return false;
    RegisterNativeChild(this);
    return true;
  }
  WindowHandle NativeChildHost() const override { return Handle(); }
  void OnNativeWindow(uint64_t id) override { given.push_back(id); }

  std::vector<uint64_t> given;
};

class X11NativeChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb_.Start());
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    watcher_ = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_NE(watcher_, nullptr);
  }
  void TearDown() override {
    child_.reset();
    top_.reset();
    if (display_)
      display_->SyncNow();
    display_.reset();
    if (watcher_)
      XCloseDisplay(watcher_);
  }

  void Turn() {
    MessageQueue::Current().PumpPending();
    display_->SyncNow();
  }
  // Serves the window and the server until `id` has the map state `state` as another client
  // of the server sees it (false when it does not within a minute).
  bool Until(uint64_t id, int state) {
    for (int i = 0; i < 1200; ++i) {
      Turn();
      if (MapState(id) == state)
        return true;
      usleep(50 * 1000);
    }
    return false;
  }
  // The map state of `id` as another client of the server sees it; -1 when it is gone.
  int MapState(uint64_t id) {
    XSync(watcher_, False);
    XWindowAttributes a{};
    auto old = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    const Status got = XGetWindowAttributes(watcher_, ::Window(id), &a);
    XSync(watcher_, False);
    XSetErrorHandler(old);
    return got ? a.map_state : -1;
  }

  x11_test::Xvfb xvfb_;
  std::unique_ptr<x11::Display> display_;
  ::Display* watcher_ = nullptr;
  std::unique_ptr<platform::Window> top_;
  std::unique_ptr<Child> child_;
};

TEST_F(X11NativeChildTest, AHiddenChildKeepsItsWindowUnmappedAndShowsTheSameOneAgain) {
  top_ = std::make_unique<platform::Window>();
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(100, 100, 400, 300);
  p.className = "NativeChildTop";
  ASSERT_TRUE(top_->Create(p));
  child_ = std::make_unique<Child>();
  ASSERT_TRUE(child_->Make(top_.get(), Rect{20, 20, 220, 170}));
  Turn();
  EXPECT_TRUE(child_->given.empty()) << "no window before the child is on the screen";

  top_->Show(ShowMode::kShow);
  Turn();
  ASSERT_EQ(child_->given.size(), 1u);
  const uint64_t id = child_->given.front();
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(Until(id, IsViewable));

  struct Hider {
    const char* name;
    std::function<void(ShowMode)> show;
  };
  const Hider hiders[] = {
      {"hidden itself", [&](ShowMode mode) { child_->Show(mode); }},
      {"hidden with its top-level window", [&](ShowMode mode) { top_->Show(mode); }},
  };
  for (const Hider& h : hiders) {
    SCOPED_TRACE(h.name);
    h.show(ShowMode::kHide);
    EXPECT_TRUE(Until(id, IsUnmapped)) << "kept, off the screen";
    h.show(ShowMode::kShow);
    EXPECT_TRUE(Until(id, IsViewable)) << "the same window back on the screen";
    EXPECT_EQ(child_->given, std::vector<uint64_t>{id}) << "neither taken away nor made anew";
  }
}

}  // namespace
