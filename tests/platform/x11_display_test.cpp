// The X11 backend under Xvfb: windows appear where and as the layer has them, with their
// shapes, stacking and cursors, and the server's pointer and keys reach them. Skipped when Xvfb is
// not installed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx_test_icon.h"
#include "platform/gfx/cursor_file.h"
#include "platform/gfx/device_context.h"
#include "platform/process.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/tray_icon.h"
#include "platform/ui/window.h"
#include "platform/x11/display.h"
#include "x11_test_support.h"
#include "x11_test_title.h"

// Xlib last (its macros).
#include <X11/extensions/Xfixes.h>

#include "x11_test_input.h"
#include "x11_test_tray.h"
#include "x11_test_wm.h"

using namespace platform;
using x11_test::kXvfb;
using x11_test::Screenshot;
using x11_test::Shot;
using x11_test::Xvfb;

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kBlack = 0;

// A window painted in one colour with a blue square at (10, 10); it records its input.
class Painted : public platform::Window {
 public:
  explicit Painted(ColorRef color) : color_(color) {}
  ~Painted() override { Destroy(); }
  std::vector<Point> moves, presses;
  std::vector<uint32_t> keys;

 protected:
  void OnPaint(DeviceContext& dc) override {
    dc.FillRect(ClientRect(), color_);
    dc.FillRect(Rect::FromXYWH(10, 10, 20, 20), MakeRgb(0, 0, 255));
  }
  void OnMouseMove(const MouseEvent& e) override { moves.push_back(e.point); }
  void OnLButtonDown(const MouseEvent& e) override { presses.push_back(e.point); }
  bool OnKeyDown(const KeyEvent& e) override {
    keys.push_back(e.key);
    return true;
  }

 private:
  ColorRef color_;
};

class X11DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb_.Start());
    Input::Reset();
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    windows_.clear();
    if (display_)
      display_->SyncNow();
    display_.reset();
  }

  Painted& Make(Rect rect, ColorRef color, bool topMost = false,
                platform::Window* owner = nullptr) {
    windows_.push_back(std::make_unique<Painted>(color));
    platform::Window::CreateParams p;
    p.rect = rect;
    p.topMost = topMost;
    p.owner = owner;
    p.className = "X11Test";
    EXPECT_TRUE(windows_.back()->Create(p));
    return *windows_.back();
  }

  // Lets the layer paint and the backend present until `ready` holds (or a minute passed).
  bool Until(const std::function<bool(const Shot&)>& ready) {
    for (int i = 0; i < 1200; ++i) {
      MessageQueue::Current().PumpPending();
      display_->SyncNow();
      shot_ = Screenshot(xvfb_.Name());
      if (shot_.width > 0 && ready(shot_))
        return true;
      usleep(50 * 1000);
    }
    return false;
  }

  Xvfb xvfb_;
  std::unique_ptr<x11::Display> display_;
  std::vector<std::unique_ptr<Painted>> windows_;
  Shot shot_;
};

TEST_F(X11DisplayTest, WindowAppearsWhereAndAsLargeAsTheLayerHasIt) {
  EXPECT_EQ(ScreenSize(), (Size{1280, 1024}));
  Painted& w = Make(Rect::FromXYWH(100, 50, 200, 100), MakeRgb(255, 0, 0));
  w.Show(ShowMode::kShow);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(250, 140) == kRed; }));
  // Its corners and its square, and nothing around it.
  EXPECT_EQ(shot_.At(100, 50), kRed);
  EXPECT_EQ(shot_.At(299, 149), kRed);
  EXPECT_EQ(shot_.At(115, 65), kBlue);
  EXPECT_EQ(shot_.At(99, 50), kBlack);
  EXPECT_EQ(shot_.At(100, 49), kBlack);
  EXPECT_EQ(shot_.At(300, 149), kBlack);
  EXPECT_EQ(shot_.At(299, 150), kBlack);

  // Moved and hidden as the layer says.
  w.Move(Rect::FromXYWH(400, 300, 100, 60));
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(450, 330) == kRed; }));
  EXPECT_EQ(shot_.At(250, 140), kBlack);
  EXPECT_EQ(shot_.At(500, 330), kBlack);
  w.Show(ShowMode::kHide);
  EXPECT_TRUE(Until([](const Shot& s) { return s.At(450, 330) == kBlack; }));
}

TEST_F(X11DisplayTest, MinimisedWindowLeavesTheScreenWithoutWindowManagerAndIsRestored) {
  Painted& w = Make(Rect::FromXYWH(100, 100, 200, 100), MakeRgb(255, 0, 0));
  w.Show(ShowMode::kShow);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(150, 150) == kRed; }));
  ASSERT_TRUE(w.IsActive());

  w.Show(ShowMode::kMinimize);
  EXPECT_TRUE(w.IsMinimized());
  EXPECT_TRUE(w.IsShown());
  EXPECT_FALSE(w.IsActive());
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(150, 150) == kBlack; }));
  Input::Click({150, 150});  // nothing of it is on the screen to take the press
  EXPECT_TRUE(w.presses.empty());
  w.Activate();  // activation waits for the restore
  EXPECT_FALSE(w.IsActive());

  w.Show(ShowMode::kRestore);
  EXPECT_FALSE(w.IsMinimized());
  EXPECT_TRUE(w.IsActive());
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(150, 150) == kRed; }));
  Input::Click({150, 150});
  EXPECT_EQ(w.presses.size(), 1u);

  // Minimised, hidden and shown again: an ordinary window once more.
  w.Show(ShowMode::kMinimize);
  w.Show(ShowMode::kHide);
  EXPECT_FALSE(w.IsMinimized());
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(150, 150) == kBlack; }));
  w.Show(ShowMode::kShowNoActivate);
  EXPECT_TRUE(Until([](const Shot& s) { return s.At(150, 150) == kRed; }));
}

TEST_F(X11DisplayTest, WindowsOwnedByAMinimisedWindowGoAndComeBackWithIt) {
  // A game window and its chat bar, a window of its own below it.
  Painted& game = Make(Rect::FromXYWH(100, 100, 300, 200), MakeRgb(255, 0, 0));
  Painted& bar = Make(Rect::FromXYWH(150, 320, 100, 40), MakeRgb(0, 255, 0), false, &game);
  game.Show(ShowMode::kShow);
  bar.Show(ShowMode::kShowNoActivate);
  ASSERT_TRUE(
      Until([](const Shot& s) { return s.At(200, 150) == kRed && s.At(200, 340) == kGreen; }));

  game.Show(ShowMode::kMinimize);
  ASSERT_TRUE(
      Until([](const Shot& s) { return s.At(200, 150) == kBlack && s.At(200, 340) == kBlack; }));
  EXPECT_TRUE(bar.IsShown());
  Input::Click({200, 340});  // the bar is not on the screen to take it
  EXPECT_TRUE(bar.presses.empty());
  EXPECT_FALSE(bar.IsActive());

  // Shown again (the player's own seat): the whole of it comes back and takes input.
  game.Show(ShowMode::kShow);
  ASSERT_TRUE(
      Until([](const Shot& s) { return s.At(200, 150) == kRed && s.At(200, 340) == kGreen; }));
  Input::Click({200, 340});
  EXPECT_EQ(bar.presses.size(), 1u);
  Input::Click({200, 150});
  EXPECT_EQ(game.presses.size(), 1u);
}

TEST_F(X11DisplayTest, APressReachesTheWindowTheServerShowsOnTop) {
  Painted& game = Make(Rect::FromXYWH(100, 100, 200, 200), MakeRgb(255, 0, 0));
  Painted& lobby = Make(Rect::FromXYWH(150, 150, 200, 200), MakeRgb(0, 255, 0));
  game.Show(ShowMode::kShow);
  lobby.Show(ShowMode::kShow);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(200, 200) == kGreen; }));

  // Something else (a window manager, a tool) raises the game window on the server.
  ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(other, nullptr);
  const ::Window gameX = x11_test::WarpPointer(other, 120, 120);
  ASSERT_NE(gameX, 0u);
  XRaiseWindow(other, gameX);
  XSync(other, False);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(200, 200) == kRed; }));

  // The player presses where the game window shows: the press is the game's.
  ASSERT_EQ(x11_test::WarpPointer(other, 200, 200), gameX);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = other;
  press.xbutton.window = gameX;
  press.xbutton.root = DefaultRootWindow(other);
  press.xbutton.x = 100;
  press.xbutton.y = 100;
  press.xbutton.x_root = 200;
  press.xbutton.y_root = 200;
  press.xbutton.button = Button1;
  press.xbutton.same_screen = True;
  XSendEvent(other, gameX, True, ButtonPressMask, &press);
  XSync(other, False);
  XCloseDisplay(other);
  for (int i = 0; i < 3000 && game.presses.empty() && lobby.presses.empty(); ++i) {
    display_->SyncNow();
    MessageQueue::Current().PumpPending();
    usleep(20 * 1000);
  }
  EXPECT_EQ(game.presses, std::vector<Point>{(Point{100, 100})});
  EXPECT_TRUE(lobby.presses.empty());
  EXPECT_EQ(WindowFromPoint({200, 200}), &game);
}

TEST_F(X11DisplayTest, WindowManagerIconifiesAMinimisedWindowAndItsTaskBarRestoresIt) {
  x11_test::MiniWindowManager wm;
  ASSERT_TRUE(wm.Start(xvfb_.Name()));
  auto until = [&](const std::function<bool(const Shot&)>& ready) {
    return Until([&](const Shot& s) {
      wm.Pump();
      return ready(s);
    });
  };
  Painted& w = Make(Rect::FromXYWH(300, 200, 160, 90), MakeRgb(255, 0, 0));
  w.Show(ShowMode::kShow);
  ASSERT_TRUE(until([](const Shot& s) { return s.At(350, 250) == kRed; }));

  // The layer asks, the window manager iconifies.
  w.Show(ShowMode::kMinimize);
  ASSERT_TRUE(
      until([&](const Shot& s) { return wm.Iconified() != 0 && s.At(350, 250) == kBlack; }));
  const ::Window xwin = wm.Iconified();
  EXPECT_EQ(wm.StateOf(xwin), x11_test::kIconicState);

  // The task bar restores it: the layer follows.
  wm.RestoreFromTaskBar(xwin);
  ASSERT_TRUE(until([&](const Shot& s) { return !w.IsMinimized() && s.At(350, 250) == kRed; }));
  EXPECT_TRUE(w.IsShown());

  // The window manager's own minimise reaches the layer, and a call restores the window.
  wm.Iconify(xwin);
  ASSERT_TRUE(until([&](const Shot& s) { return w.IsMinimized() && s.At(350, 250) == kBlack; }));
  w.Show(ShowMode::kRestore);
  EXPECT_TRUE(until([&](const Shot& s) { return s.At(350, 250) == kRed; }));
  EXPECT_EQ(wm.StateOf(xwin), x11_test::kNormalState);
}

// The request for attention is the window's urgency hint until the window is activated.
TEST_F(X11DisplayTest, AttentionIsTheUrgencyHintUntilTheWindowIsActivated) {
  Painted& back = Make(Rect::FromXYWH(100, 100, 200, 100), MakeRgb(255, 0, 0));
  Painted& front = Make(Rect::FromXYWH(500, 100, 200, 100), MakeRgb(255, 0, 0));
  back.Show(ShowMode::kShow);
  front.Show(ShowMode::kShow);
  ASSERT_TRUE(
      Until([](const Shot& s) { return s.At(150, 150) == kRed && s.At(550, 150) == kRed; }));
  ASSERT_TRUE(front.IsActive());
  ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(other, nullptr);
  // The X window at a point of the screen, and whether it carries the hint.
  auto urgentAt = [&](int x, int y) {
    ::Window root = DefaultRootWindow(other), child = 0;
    int wx = 0, wy = 0;
    XTranslateCoordinates(other, root, root, x, y, &wx, &wy, &child);
    // WM_HINTS read as it stands: its first word holds the flags, bit 8 the urgency.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom wmHints = XInternAtom(other, "WM_HINTS", False);
    bool urgent = false;
    if (child &&
        XGetWindowProperty(other, child, wmHints, 0, 9, False, wmHints, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count > 0)
      urgent = (reinterpret_cast<long*>(data)[0] & (1L << 8)) != 0;
    if (data)
      XFree(data);
    return urgent;
  };
  auto until = [&](const std::function<bool()>& ready) {
    return Until([&](const Shot&) { return ready(); });
  };
  back.RequestAttention();
  EXPECT_TRUE(until([&] { return urgentAt(150, 150); }));
  EXPECT_FALSE(urgentAt(550, 150));
  back.Activate();
  EXPECT_TRUE(until([&] { return !urgentAt(150, 150); }));
  XCloseDisplay(other);
}

// A hidden window that records the messages it is sent.
class Recorder : public platform::Window {
 public:
  ~Recorder() override { Destroy(); }
  std::vector<std::pair<WParam, LParam>> heard;

 protected:
  LResult OnMessage(uint32_t id, WParam w, LParam l) override {
    if (id == 0x1401)
      heard.push_back({w, l});
    return 0;
  }
};

Surface RedIcon() {
  Surface s(16, 16);
  s.Fill(0xFFFF0000u);
  return s;
}

TEST_F(X11DisplayTest, TrayIconDocksInTheTrayAndTellsItsWindowOfClicks) {
  x11_test::MiniTray tray;
  ASSERT_TRUE(tray.Start(xvfb_.Name()));
  Recorder owner;
  ASSERT_TRUE(owner.Create({}));
  TrayIcon icon;
  ASSERT_TRUE(icon.Add(owner.Handle(), 128, 0x1401, RedIcon(), "自动更新"));
  EXPECT_FALSE(icon.Add(owner.Handle(), 128, 0x1401, RedIcon(), "自动更新"));
  const int x = x11_test::MiniTray::kLeft + 4 + 12, y = x11_test::MiniTray::kTop + 3 + 12;
  ASSERT_TRUE(Until([&](const Shot& s) {
    tray.Pump();
    return tray.Icons().size() == 1 && icon.IsDocked() && s.At(x, y) == kRed;
  }));
  EXPECT_EQ(icon.ScreenRect(),
            Rect::FromXYWH(x11_test::MiniTray::kLeft + 4, x11_test::MiniTray::kTop + 3, 24, 24));

  // A right click, then a double click of the left button.
  const ::Window docked = tray.Icons().front();
  tray.Click(docked, Button3, 1000);
  tray.Click(docked, Button1, 5000);
  tray.Click(docked, Button1, 5100);
  ASSERT_TRUE(Until([&](const Shot&) { return owner.heard.size() >= 6; }));
  const std::vector<std::pair<WParam, LParam>> expected = {
      {128, kTrayRButtonDown}, {128, kTrayRButtonUp},     {128, kTrayLButtonDown},
      {128, kTrayLButtonUp},   {128, kTrayLButtonDblClk}, {128, kTrayLButtonUp}};
  EXPECT_EQ(owner.heard, expected);

  // Removed, it leaves the tray.
  icon.Remove();
  EXPECT_TRUE(Until([&](const Shot& s) { return s.At(x, y) == 0x404040u; }));
}

// The icon's window outlives the icon until the next sync: a click that reaches it in that
// time finds no icon to tell (and touches none).
TEST_F(X11DisplayTest, ClickOnTheWindowOfAnIconThatIsGoneReachesNoOne) {
  x11_test::MiniTray tray;
  ASSERT_TRUE(tray.Start(xvfb_.Name()));
  Recorder owner;
  ASSERT_TRUE(owner.Create({}));
  auto icon = std::make_unique<TrayIcon>();
  ASSERT_TRUE(icon->Add(owner.Handle(), 128, 0x1401, RedIcon(), "自动更新"));
  const int x = x11_test::MiniTray::kLeft + 4 + 12, y = x11_test::MiniTray::kTop + 3 + 12;
  ASSERT_TRUE(Until([&](const Shot& s) {
    tray.Pump();
    return tray.Icons().size() == 1 && icon->IsDocked() && s.At(x, y) == kRed;
  }));
  const ::Window docked = tray.Icons().front();
  icon.reset();
  tray.Click(docked, Button1, 1000);
  tray.Click(docked, Button3, 2000);
  display_->SyncNow();
  MessageQueue::Current().PumpPending();
  EXPECT_TRUE(owner.heard.empty());
  // The window goes with the sync that follows, which undocks it.
  EXPECT_TRUE(Until([&](const Shot& s) { return s.At(x, y) == 0x404040u; }));
}

TEST_F(X11DisplayTest, TrayIconWithoutTrayWaitsUndockedUntilATrayStarts) {
  Recorder owner;
  ASSERT_TRUE(owner.Create({}));
  TrayIcon icon;
  ASSERT_TRUE(icon.Add(owner.Handle(), 128, 0x1401, RedIcon(), "自动更新"));
  for (int i = 0; i < 5; ++i) {
    MessageQueue::Current().PumpPending();
    display_->SyncNow();
  }
  EXPECT_FALSE(icon.IsDocked());
  const Rect area = WorkArea();
  EXPECT_EQ(icon.ScreenRect(), Rect::FromXYWH(area.right - 24, area.bottom - 24, 24, 24));

  x11_test::MiniTray tray;
  ASSERT_TRUE(tray.Start(xvfb_.Name()));
  const int x = x11_test::MiniTray::kLeft + 16, y = x11_test::MiniTray::kTop + 15;
  EXPECT_TRUE(Until([&](const Shot& s) {
    tray.Pump();
    return icon.IsDocked() && s.At(x, y) == kRed;
  }));
}

TEST_F(X11DisplayTest, WindowRegionShapesTheWindow) {
  Painted& w = Make(Rect::FromXYWH(200, 200, 120, 80), MakeRgb(255, 0, 0));
  w.SetRegion(Region::FromRoundRect(w.ClientRect(), 40, 40));
  w.Show(ShowMode::kShow);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(260, 240) == kRed; }));
  EXPECT_EQ(shot_.At(200, 200), kBlack);  // the rounded corners are not the window's
  EXPECT_EQ(shot_.At(319, 279), kBlack);
  EXPECT_EQ(shot_.At(260, 200), kRed);  // the straight edge is
}

// A window that paints premultiplied pixels of its own: clear, a half-transparent band and an
// opaque red square.
class PerPixel : public platform::Window {
 public:
  ~PerPixel() override { Destroy(); }

 protected:
  void OnPaint(DeviceContext& dc) override {
    dc.FillArgb(ClientRect(), 0);
    dc.FillArgb(Rect{10, 10, 90, 20}, Argb(128, 128, 0, 0));
    dc.FillArgb(Rect{20, 20, 80, 80}, Argb(255, 255, 0, 0));
  }
};

TEST_F(X11DisplayTest, PerPixelAlphaWindowIsCutToItsPixelsAndComposedOnBlack) {
  Painted& below = Make(Rect::FromXYWH(500, 500, 100, 100), MakeRgb(0, 255, 0));
  below.Show(ShowMode::kShow);
  PerPixel layered;
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(500, 500, 100, 100);
  p.topMost = true;
  ASSERT_TRUE(layered.Create(p));
  layered.SetLayered(LayeredMode::kPerPixelAlpha);
  layered.Show(ShowMode::kShowNoActivate);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(550, 550) == kRed; }));
  EXPECT_EQ(shot_.At(502, 502), kGreen);     // transparent: the window below shows
  EXPECT_EQ(shot_.At(550, 515), 0x800000u);  // half alpha: its colour over black
  EXPECT_EQ(shot_.At(550, 595), kGreen);
}

TEST_F(X11DisplayTest, TopMostStaysAboveAndZOrderFollowsTheLayer) {
  Painted& top = Make(Rect::FromXYWH(100, 100, 200, 200), MakeRgb(0, 255, 0), true);
  Painted& a = Make(Rect::FromXYWH(150, 150, 200, 200), MakeRgb(255, 0, 0));
  top.Show(ShowMode::kShowNoActivate);
  a.Show(ShowMode::kShow);
  a.Activate();
  // The overlap shows the top-most window although the other one was activated last.
  ASSERT_TRUE(
      Until([](const Shot& s) { return s.At(200, 200) == kGreen && s.At(320, 320) == kRed; }));
  Painted& b = Make(Rect::FromXYWH(250, 250, 100, 100), MakeRgb(0, 0, 255));
  b.Show(ShowMode::kShow);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(320, 320) == kBlue; }));
  a.BringToTop();
  EXPECT_TRUE(
      Until([](const Shot& s) { return s.At(320, 320) == kRed && s.At(200, 200) == kGreen; }));
}

// A picture with every channel value in it, drawn as it is or inverted, plus a text line.
class Gradient : public platform::Window {
 public:
  ~Gradient() override { Destroy(); }
  bool inverted = false;

 protected:
  void OnPaint(DeviceContext& dc) override {
    Surface picture(ClientRect().Width(), ClientRect().Height());
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const uint32_t rgb = ((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF);
        picture.SetPixel(x, y, 0xFF000000u | (inverted ? ~rgb & 0xFFFFFF : rgb));
      }
    dc.DrawSurface(picture, picture.Bounds(), Point{0, 0});
    dc.DrawText("Shared 共享 memory", platform::Font::Create("宋体", 16), Rect{10, 10, 290, 40}, 0,
                MakeRgb(255, 255, 255));
  }
};

// The window's pixels as the screen shows them: composed on black, alpha dropped.
std::vector<uint32_t> ScreenWords(const Shot& shot, const Rect& area) {
  std::vector<uint32_t> words;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      words.push_back(shot.At(x, y));
  return words;
}

// Whether the screen shows the window at `where` as its surface holds it.
std::function<bool(const Shot&)> ShowsItsSurface(const platform::Window& w, const Rect& where) {
  return [&w, where](const Shot& s) {
    std::vector<uint32_t> expected;
    for (int y = 0; y < where.Height(); ++y)
      for (int x = 0; x < where.Width(); ++x)
        expected.push_back(w.GetSurface().PixelAt(x, y) & 0xFFFFFF);
    return ScreenWords(s, where) == expected;
  };
}

TEST_F(X11DisplayTest, SharedMemoryAndTheConnectionPresentTheSamePixels) {
  // Both larger than what goes over the connection even with shared memory.
  const Rect where = Rect::FromXYWH(50, 40, 420, 320);
  const Rect damaged{60, 40, 360, 280};  // in the window
  std::vector<uint32_t> seen[2];
  // The server ends with its last client: this one keeps it while the backends take turns.
  ::Display* keepAlive = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(keepAlive, nullptr);
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared memory" : "connection");
    display_.reset();  // one display at a time: the one let go takes its hooks with it
    display_ = x11::Display::Connect(xvfb_.Name(), shared);
    ASSERT_NE(display_, nullptr);
    EXPECT_EQ(display_->PresentsThroughSharedMemory(), shared);
    Gradient w;
    platform::Window::CreateParams p;
    p.rect = where;
    ASSERT_TRUE(w.Create(p));
    w.Show(ShowMode::kShow);
    auto shows = ShowsItsSurface(w, where);
    ASSERT_TRUE(Until(shows));
    EXPECT_EQ(display_->PresentsThroughSharedMemory(), shared);
    // Part of the window painted again: only that part is presented, and it shows.
    w.inverted = true;
    w.Invalidate(damaged, false);
    MessageQueue::Current().PumpPending();
    EXPECT_EQ(w.GetSurface().PixelAt(150, 100) & 0xFFFFFF,
              ~((150 * 7 & 0xFF) << 16 | (100 * 5 & 0xFF) << 8 | (150 ^ 100)) & 0xFFFFFF);
    ASSERT_TRUE(Until(shows));
    seen[shared ? 0 : 1] = ScreenWords(shot_, where);
    w.Destroy();
    display_->SyncNow();
    display_.reset();
  }
  EXPECT_EQ(seen[0], seen[1]);
  XCloseDisplay(keepAlive);
}

// How many shared memory segments this process has attached (the windows' shared images).
int AttachedSegments() {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);)
    count += line.find("/SYSV") != std::string::npos;
  return count;
}

TEST_F(X11DisplayTest, AHiddenWindowLetsItsSharedImageGoAndShowsTheSamePixelsAgain) {
  ASSERT_TRUE(display_->PresentsThroughSharedMemory());
  const Rect where = Rect::FromXYWH(30, 20, 420, 320);  // presented through the shared image
  const int before = AttachedSegments();
  Gradient w;
  platform::Window::CreateParams p;
  p.rect = where;
  ASSERT_TRUE(w.Create(p));
  // A pixel of the gradient below the text, as the screen shows it.
  const uint32_t expected = (150 * 7 & 0xFF) << 16 | (100 * 5 & 0xFF) << 8 | (150 ^ 100);
  auto gradientShows = [&](const Shot& s) {
    return s.At(where.left + 150, where.top + 100) == expected;
  };
  w.Show(ShowMode::kShow);
  std::vector<uint32_t> first;
  ASSERT_TRUE(Until([&](const Shot& s) {
    first = ScreenWords(s, where);
    return gradientShows(s) && AttachedSegments() == before + 1;
  }));

  w.Show(ShowMode::kHide);
  ASSERT_TRUE(
      Until([&](const Shot& s) { return !gradientShows(s) && AttachedSegments() == before; }));
  EXPECT_TRUE(w.GetSurface().IsEmpty());

  w.Show(ShowMode::kShow);
  ASSERT_TRUE(Until([&](const Shot& s) { return ScreenWords(s, where) == first; }));
  EXPECT_EQ(AttachedSegments(), before + 1);
}

// Whether `address` lies in a shared memory segment this process has attached.
bool InAttachedSegment(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/SYSV") == std::string::npos)
      continue;
    const uintptr_t from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
    const uintptr_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
    if (at >= from && at < to)
      return true;
  }
  return false;
}

TEST_F(X11DisplayTest, AWindowPaintsIntoItsSharedImageSoItsPictureExistsOnce) {
  ::Display* keepAlive = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(keepAlive, nullptr);
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared memory" : "connection");
    display_.reset();
    display_ = x11::Display::Connect(xvfb_.Name(), shared);
    ASSERT_NE(display_, nullptr);
    const int before = AttachedSegments();
    Rect where = Rect::FromXYWH(40, 30, 420, 320);
    Gradient w;
    platform::Window::CreateParams p;
    p.rect = where;
    ASSERT_TRUE(w.Create(p));
    w.Show(ShowMode::kShow);
    auto shows = ShowsItsSurface(w, where);
    ASSERT_TRUE(Until(shows));
    // Shared: the surface the window paints into is the image the server reads, and no
    // other copy of it is kept; over the connection the surface is the window's own.
    EXPECT_EQ(InAttachedSegment(w.GetSurface().Pixels()), shared);
    EXPECT_EQ(w.GetSurface().Memory() != nullptr, shared);
    EXPECT_EQ(AttachedSegments(), before + (shared ? 1 : 0));

    // Painted again and again, with no look at the screen in between: each paint waits for
    // the server's read of the one before, and the last one shows whole.
    for (int i = 0; i < 5; ++i) {
      w.inverted = !w.inverted;
      w.InvalidateAll(false);
      MessageQueue::Current().PumpPending();
      display_->SyncNow();
    }
    ASSERT_TRUE(Until(shows));
    // A small change goes over the connection from the same pixels.
    w.inverted = !w.inverted;
    w.Invalidate(Rect{100, 100, 140, 120}, false);
    ASSERT_TRUE(Until(shows));

    // A larger window: its surface moves into a new image; the old one is let go.
    where = Rect::FromXYWH(40, 30, 500, 360);
    w.Move(where);
    ASSERT_TRUE(Until(shows));
    EXPECT_EQ(InAttachedSegment(w.GetSurface().Pixels()), shared);
    EXPECT_EQ(AttachedSegments(), before + (shared ? 1 : 0));

    w.Destroy();
    display_->SyncNow();
    EXPECT_EQ(AttachedSegments(), before);
  }
  display_.reset();
  display_ = x11::Display::Connect(xvfb_.Name());
  XCloseDisplay(keepAlive);
}

// A window that takes the next of its colours on every tick of a 20 ms timer and ends the
// loop after the last one.
class Ticking : public platform::Window {
 public:
  explicit Ticking(std::vector<ColorRef> colors) : colors_(std::move(colors)) {}
  ~Ticking() override { Destroy(); }
  size_t shown = 0;

 protected:
  void OnPaint(DeviceContext& dc) override { dc.FillRect(ClientRect(), colors_[shown]); }
  void OnTimer(uint32_t) override {
    if (++shown + 1 == colors_.size()) {
      KillTimer(1);
      MessageQueue::Current().PostQuit(0);
    }
    InvalidateAll(false);
  }

 private:
  std::vector<ColorRef> colors_;
};

TEST_F(X11DisplayTest, AWindowUpdatedByATimerWakesTheProgramOnlyForTheTimer) {
  // The server's answers to the updates are read by the user-interface thread itself: the
  // watcher leaves it asleep between the ticks, on both ways of presenting.
  ::Display* keepAlive = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(keepAlive, nullptr);
  // A large window through the shared image (each update waits for the server to have read
  // the last), a small one over the connection although the image is there, and a large one
  // over the connection.
  struct Case {
    const char* what;
    bool shared;
    Size size;
  } cases[] = {{"shared memory", true, {420, 200}},
               {"small change", true, {120, 80}},
               {"connection", false, {420, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display_.reset();  // one display at a time: the one let go takes its hooks with it
    display_ = x11::Display::Connect(xvfb_.Name(), c.shared);
    ASSERT_NE(display_, nullptr);
    std::vector<ColorRef> colors;
    for (int i = 0; i < 30; ++i)
      colors.push_back(i % 2 ? MakeRgb(255, 0, 0) : MakeRgb(0, 0, 255));
    colors.back() = MakeRgb(0, 255, 0);
    Ticking w(colors);
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(300, 300, c.size.width, c.size.height);
    ASSERT_TRUE(w.Create(p));
    w.Show(ShowMode::kShow);
    ASSERT_TRUE(Until([](const Shot& s) { return s.At(350, 340) == kBlue; }));
    const uint64_t before = display_->WakeCount();
    w.SetTimer(1, 20);
    MessageQueue::Current().Run();
    MessageQueue::Current().ClearQuit();
    EXPECT_EQ(w.shown + 1, colors.size());
    // One wake at most for what the server may still have had to say about the mapping.
    EXPECT_LE(display_->WakeCount() - before, 1u);
    EXPECT_TRUE(Until([](const Shot& s) { return s.At(350, 340) == kGreen; }));
    w.Destroy();
    display_->SyncNow();
    display_.reset();
  }
  XCloseDisplay(keepAlive);
}

TEST_F(X11DisplayTest, PointerAndKeysReachTheWindow) {
  Painted& w = Make(Rect::FromXYWH(100, 100, 200, 100), MakeRgb(255, 0, 0));
  w.Show(ShowMode::kShow);
  w.Activate();
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(200, 150) == kRed; }));

  // Another client moves the pointer over the window and sends it a press and a key.
  ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(other, nullptr);
  ::Window root = DefaultRootWindow(other);
  ::Window child = x11_test::WarpPointer(other, 150, 130);
  ASSERT_NE(child, 0u);
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = other;
  press.xbutton.window = child;
  press.xbutton.root = root;
  press.xbutton.x = 50;
  press.xbutton.y = 30;
  press.xbutton.x_root = 150;
  press.xbutton.y_root = 130;
  press.xbutton.button = Button1;
  press.xbutton.same_screen = True;
  XSendEvent(other, child, True, ButtonPressMask, &press);
  x11_test::SendKeyPress(other, child, XK_a);
  XCloseDisplay(other);

  for (int i = 0; i < 3000 && (w.moves.empty() || w.presses.empty() || w.keys.empty()); ++i) {
    display_->SyncNow();
    MessageQueue::Current().PumpPending();
    usleep(20 * 1000);
  }
  ASSERT_FALSE(w.moves.empty());
  EXPECT_EQ(w.moves.back(), (Point{50, 30}));
  EXPECT_EQ(w.presses, std::vector<Point>{(Point{50, 30})});
  EXPECT_EQ(w.keys, std::vector<uint32_t>{'A'});
}

// The cursor the server shows, as XFIXES reports it.
struct ShownCursor {
  int width = 0, height = 0;
  Point hotSpot;
  std::vector<uint32_t> pixels;  // premultiplied ARGB
  friend bool operator==(const ShownCursor&, const ShownCursor&) = default;
};

void PrintTo(const ShownCursor& c, std::ostream* os) {
  *os << c.width << " x " << c.height << ", hot spot (" << c.hotSpot.x << ", " << c.hotSpot.y << ")"
      << (c.pixels.empty() ? "" : ", first pixel 0x") << std::hex
      << (c.pixels.empty() ? 0u : c.pixels[0]) << std::dec;
}

ShownCursor ReadShownCursor(::Display* other) {
  ShownCursor shown;
  XFixesCursorImage* image = XFixesGetCursorImage(other);
  if (!image)
    return shown;
  shown.width = image->width;
  shown.height = image->height;
  shown.hotSpot = {image->xhot, image->yhot};
  for (size_t i = 0; i < size_t(image->width) * image->height; ++i)
    shown.pixels.push_back(uint32_t(image->pixels[i]));
  XFree(image);
  return shown;
}

TEST_F(X11DisplayTest, CursorFilesShowAsThemselvesAndUnreadableOnesAsTheArrow) {
  // A 5 x 7 cursor with the hot spot at (3, 5), in colours and alphas no standard cursor has.
  char tmpl[] = "/tmp/x11_cursor_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  gfx_test::IconBitmap picture{5, 7, 32};
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x)
      picture.pixels.push_back(
          {uint8_t(x * 50), uint8_t(y * 30), 200, uint8_t((x + y) % 2 ? 255 : 102)});
  gfx_test::WriteFile(
      dir + "/pointer.cur",
      gfx_test::EncodeIconFile(2, {{5, 7, gfx_test::EncodeIconBitmap(picture), 3, 5}}));
  CursorPicture file;
  ASSERT_TRUE(ReadCursorFile(dir + "/pointer.cur", &file));
  ShownCursor expected{5, 7, {3, 5}, {}};
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x)
      expected.pixels.push_back(file.pixels.PixelAt(x, y));

  Painted& fromFile = Make(Rect::FromXYWH(100, 100, 100, 100), MakeRgb(255, 0, 0));
  Painted& unreadable = Make(Rect::FromXYWH(300, 100, 100, 100), MakeRgb(0, 255, 0));
  Painted& hand = Make(Rect::FromXYWH(500, 100, 100, 100), MakeRgb(0, 0, 255));
  Painted& arrow = Make(Rect::FromXYWH(700, 100, 100, 100), MakeRgb(255, 0, 0));
  fromFile.SetDefaultCursor(platform::Cursor::FromFile(dir + "/pointer.cur"));
  unreadable.SetDefaultCursor(platform::Cursor::FromFile(dir + "/missing.cur"));
  hand.SetDefaultCursor(platform::Cursor::Standard(StandardCursor::kHand));
  arrow.SetDefaultCursor(platform::Cursor::Standard(StandardCursor::kArrow));
  for (Painted* w : {&fromFile, &unreadable, &hand, &arrow})
    w->Show(ShowMode::kShowNoActivate);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(750, 150) == kRed; }));

  ::Display* other = XOpenDisplay(xvfb_.Name().c_str());
  ASSERT_NE(other, nullptr);
  int eventBase = 0, errorBase = 0;
  ASSERT_TRUE(XFixesQueryExtension(other, &eventBase, &errorBase));
  // Moves the pointer to (x, 150) and waits until the cursor shown there satisfies `ready`.
  auto shownAt = [&](int x, const std::function<bool(const ShownCursor&)>& ready) {
    x11_test::WarpPointer(other, x, 150);
    ShownCursor shown;
    for (int i = 0; i < 3000; ++i) {
      display_->SyncNow();
      MessageQueue::Current().PumpPending();
      shown = ReadShownCursor(other);
      if (ready(shown))
        break;
      usleep(20 * 1000);
    }
    return shown;
  };
  EXPECT_EQ(shownAt(150, [&](const ShownCursor& c) { return c == expected; }), expected);
  const ShownCursor fallback = shownAt(350, [&](const ShownCursor& c) { return !(c == expected); });
  const ShownCursor handShown =
      shownAt(550, [&](const ShownCursor& c) { return !(c == fallback); });
  const ShownCursor arrowShown =
      shownAt(750, [&](const ShownCursor& c) { return !(c == handShown); });
  EXPECT_FALSE(fallback == expected);
  EXPECT_FALSE(handShown == fallback);
  EXPECT_EQ(fallback, arrowShown);
  XCloseDisplay(other);
  std::filesystem::remove_all(dir);
}

std::string Utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

TEST_F(X11DisplayTest, TaskBarsReadTheTitleOrTheOwnersAndItsChanges) {
  auto make = [&](const char* className, const std::string& title, platform::Window* owner) {
    windows_.push_back(std::make_unique<Painted>(MakeRgb(255, 0, 0)));
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(100 + 120 * int(windows_.size()), 100, 100, 100);
    p.className = className;
    p.title = title;
    p.owner = owner;
    EXPECT_TRUE(windows_.back()->Create(p));
    windows_.back()->Show(ShowMode::kShowNoActivate);
    return windows_.back().get();
  };
  Painted* main = make("TitledMain", "游戏中心", nullptr);
  make("UntitledDialog", "", main);
  make("OwnTitle", "设置 dialog", main);
  make("Lone", "", nullptr);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(150 + 120 * 4, 150) == kRed; }));

  using x11_test::ReadTitle;
  using x11_test::ShownTitle;
  const struct {
    const char* className;
    std::string title;
  } expected[] = {{"TitledMain", Utf8(u8"游戏中心")},
                  {"UntitledDialog", Utf8(u8"游戏中心")},
                  {"OwnTitle", Utf8(u8"设置 dialog")},
                  {"Lone", ""}};
  for (const auto& e : expected) {
    const ShownTitle shown = ReadTitle(xvfb_.Name(), e.className);
    EXPECT_EQ(shown.wmName, e.title) << e.className;
    EXPECT_EQ(shown.netWmName, e.title) << e.className;
  }

  // A new title reaches the server, the owned window's with it.
  main->SetTitle("大厅 2");
  ShownTitle dialogTitle;
  for (int i = 0; i < 1200 && dialogTitle.netWmName != Utf8(u8"大厅 2"); ++i) {
    MessageQueue::Current().PumpPending();
    display_->SyncNow();
    dialogTitle = ReadTitle(xvfb_.Name(), "UntitledDialog");
    usleep(20 * 1000);
  }
  EXPECT_EQ(dialogTitle.wmName, Utf8(u8"大厅 2"));
  EXPECT_EQ(dialogTitle.netWmName, Utf8(u8"大厅 2"));
  EXPECT_EQ(ReadTitle(xvfb_.Name(), "TitledMain").wmName, Utf8(u8"大厅 2"));
  EXPECT_EQ(ReadTitle(xvfb_.Name(), "OwnTitle").netWmName, Utf8(u8"设置 dialog"));
}

// The icon a task bar shows: the window's own picture, else its owner's, as _NET_WM_ICON
// (straight alpha) and as WM_HINTS' pixmap and mask; a new picture replaces it and an empty
// one takes it away.
TEST_F(X11DisplayTest, TaskBarsReadTheIconOrTheOwnersAndItsChanges) {
  auto make = [&](const char* className, platform::Window* owner) {
    windows_.push_back(std::make_unique<Painted>(MakeRgb(255, 0, 0)));
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(100 + 120 * int(windows_.size()), 100, 100, 100);
    p.className = className;
    p.owner = owner;
    EXPECT_TRUE(windows_.back()->Create(p));
    windows_.back()->Show(ShowMode::kShowNoActivate);
    return windows_.back().get();
  };
  // Premultiplied, as the layer's surfaces are: opaque red, green at half alpha, clear,
  // dark blue at a quarter, white, black.
  Surface picture(3, 2);
  const uint32_t premultiplied[] = {0xFFFF0000u, 0x80008000u, 0u,
                                    0x40000020u, 0xFFFFFFFFu, 0xFF000000u};
  std::copy(std::begin(premultiplied), std::end(premultiplied), picture.Pixels());
  const std::vector<uint64_t> expected = {3,  2,           0xFFFF0000u, 0x8000FF00u,
                                          0u, 0x40000080u, 0xFFFFFFFFu, 0xFF000000u};
  Painted* main = make("IconMain", nullptr);
  main->SetIcon(picture);
  make("IconDialog", main);
  Surface own(1, 1);
  own.Fill(0xFF0000FFu);
  make("IconOwn", main)->SetIcon(own);
  make("IconLess", nullptr);
  ASSERT_TRUE(Until([](const Shot& s) { return s.At(150 + 120 * 4, 150) == kRed; }));

  using x11_test::ReadIcon;
  using x11_test::ShownIcon;
  // Waits (a minute at most) until the window's icon on the server is `words`.
  auto iconBecomes = [&](const char* className, const std::vector<uint64_t>& words) {
    ShownIcon shown;
    for (int i = 0; i < 1200; ++i) {
      MessageQueue::Current().PumpPending();
      display_->SyncNow();
      shown = ReadIcon(xvfb_.Name(), className);
      if (shown.found && shown.netWmIcon == words)
        return shown;
      usleep(50 * 1000);
    }
    ADD_FAILURE() << className << " shows an icon of " << shown.netWmIcon.size() << " words";
    return shown;
  };
  // The WM_HINTS pixmap holds the picture composed on black (the premultiplied colours, in
  // the screen's 24-bit pixels); its mask the pixels at least half opaque.
  const std::vector<uint32_t> onBlack = {0xFF0000u, 0x008000u, 0u, 0x000020u, 0xFFFFFFu, 0u};
  const std::vector<uint32_t> halfOpaque = {1, 1, 0, 0, 1, 1};
  const struct {
    const char* className;
    std::vector<uint64_t> words;
    int side;  // of the WM_HINTS pixmap and mask, 0 for none
    std::vector<uint32_t> pixels, mask;
  } cases[] = {{"IconMain", expected, 3, onBlack, halfOpaque},
               {"IconDialog", expected, 3, onBlack, halfOpaque},
               {"IconOwn", {1, 1, 0xFF0000FFu}, 1, {0x0000FFu}, {1}},
               {"IconLess", {}, 0, {}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    const ShownIcon shown = iconBecomes(c.className, c.words);
    EXPECT_EQ(shown.pixmapWidth, c.side);
    EXPECT_EQ(shown.maskWidth, c.side);
    EXPECT_EQ(shown.pixmapHeight, c.side == 3 ? 2 : c.side);
    EXPECT_EQ(shown.maskHeight, c.side == 3 ? 2 : c.side);
    std::vector<uint32_t> colours;
    for (uint32_t pixel : shown.pixmapPixels)
      colours.push_back(pixel & 0xFFFFFFu);
    EXPECT_EQ(colours, c.pixels);
    EXPECT_EQ(shown.maskBits, c.mask);
  }

  // A new picture reaches the server, the owned window's with it; an empty one takes it away.
  Surface green(2, 2);
  green.Fill(0xFF00FF00u);
  main->SetIcon(green);
  iconBecomes("IconDialog", {2, 2, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u});
  EXPECT_EQ(ReadIcon(xvfb_.Name(), "IconMain").netWmIcon.size(), 6u);
  main->SetIcon(Surface());
  const ShownIcon gone = iconBecomes("IconDialog", {});
  EXPECT_EQ(gone.pixmapWidth, 0);
  EXPECT_EQ(gone.maskWidth, 0);
  EXPECT_TRUE(ReadIcon(xvfb_.Name(), "IconMain").netWmIcon.empty());
  EXPECT_EQ(ReadIcon(xvfb_.Name(), "IconOwn").netWmIcon.size(), 3u);
}

}  // namespace
