// The desktop's folder and file chooser on a laptop-sized screen under Xvfb, as the helper
// program shows it: inside the screen, centred over the window that asked, and in Chinese
// where GTK has the translation. Skipped when Xvfb is not installed.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_child.h"
#include "platform/ui/window.h"
#include "platform/web/helper_program.h"
#include "platform/x11/display.h"
#include "x11_test_support.h"

// Xlib last (its macros).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using x11_test::kXvfb;
using x11_test::Xvfb;

namespace {

constexpr int kScreenWidth = 1366, kScreenHeight = 768;

// What another client of the display sees of the chooser's window.
struct Seen {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;
  // The largest size it lets GTK give it later (WM_NORMAL_HINTS); 0 when unbounded.
  int maxWidth = 0, maxHeight = 0;
  std::string title;  // _NET_WM_NAME, UTF-8
};

// Waits (a minute at most) for the helper's dialog to be on the screen, notes it and ends
// the helper's connection, which the program takes as a cancel.
Seen WatchAndClose(const std::string& display) {
  Seen seen;
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy)
    return seen;
  const Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!seen.found && std::chrono::steady_clock::now() < deadline) {
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned int count = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &count);
    for (unsigned int i = 0; i < count && !seen.found; ++i) {
      XClassHint hint{};
      XWindowAttributes attrs{};
      if (!XGetClassHint(dpy, kids[i], &hint))
        continue;
      const bool helper = hint.res_name && std::string(hint.res_name) == "webview-helper";
      XFree(hint.res_name);
      XFree(hint.res_class);
      if (!helper || !XGetWindowAttributes(dpy, kids[i], &attrs) || attrs.map_state != IsViewable ||
          attrs.width < 100)
        continue;
      seen = Seen{true, attrs.x, attrs.y, attrs.width, attrs.height, 0, 0, {}};
      XSizeHints hints{};
      long supplied = 0;
      if (XGetWMNormalHints(dpy, kids[i], &hints, &supplied) && (hints.flags & PMaxSize)) {
        seen.maxWidth = hints.max_width;
        seen.maxHeight = hints.max_height;
      }
      Atom type = 0;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy, kids[i], netWmName, 0, 1024, False, utf8, &type, &format, &n,
                             &after, &data) == Success &&
          data)
        seen.title.assign(reinterpret_cast<char*>(data), n);
      if (data)
        XFree(data);
      XKillClient(dpy, kids[i]);
      XSync(dpy, False);
    }
    if (kids)
      XFree(kids);
    if (!seen.found)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(dpy);
  return seen;
}

class Owner : public platform::Window {
 public:
  Owner() {
    CreateParams p;
    p.className = "ChooserOwner";
    // The main window of the small layout, placed as on a 1366 x 768 screen.
    p.rect = platform::Rect::FromXYWH(171, 20, 1024, 728);
    p.visible = true;
    Create(p);
  }
  ~Owner() override { Destroy(); }
};

class X11FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb_.Start(kScreenWidth, kScreenHeight));
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    display_ = platform::x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    platform::web::SetHelperProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
    owner_ = std::make_unique<Owner>();
  }
  void TearDown() override {
    platform::web::SetHelperProgramFolder({});
    owner_.reset();
    if (display_)
      display_->SyncNow();
    display_.reset();
  }

  Xvfb xvfb_;
  std::unique_ptr<platform::x11::Display> display_;
  std::unique_ptr<Owner> owner_;
};

TEST_F(X11FileChooserTest, ChooserFitsTheScreenCentredOverItsOwner) {
  auto watcher =
      std::async(std::launch::async, [name = xvfb_.Name()] { return WatchAndClose(name); });
  EXPECT_EQ(platform::BrowseForFolder(owner_.get(), "", "/"), std::nullopt);
  const Seen seen = watcher.get();
  ASSERT_TRUE(seen.found);
  EXPECT_GE(seen.x, 0);
  EXPECT_GE(seen.y, 0);
  EXPECT_LE(seen.x + seen.width, kScreenWidth);
  EXPECT_LE(seen.y + seen.height, kScreenHeight);
  // Sized again by GTK after it is shown, it stays within the screen.
  EXPECT_GT(seen.maxWidth, 0);
  EXPECT_GT(seen.maxHeight, 0);
  EXPECT_LE(seen.maxWidth, kScreenWidth);
  EXPECT_LE(seen.maxHeight, kScreenHeight);
  const platform::Rect owner = owner_->WindowRect();
  EXPECT_NEAR(seen.x + seen.width / 2, (owner.left + owner.right) / 2, 1);
  EXPECT_NEAR(seen.y + seen.height / 2, (owner.top + owner.bottom) / 2, 1);
  EXPECT_TRUE(owner_->IsEnabled());
}

TEST_F(X11FileChooserTest, ChooserSpeaksChineseWhereGtkHasTheTranslation) {
  auto watcher =
      std::async(std::launch::async, [name = xvfb_.Name()] { return WatchAndClose(name); });
  EXPECT_EQ(platform::BrowseForFile(owner_.get(), "", "/"), std::nullopt);
  const Seen seen = watcher.get();
  ASSERT_TRUE(seen.found);
  struct stat st;
  const bool translated = stat("/usr/share/locale/zh_CN/LC_MESSAGES/gtk30.mo", &st) == 0;
  // GTK's own title for a file chooser, in the language the labels take.
  EXPECT_EQ(platform::Utf8ToGbk(seen.title), translated ? "选择文件" : "Select a File");
}

}  // namespace
