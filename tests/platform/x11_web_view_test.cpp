// The real browser under Xvfb: a web view embedded in a window of the layer shows a page of
// the test centre, whose window.external calls reach the parent as 11043 (GBK text) and
// 11044 ("A"), whose page never sees the right button, and which reloads on a resize.
// Skipped when Xvfb or the browser program is missing.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/web/helper_program.h"
#include "platform/web/html_view.h"
#include "platform/x11/display.h"
#include "tests/support/python_peer.h"
#include "web_view_test_support.h"
#include "x11_test_support.h"

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace platform;
using namespace platform::web;

namespace {

using web_test::Parent;

// The browser programs this test process started (other tests may run theirs meanwhile).
std::vector<pid_t> OurBrowsers() {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line))
      continue;
    // "pid (comm) state ppid ..."
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
      continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && line.substr(open + 1, close - open - 1) == "webview-helper")
      found.push_back(pid_t(std::stoi(line.substr(0, open))));
  }
  return found;
}

pid_t OurBrowser() {
  const std::vector<pid_t> found = OurBrowsers();
  return found.empty() ? 0 : found[0];
}

class X11WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    // The browser program the programs start, beside them in the program folder.
    SetHelperProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
    if (access(HelperProgram().c_str(), X_OK) != 0)
      GTEST_SKIP() << "the browser program is not built";
    ASSERT_TRUE(xvfb_.Start());
    ASSERT_TRUE(centre_.Start("tests/peers/gamecentre/webcentre.py", {}, true));
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    input_ = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_NE(input_, nullptr);
  }
  void TearDown() override {
    view_.reset();
    parent_.reset();
    SetHelperProgramFolder({});
    if (display_)
      display_->SyncNow();
    display_.reset();
    if (input_)
      XCloseDisplay(input_);
  }

  // Runs the layer and the backend until `done` holds; a minute is only reached on failure.
  bool Until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      MessageQueue::Current().PumpPending();
      display_->SyncNow();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Whether the screen shows the view's failure: its text, dark grey on white, across the
  // middle of the view (whose screen rectangle is (150, 150)-(650, 450)).
  bool FailureShown() {
    const x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    if (shot.At(160, 160) != 0xFFFFFF)
      return false;
    for (int y = 270; y < 330; ++y)
      for (int x = 150; x < 650; ++x)
        if ((shot.At(x, y) & 0xFF) < 0x99 && ((shot.At(x, y) >> 8) & 0xFF) < 0x99)
          return true;
    return false;
  }

  // A shown window at (100, 100), 600 x 400, whose bridged view over (50, 50)-(550, 350)
  // opens the centre's bridge page.
  void OpenBridgePage() {
    parent_ = std::make_unique<Parent>();
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(100, 100, 600, 400);
    p.visible = true;
    ASSERT_TRUE(parent_->Create(p));
    view_ = std::make_unique<HtmlViewCallBack>();
    ASSERT_TRUE(view_->Create(parent_.get(), Rect{50, 50, 550, 350}, 1001, true));
    ASSERT_TRUE(
        view_->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/bridge"));
  }

  void Click(Point at, unsigned int button) {
    XTestFakeMotionEvent(input_, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(input_, button, True, CurrentTime);
    XTestFakeButtonEvent(input_, button, False, CurrentTime);
    XFlush(input_);
  }

  x11_test::Xvfb xvfb_;
  testsupport::PythonPeer centre_;
  std::unique_ptr<x11::Display> display_;
  ::Display* input_ = nullptr;
  std::unique_ptr<Parent> parent_;
  std::unique_ptr<HtmlViewCallBack> view_;
};

TEST_F(X11WebViewTest, RealPageTalksToTheParentSwallowsTheRightButtonAndReloadsOnResize) {
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());

  // The page's load handler: 11043 with its text in GBK, then 11044 with "A".
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_TRUE(view_->HasBrowser());
  ASSERT_EQ(parent_->got.size(), 2u);
  EXPECT_EQ(parent_->got[0].id, WM_HTML_MSG);
  EXPECT_EQ(parent_->got[0].code, 7);
  EXPECT_EQ(parent_->got[0].text, "中文");
  EXPECT_EQ(parent_->got[1].text, "A");

  // The page is on the screen, inside the view's rectangle: its background colour.
  ASSERT_TRUE(Until([&] {
    x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    return shot.At(100 + 300, 100 + 300) == 0xFFF8E8;
  }));

  // A right click, then a left one: the page sees only the left button's release.
  Point inside{100 + 300, 100 + 250};
  Click(inside, 3);
  Click(inside, 1);
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_MSG, 20) == 1; }));
  EXPECT_EQ(parent_->Count(WM_HTML_MSG, 22), 0);  // right button released
  EXPECT_EQ(parent_->Count(WM_HTML_MSG, 30), 0);  // context menu

  // A size change reloads the page: its load handler runs again.
  view_->SetSize({400, 250});
  EXPECT_TRUE(Until([&] { return parent_->Count(WM_HTML_MSG, 7) == 2; }));
  EXPECT_EQ(centre_.CountSeen("GET /web/bridge"), 0);  // lines are read only when asked
  centre_.Drain(std::chrono::milliseconds(200));
  EXPECT_EQ(centre_.CountSeen("GET /web/bridge"), 2);
}

// A page handed over as text (a mail's body) is drawn, loads its http pictures and runs
// none of its scripts: the picture after the script is asked for, the script's own
// request never is, and the script's colour never shows.
TEST_F(X11WebViewTest, APageGivenAsTextShowsWithoutItsScripts) {
  parent_ = std::make_unique<Parent>();
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(100, 100, 600, 400);
  p.visible = true;
  ASSERT_TRUE(parent_->Create(p));
  HtmlViewNoScroll view;
  ASSERT_TRUE(view.Create(parent_.get(), Rect{50, 50, 550, 350}, 1002, true));
  const std::string base = "http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/";
  view.LoadHtml(
      "<body style=\"background:#048B9C;\"><p>中文</p><script>"
      "document.body.style.background='#FF0000';new Image().src='" +
      base + "script';</script><img src=\"" + base + "after\">");
  EXPECT_TRUE(view.LocationUrl().empty());
  ASSERT_TRUE(Until([&] {
    x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    return shot.At(100 + 300, 100 + 300) == 0x048B9C;
  }));
  ASSERT_TRUE(Until([&] {
    centre_.Drain(std::chrono::milliseconds(20));
    return centre_.CountSeen("GET /web/after") == 1;
  }));
  EXPECT_EQ(centre_.CountSeen("GET /web/script"), 0);
  EXPECT_EQ(x11_test::Screenshot(xvfb_.Name()).At(100 + 300, 100 + 300), 0x048B9Cu);
}

TEST_F(X11WebViewTest, ACrashedBrowserLeavesAnEmptyViewAndALogLine) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));

  pid_t browser = OurBrowser();
  ASSERT_GT(browser, 0);
  kill(browser, SIGKILL);
  ASSERT_TRUE(Until([&] { return !view_->HasBrowser(); }));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("ended"), std::string::npos);
  // The view says so in its own pixels instead of staying white.
  EXPECT_TRUE(view_->ShowsFailure());
  EXPECT_TRUE(Until([&] { return FailureShown(); }));
  // The view and its parent go on: asked to open a page, the view only records it.
  EXPECT_TRUE(
      view_->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/advert"));
  view_->SetSize({300, 200});
  EXPECT_EQ(view_->Refreshes(), 1);
  SetWebViewLog(nullptr);
}

// Without the browser program every view shows that its page cannot be shown, and the log
// says once why.
TEST_F(X11WebViewTest, AMissingBrowserProgramShowsThePagesFailureAndIsLoggedOnce) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  SetHelperProgramFolder("/nonexistent-gamecentre/");
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  auto second = std::make_unique<HtmlView>();
  ASSERT_TRUE(second->Create(parent_.get(), Rect{0, 0, 40, 40}, 1002, true));
  ASSERT_TRUE(second->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/"));
  EXPECT_TRUE(Until([&] { return view_->ShowsFailure() && second->ShowsFailure(); }));
  EXPECT_TRUE(Until([&] { return FailureShown(); }));
  EXPECT_FALSE(view_->HasBrowser());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("/nonexistent-gamecentre/webview-helper is missing"), std::string::npos);
  // The views go on recording what they are asked to open.
  EXPECT_TRUE(
      view_->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/advert"));
  EXPECT_EQ(view_->Navigations().size(), 2u);
  second.reset();
  SetWebViewLog(nullptr);
}

// A shown view that is given no page (an advertisement the configuration lacks) starts no
// browser program; given a page, it starts one and shows the page.
TEST_F(X11WebViewTest, AShownViewStartsItsBrowserWhenGivenAPage) {
  auto blank = std::make_unique<HtmlViewCallBack>();
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  ASSERT_TRUE(blank->Create(parent_.get(), Rect{0, 0, 100, 40}, 1002, true));
  // The first view's page is up: the display has given both views their windows.
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_FALSE(blank->HasBrowser());
  EXPECT_EQ(OurBrowsers().size(), 1u);
  parent_->got.clear();
  ASSERT_TRUE(
      blank->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/bridge"));
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_TRUE(blank->HasBrowser());
  EXPECT_EQ(OurBrowsers().size(), 2u);
  blank.reset();
}

TEST_F(X11WebViewTest, AHiddenViewStartsItsBrowserWhenFirstShown) {
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  auto hidden = std::make_unique<HtmlViewCallBack>();
  ASSERT_TRUE(hidden->Create(parent_.get(), Rect{0, 0, 100, 40}, 1002));
  ASSERT_TRUE(
      hidden->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/bridge"));
  // The shown parent's first view got its browser; the hidden one has none.
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_FALSE(hidden->HasBrowser());
  // Shown, it starts one and opens the page it was given.
  parent_->got.clear();
  hidden->Show(ShowMode::kShow);
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_TRUE(hidden->HasBrowser());
  hidden.reset();
}

}  // namespace
