// The real browser under Xvfb: a web view embedded in a window of the layer shows a page of
// the test centre, whose window.external calls reach the parent as 11043 (GBK text) and
// 11044 ("A"), whose page never sees the right button, and which reloads on a resize. A
// hidden view keeps its page as the player and the page left it. One browser program serves
// every view; its ends, its web process's and its embedding's failures are each met by the
// views.
// Skipped when Xvfb or the browser program is missing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "platform/web/web_helper.h"
#include "platform/web/web_helper_testing.h"
#include "platform/x11/display.h"
#include "tests/support/dated_files.h"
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

struct Proc {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string name;
  char state = 0;
};

std::vector<Proc> Processes() {
  std::vector<Proc> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line))
      continue;
    // "pid (comm) state ppid ..."
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
      continue;
    Proc p;
    std::istringstream rest(line.substr(close + 2));
    rest >> p.state >> p.parent;
    p.pid = pid_t(std::stoi(line.substr(0, open)));
    p.name = line.substr(open + 1, close - open - 1);
    found.push_back(p);
  }
  return found;
}

// The browser programs this test process started (other tests may run theirs meanwhile),
// reaped or not.
std::vector<pid_t> OurBrowsers() {
  std::vector<pid_t> found;
  for (const Proc& p : Processes())
    if (p.parent == getpid() && p.name == "webview-helper")
      found.push_back(p.pid);
  return found;
}

pid_t OurBrowser() {
  const std::vector<pid_t> found = OurBrowsers();
  return found.size() == 1 ? found[0] : 0;
}

// WebKit's web processes below `browser` (a sandbox may stand between).
std::vector<pid_t> WebProcesses(pid_t browser) {
  const std::vector<Proc> all = Processes();
  std::vector<pid_t> below{browser}, found;
  for (size_t i = 0; i < below.size(); ++i)
    for (const Proc& p : all)
      if (p.parent == below[i] && p.state != 'Z') {
        below.push_back(p.pid);
        if (p.name.rfind("WebKitWebProces", 0) == 0)
          found.push_back(p.pid);
      }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines)
    all += line + "\n";
  return all;
}

bool Gone(pid_t pid) {
  return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
}

// The browser program's standard error, which it takes from the test process when started:
// while this object lives, the test's standard error goes to a file in a folder of its own.
class HelperErrors {
 public:
  HelperErrors() : folder_("x11webview") {
    if (folder_.Path().empty())
      return;
    const int file =
        open((folder_.Path() + "/stderr").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
      return;
    saved_ = dup(2);
    dup2(file, 2);
    close(file);
  }
  ~HelperErrors() { Restore(); }
  HelperErrors(const HelperErrors&) = delete;
  HelperErrors& operator=(const HelperErrors&) = delete;
  bool Capturing() const { return saved_ >= 0; }
  // The standard error back where it was; the program goes on writing to the file.
  void Restore() {
    if (saved_ < 0)
      return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string Text() const {
    std::ifstream in(folder_.Path() + "/stderr");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The lines that contain every one of `parts`.
  int Count(const std::vector<std::string>& parts) const {
    std::istringstream lines(Text());
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
      bool all = true;
      for (const std::string& part : parts)
        all = all && line.find(part) != std::string::npos;
      n += all;
    }
    return n;
  }

 private:
  testsupport::ScratchFolder folder_;
  int saved_ = -1;
};

class X11WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    // The browser program the programs start, beside them in the program folder.
    SetHelperProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
    if (access(HelperProgram().c_str(), X_OK) != 0)
      GTEST_SKIP() << "the browser program is not built";
    // Each test has the whole allowance of restarts and its own missing-program line,
    // whatever the tests before it spent.
    platform::web::testing::ForgetHelperHistory();
    ASSERT_TRUE(xvfb_.Start());
    ASSERT_TRUE(centre_.Start("tests/peers/gamecentre/webcentre.py", {}, true));
    MessageQueue::Current().ClearQuit();
    display_ = x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
    input_ = XOpenDisplay(xvfb_.Name().c_str());
    ASSERT_NE(input_, nullptr);
  }
  void TearDown() override {
    // A test that stopped early leaves its log hook pointing at its own (gone) lines.
    SetWebViewLog(nullptr);
    view_.reset();
    parent_.reset();
    SetHelperProgramFolder({});
    if (display_)
      display_->SyncNow();
    display_.reset();
    if (input_)
      XCloseDisplay(input_);
    // The last view let the program go: it quits and is reaped (a reaped program leaves
    // /proc), so the next test finds only its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!OurBrowsers().empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(OurBrowsers().empty()) << "a browser program was not reaped";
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

  std::string Url(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(centre_.Port()) + "/web/" + page;
  }

  // A second shown view in the parent's top-left corner that opens `page`.
  std::unique_ptr<HtmlViewCallBack> SecondView(const std::string& page) {
    auto second = std::make_unique<HtmlViewCallBack>();
    EXPECT_TRUE(second->Create(parent_.get(), Rect{0, 0, 50, 40}, 1002, true));
    EXPECT_TRUE(second->Navigate(Url(page)));
    return second;
  }

  // Two views show the bridge page, then the web process they share is killed; `browser` is
  // the browser program serving both.
  void KillTheWebProcessOfTwoPages(std::unique_ptr<HtmlViewCallBack>* second, pid_t* browser) {
    ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
    *second = SecondView("bridge");
    ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 2; }));
    *browser = OurBrowser();
    ASSERT_GT(*browser, 0);
    std::vector<pid_t> web;
    ASSERT_TRUE(Until([&] { return (web = WebProcesses(*browser)).size() == 1; }));
    kill(web[0], SIGKILL);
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

// A page handed over as text (a mail's body) is drawn and does nothing else: none of its
// scripts runs, nothing of it is fetched (a picture or a style sheet would tell its sender
// it was read) and its refresh takes the view nowhere. The requests it could make would
// come before the page another view asks for after it is drawn; none is seen by then, and
// the view still shows the text's colour.
TEST_F(X11WebViewTest, APageGivenAsTextRunsNoScriptLoadsNothingAndGoesNowhere) {
  parent_ = std::make_unique<Parent>();
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(100, 100, 600, 400);
  p.visible = true;
  ASSERT_TRUE(parent_->Create(p));
  HtmlViewNoScroll view;
  ASSERT_TRUE(view.Create(parent_.get(), Rect{50, 50, 550, 350}, 1003, true));
  view.LoadHtml("<meta http-equiv=\"refresh\" content=\"0;url=" + Url("refresh") +
                "\"><link rel=\"stylesheet\" href=\"" + Url("sheet") +
                "\"><body style=\"background:#048B9C;\"><p>中文</p><script>"
                "document.body.style.background='#FF0000';new Image().src='" +
                Url("script") + "';</script><img src=\"" + Url("picture") + "\">");
  EXPECT_TRUE(view.LocationUrl().empty());
  ASSERT_TRUE(Until([&] {
    x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    return shot.At(100 + 300, 100 + 300) == 0x048B9C;
  }));
  std::unique_ptr<HtmlViewCallBack> second = SecondView("bridge");
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  centre_.Drain(std::chrono::milliseconds(200));
  EXPECT_EQ(centre_.CountSeen("GET /web/bridge"), 1);
  for (const char* page :
       {"GET /web/refresh", "GET /web/sheet", "GET /web/script", "GET /web/picture"})
    EXPECT_EQ(centre_.CountSeen(page), 0) << page;
  EXPECT_EQ(x11_test::Screenshot(xvfb_.Name()).At(100 + 300, 100 + 300), 0x048B9Cu);
  EXPECT_TRUE(view.LocationUrl().empty());
}

// Every view's page is drawn by one browser program and one web process; the program
// stays while a view shows a page, and goes (reaped) with the last.
TEST_F(X11WebViewTest, OneBrowserProgramServesEveryViewAndEndsWithTheLast) {
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  std::unique_ptr<HtmlViewCallBack> second = SecondView("bridge");
  std::unique_ptr<HtmlViewNoScroll> text = std::make_unique<HtmlViewNoScroll>();
  ASSERT_TRUE(text->Create(parent_.get(), Rect{0, 350, 100, 400}, 1003, true));
  text->LoadHtml("<body style=\"background:#048B9C;\">中文");
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 2; }));
  ASSERT_TRUE(Until(
      [&] { return x11_test::Screenshot(xvfb_.Name()).At(100 + 50, 100 + 390) == 0x048B9C; }));
  EXPECT_TRUE(view_->HasBrowser() && second->HasBrowser() && text->HasBrowser());
  const pid_t browser = OurBrowser();
  ASSERT_GT(browser, 0) << OurBrowsers().size() << " browser programs";
  EXPECT_EQ(WebProcesses(browser).size(), 1u);

  second.reset();
  text.reset();
  // The first view goes on, in the same program: a resize reloads its page.
  view_->SetSize({400, 250});
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 3; }));
  EXPECT_EQ(OurBrowsers(), std::vector<pid_t>{browser});

  view_.reset();
  EXPECT_TRUE(Until([&] { return OurBrowsers().empty(); })) << "ended and reaped";
}

// A browser program that ends is started again for the views that remain; one that keeps
// ending leaves the view showing its failure until the view is shown again, here by its
// parent window (the view itself stays shown, as the lobby's views do).
TEST_F(X11WebViewTest, ABrowserThatEndsIsStartedAgainAndAFailedViewRecoversWhenShown) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));

  const pid_t first = OurBrowser();
  ASSERT_GT(first, 0);
  kill(first, SIGKILL);
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 2; }));
  EXPECT_TRUE(view_->HasBrowser());
  EXPECT_FALSE(view_->ShowsFailure());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("ended"), std::string::npos);
  EXPECT_TRUE(Until([&] { return Gone(first); })) << "the ended program is reaped";

  // Killed again and again, it is given up within a few restarts.
  for (int i = 0; i <= WebHelper::kMaxEndsPerMinute && !view_->ShowsFailure(); ++i) {
    const int loads = parent_->Count(WM_HTML_TOLOBBY, 3);
    pid_t browser = 0;
    ASSERT_TRUE(Until([&] { return (browser = OurBrowser()) > 0 && !Gone(browser); }));
    kill(browser, SIGKILL);
    ASSERT_TRUE(
        Until([&] { return view_->ShowsFailure() || parent_->Count(WM_HTML_TOLOBBY, 3) > loads; }));
  }
  ASSERT_TRUE(view_->ShowsFailure());
  EXPECT_FALSE(view_->HasBrowser());
  EXPECT_TRUE(Until([&] { return FailureShown(); }));
  EXPECT_TRUE(Until([&] { return OurBrowsers().empty(); })) << "every program reaped";

  // Its window hidden and shown again, the view starts a new program and opens its page.
  const int loads = parent_->Count(WM_HTML_TOLOBBY, 3);
  parent_->Show(ShowMode::kHide);
  display_->SyncNow();  // the backend sees it hidden
  EXPECT_TRUE(view_->ShowsFailure()) << "hidden, it does not try again";
  parent_->Show(ShowMode::kShow);
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == loads + 1; }))
      << Joined(log);
  EXPECT_TRUE(view_->HasBrowser());
  EXPECT_FALSE(view_->ShowsFailure());
  SetWebViewLog(nullptr);
}

// One page crashing the web process the pages share blanks them all: each view opens its
// page again, in the same browser program.
TEST_F(X11WebViewTest, EveryViewOpensItsPageAgainWhenTheWebProcessEnds) {
  std::unique_ptr<HtmlViewCallBack> second;
  pid_t browser = 0;
  ASSERT_NO_FATAL_FAILURE(KillTheWebProcessOfTwoPages(&second, &browser));
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) >= 4; }))
      << parent_->Count(WM_HTML_TOLOBBY, 3) << " loads";
  EXPECT_EQ(parent_->Count(WM_HTML_TOLOBBY, 3), 4) << "each page opened once again";
  EXPECT_EQ(parent_->Count(WM_HTML_MSG, 7), 4);
  EXPECT_TRUE(view_->HasBrowser() && second->HasBrowser());
  EXPECT_EQ(OurBrowser(), browser);
  // The page is drawn again, not left blank.
  EXPECT_TRUE(Until(
      [&] { return x11_test::Screenshot(xvfb_.Name()).At(100 + 300, 100 + 300) == 0xFFF8E8; }));
}

// A view opened just after the web process ended, related to pages whose process is gone
// and asked for while the new one starts, loads its page too, and so does every view again.
TEST_F(X11WebViewTest, AViewOpenedWhileTheWebProcessStartsAgainLoadsItsPage) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  std::unique_ptr<HtmlViewCallBack> second;
  pid_t browser = 0;
  ASSERT_NO_FATAL_FAILURE(KillTheWebProcessOfTwoPages(&second, &browser));
  // Both views have heard that their process ended and asked for their pages again, so the
  // first of them is starting the next process when the third view asks for its page.
  const auto ended = [&] {
    return std::count_if(log.begin(), log.end(), [](const std::string& line) {
      return line.find("web process ended") != std::string::npos;
    });
  };
  ASSERT_TRUE(Until([&] { return ended() == 2; })) << Joined(log);
  auto third = std::make_unique<HtmlViewCallBack>();
  ASSERT_TRUE(third->Create(parent_.get(), Rect{0, 350, 100, 400}, 1003, true));
  ASSERT_TRUE(third->Navigate(Url("bridge")));
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) >= 5; }))
      << parent_->Count(WM_HTML_TOLOBBY, 3) << " loads";
  EXPECT_EQ(parent_->Count(WM_HTML_TOLOBBY, 3), 5) << "each page loaded once";
  EXPECT_EQ(parent_->Count(WM_HTML_MSG, 7), 5);
  EXPECT_TRUE(view_->HasBrowser() && second->HasBrowser() && third->HasBrowser());
  EXPECT_EQ(OurBrowser(), browser);
}

// A message too large for the channel, either way, costs that message: the page's later
// calls arrive, and every view goes on. The page's two oversized texts are each dropped with
// the browser program's line: one of more characters than the channel has bytes, one of
// fewer characters but more bytes in UTF-8.
TEST_F(X11WebViewTest, AnOversizedMessageCostsOnlyThatMessage) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  HelperErrors errors;
  ASSERT_TRUE(errors.Capturing());
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  std::unique_ptr<HtmlViewCallBack> oversized = SecondView("oversized");
  ASSERT_TRUE(Until([&] {
    return parent_->Count(WM_HTML_TOLOBBY, 3) >= 2 && parent_->Count(WM_HTML_MSG, 7) >= 2;
  })) << Joined(log);
  // Each page loaded once: nothing ended on the way.
  EXPECT_EQ(parent_->Count(WM_HTML_TOLOBBY, 3), 2) << Joined(log);
  EXPECT_EQ(parent_->Count(WM_HTML_MSG, 7), 2);
  EXPECT_EQ(parent_->Count(WM_HTML_MSG, 8), 0);
  bool after = false;
  for (const auto& got : parent_->got)
    after = after || (got.code == 7 && got.text == "after");
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.empty()) << Joined(log);
  const std::vector<std::string> dropped{"dropped a page's message too large", "code 8)"};
  EXPECT_TRUE(Until([&] { return errors.Count(dropped) >= 2; })) << errors.Text();
  EXPECT_EQ(errors.Count(dropped), 2) << errors.Text();
  // The oversized page is on the screen, in the second view's corner.
  ASSERT_TRUE(
      Until([&] { return x11_test::Screenshot(xvfb_.Name()).At(100 + 2, 100 + 2) == 0xFFF8E8; }));

  // The lobby's way: a page's text over the limit is refused with a log line, and the page
  // before does not stay on the screen as if it were the new one.
  oversized->LoadHtml(std::string(2 << 20, 'x'));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("too large"), std::string::npos);
  EXPECT_TRUE(oversized->ShowsFailure());
  EXPECT_TRUE(Until([&] {
    return x11_test::Screenshot(xvfb_.Name()).At(100 + 2, 100 + 2) != 0xFFF8E8;
  })) << "the page before is still shown";
  view_->SetSize({400, 250});
  oversized->Navigate(Url("bridge"));
  EXPECT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) >= 4; })) << Joined(log);
  EXPECT_EQ(parent_->Count(WM_HTML_TOLOBBY, 3), 4);
  EXPECT_TRUE(view_->HasBrowser() && oversized->HasBrowser());
  EXPECT_FALSE(oversized->ShowsFailure());
  SetWebViewLog(nullptr);
}

// The first child of a top-level X window (where the layer makes its views' windows) that
// `wanted` takes, 0 when none.
::Window ChildOfATopLevel(::Display* dpy, const std::function<bool(::Window)>& wanted) {
  ::Window root = DefaultRootWindow(dpy), rootReturn, parentReturn, *tops = nullptr;
  unsigned int topCount = 0;
  ::Window found = 0;
  XQueryTree(dpy, root, &rootReturn, &parentReturn, &tops, &topCount);
  for (unsigned int i = 0; i < topCount && !found; ++i) {
    ::Window* kids = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, tops[i], &rootReturn, &parentReturn, &kids, &count))
      continue;
    for (unsigned int k = 0; k < count && !found; ++k)
      if (wanted(kids[k]))
        found = kids[k];
    if (kids)
      XFree(kids);
  }
  if (tops)
    XFree(tops);
  return found;
}

// The top-left X window of the given size under `top`'s children, 0 when none.
::Window ChildOfSize(::Display* dpy, int width, int height) {
  return ChildOfATopLevel(dpy, [&](::Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.width == width && a.height == height;
  });
}

// Whether `w` is a child of a top-level X window.
bool IsInATopLevel(::Display* dpy, ::Window w) {
  return ChildOfATopLevel(dpy, [&](::Window kid) { return kid == w; }) != 0;
}

// A page that cannot be embedded in its window, or loses it, is reported to the view, which
// shows its failure and recovers in a new window when next asked for a page.
TEST_F(X11WebViewTest, AFailedEmbedIsReportedAndTheViewRecoversInANewWindow) {
  std::vector<std::string> log;
  SetWebViewLog([&](const std::string& line) { log.push_back(line); });
  HelperErrors errors;
  ASSERT_TRUE(errors.Capturing());
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  // Another view keeps the program: it outlives the first view's failure.
  std::unique_ptr<HtmlViewCallBack> second = SecondView("bridge");
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 2; }));
  const pid_t browser = OurBrowser();

  // A window the server does not know: reported for that view alone.
  WebHelper::Refusal why;
  std::shared_ptr<WebHelper> helper =
      WebHelper::Shared(HelperProgram(), NativeDisplay(), false, &why);
  ASSERT_TRUE(helper);
  EXPECT_EQ(helper->Pid(), browser);
  const int32_t stray = helper->Open(parent_->Handle(), 0x1FFFFFF0, 0);
  ASSERT_NE(stray, 0);
  std::vector<Frame> frames;
  ASSERT_TRUE(Until([&] {
    for (Frame& f : helper->TakeFrames(stray))
      frames.push_back(f);
    return !frames.empty();
  }));
  EXPECT_EQ(frames[0].kind, FrameKind::kEmbedFailed);
  EXPECT_EQ(frames[0].view, stray);
  // The browser program says why: its plug would have lived on the root window, unseen.
  EXPECT_EQ(errors.Count({"view " + std::to_string(stray) + " could not be embedded"}), 1)
      << errors.Text();
  helper->Close(stray);
  helper.reset();

  // The view's own window destroyed under its page.
  const ::Window native = ChildOfSize(input_, 500, 300);
  ASSERT_NE(native, 0u);
  XDestroyWindow(input_, native);
  XFlush(input_);
  ASSERT_TRUE(Until([&] { return view_->ShowsFailure(); }));
  EXPECT_FALSE(view_->HasBrowser());
  EXPECT_TRUE(Until([&] { return FailureShown(); }));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("embed"), std::string::npos);
  // GTK, letting the page's widgets go after their window went, meets X errors: the browser
  // program takes them and logs them with the lobby's next order (here the view's close).
  EXPECT_TRUE(Until([&] {
    return errors.Count({"X error", "since the last order"}) >= 1;
  })) << errors.Text();

  // Asked for a page, it gets a new window and shows it; the program never ended.
  EXPECT_TRUE(second->HasBrowser());
  ASSERT_TRUE(view_->Navigate(Url("bridge")));
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 3; }));
  EXPECT_TRUE(view_->HasBrowser());
  EXPECT_EQ(OurBrowser(), browser);
  EXPECT_TRUE(Until(
      [&] { return x11_test::Screenshot(xvfb_.Name()).At(100 + 300, 100 + 300) == 0xFFF8E8; }));
  SetWebViewLog(nullptr);
}

// A page's window never goes with the page still in it: a window closed with its view, and a
// view closed in a window that stays, hand their pages back to the program first (the
// embedder's end of an embedding), which closes them without meeting a window destroyed under
// them: not a word on its standard error. A hidden view keeps its page and its window.
TEST_F(X11WebViewTest, AWindowThatGoesHandsItsPageBackFirst) {
  HelperErrors errors;
  ASSERT_TRUE(errors.Capturing());
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  std::unique_ptr<HtmlViewCallBack> second = SecondView("bridge");
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 2; }));
  // Another window with a view of its own.
  auto other = std::make_unique<Parent>();
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(700, 100, 300, 300);
  p.visible = true;
  ASSERT_TRUE(other->Create(p));
  auto third = std::make_unique<HtmlViewCallBack>();
  ASSERT_TRUE(third->Create(other.get(), Rect{10, 10, 290, 290}, 1003, true));
  ASSERT_TRUE(third->Navigate(Url("bridge")));
  ASSERT_TRUE(Until([&] { return other->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  const pid_t browser = OurBrowser();
  ASSERT_GT(browser, 0);
  // The program is held while windows go, so that it meets their going before the views'
  // closes, as a busy program does; the view's window (500 x 300, or 280 x 280 for the other
  // window's view) is gone from the server before it goes on.
  auto whileHeld = [&](const std::function<void()>& step, int width, int height) {
    const ::Window native = ChildOfSize(input_, width, height);
    if (native == 0)
      return false;
    kill(browser, SIGSTOP);
    step();
    display_->SyncNow();
    const bool gone = Until([&] { return !IsInATopLevel(input_, native); });
    kill(browser, SIGCONT);
    return gone;
  };

  // Hidden, the views keep their pages: their windows stay with the program.
  other->Show(ShowMode::kHide);
  view_->Show(ShowMode::kHide);
  display_->SyncNow();
  EXPECT_TRUE(third->HasBrowser());
  EXPECT_TRUE(view_->HasBrowser());
  other->Show(ShowMode::kShow);
  view_->Show(ShowMode::kShow);
  // Then, while the program is held, a whole window goes with its view (a card closed once
  // answered), and a view goes from a window that stays.
  ASSERT_TRUE(whileHeld([&] { other->Destroy(); }, 280, 280));
  ASSERT_TRUE(whileHeld([&] { view_.reset(); }, 500, 300));
  // An order after all that: the program has met what they left, and logs the X errors it
  // took with it.
  parent_->got.clear();
  ASSERT_TRUE(second->Navigate(Url("bridge?again")));
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_EQ(OurBrowser(), browser);
  third.reset();
  other.reset();
  EXPECT_EQ(errors.Count({"unexpectedly destroyed"}), 0) << errors.Text();
  EXPECT_EQ(errors.Count({"X error"}), 0) << errors.Text();
  second.reset();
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
  EXPECT_TRUE(view_->ShowsFailure());
  // The program there again, a view asked for a page and a view shown again recover.
  SetHelperProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
  ASSERT_TRUE(view_->Navigate(Url("bridge")));
  second->Show(ShowMode::kHide);
  second->Show(ShowMode::kShow);
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }));
  EXPECT_TRUE(Until([&] { return second->HasBrowser(); }));
  EXPECT_FALSE(view_->ShowsFailure() || second->ShowsFailure());
  EXPECT_EQ(OurBrowsers().size(), 1u);
  second.reset();
  SetWebViewLog(nullptr);
}

// Whether process `pid` has a socket open beyond descriptor 3 (its X connection: before its
// main it has only files, the libraries being loaded).
bool HasSecondSocket(pid_t pid) {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == 1 && name[0] <= '3')
      continue;
    if (std::filesystem::read_symlink(it->path(), error).string().rfind("socket:", 0) == 0)
      return true;
  }
  return false;
}

// Ended, or ended and not reaped yet by whichever process took it over.
bool EndedOrZombie(pid_t pid) {
  for (const Proc& p : Processes())
    if (p.pid == pid)
      return p.state == 'Z';
  return true;
}

// A browser program that never reads the end of its socket (hung) still ends with the
// process that started it. Here that process is a child of the test, killed once the
// program is connected to the X server; the test itself holds the socket's other end open,
// so only the parent's end can end the program.
TEST_F(X11WebViewTest, TheBrowserProgramEndsWithTheProcessThatStartedIt) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  // Everything the child needs is made before the fork: it only spawns and waits.
  const std::string program = HelperProgram(), display = xvfb_.Name();
  std::vector<std::string> env = HelperEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string a0 = program, a1 = "--display", a2 = display, a3 = "--fd", a4 = "3";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pid_t browser = 0;
    if (posix_spawn(&browser, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
      browser = 0;
    (void)!write(report[1], &browser, sizeof browser);
    for (;;)
      pause();
  }
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  close(report[1]);
  pid_t browser = 0;
  const bool reported = read(report[0], &browser, sizeof browser) == sizeof browser;
  close(report[0]);
  // Connected to the X server (it inherits no socket but the lobby's), it is past its first
  // lines.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (reported && browser > 0 && !HasSecondSocket(browser) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool connected = reported && browser > 0 && HasSecondSocket(browser);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  bool ended = false;
  if (connected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(ended = EndedOrZombie(browser)) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (browser > 0 && !ended)
    kill(browser, SIGKILL);  // ours, through the child
  close(fds[0]);
  ASSERT_TRUE(connected) << "the program did not start";
  EXPECT_TRUE(ended) << "the program outlived the process that started it";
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
  EXPECT_EQ(OurBrowsers().size(), 1u) << "one program for both";
  blank.reset();
}

// What a hidden view keeps: its page, where the player left it and as the page itself changed
// it, with no new request. Each kind of view shows the centre's "state" page, which the
// player clicks (the page turns its top band orange) and, where the view scrolls, scrolls
// down into its green part; then the view is hidden, by itself and then by its window, and
// shown again each time. Loaded anew, the page would be asked of the centre again and show
// its blue top band.
TEST_F(X11WebViewTest, AHiddenViewKeepsItsPageWhereItWasAndAsThePageLeftIt) {
  struct Kind {
    const char* name;
    std::function<std::unique_ptr<WebView>()> make;
    bool scrolls;
  };
  const Kind kinds[] = {
      {"HtmlView", [] { return std::make_unique<HtmlView>(); }, true},
      {"HtmlViewNoScroll", [] { return std::make_unique<HtmlViewNoScroll>(); }, false},
      {"HtmlViewCallBack", [] { return std::make_unique<HtmlViewCallBack>(); }, true},
  };
  constexpr uint32_t kBlue = 0x1E90FF, kOrange = 0xFF8C00, kGreen = 0x2E8B57;
  // A point of the view (screen (150, 150)-(650, 450)) inside the page's top band.
  const Point inside{100 + 300, 100 + 150};
  auto shows = [&](uint32_t rgb) {
    return Until([&] { return x11_test::Screenshot(xvfb_.Name()).At(inside.x, inside.y) == rgb; });
  };
  parent_ = std::make_unique<Parent>();
  platform::Window::CreateParams p;
  p.rect = Rect::FromXYWH(100, 100, 600, 400);
  p.visible = true;
  ASSERT_TRUE(parent_->Create(p));
  int requests = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<WebView> view = kind.make();
    ASSERT_TRUE(view->Create(parent_.get(), Rect{50, 50, 550, 350}, 1001, true));
    ASSERT_TRUE(view->Navigate(Url("state")));
    ASSERT_TRUE(shows(kBlue));
    ++requests;
    // The player's click changes the page; a wheel scrolls it where it scrolls.
    Click(inside, 1);
    ASSERT_TRUE(shows(kOrange));
    uint32_t left = kOrange;
    if (kind.scrolls) {
      ASSERT_TRUE(Until([&] {
        Click(inside, 5);
        return x11_test::Screenshot(xvfb_.Name()).At(inside.x, inside.y) == kGreen;
      }));
      left = kGreen;
    }
    std::string reported;  // the bridge's "<clicks> <scroll offset>" after the first click
    if (view->HasScriptBridge()) {
      Click(inside, 1);
      ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_MSG, 40) == 2; }));
      reported = parent_->got.back().text;
      EXPECT_EQ(reported.substr(0, 2), "2 ");
      EXPECT_NE(reported, "2 0") << "scrolled";
    }
    const pid_t browser = OurBrowser();
    ASSERT_GT(browser, 0);
    const std::vector<std::function<void(ShowMode)>> hiders = {
        [&](ShowMode mode) { view->Show(mode); },
        [&](ShowMode mode) { parent_->Show(mode); },
    };
    for (size_t round = 0; round < hiders.size(); ++round) {
      SCOPED_TRACE(round == 0 ? "hidden itself" : "hidden by its window");
      hiders[round](ShowMode::kHide);
      ASSERT_TRUE(Until([&] {
        return x11_test::Screenshot(xvfb_.Name()).At(inside.x, inside.y) != left;
      })) << "off the screen";
      EXPECT_TRUE(view->HasBrowser()) << "the page is kept while hidden";
      hiders[round](ShowMode::kShow);
      EXPECT_TRUE(shows(left)) << "the same page, where it was";
      EXPECT_TRUE(view->HasBrowser());
      EXPECT_EQ(OurBrowsers(), std::vector<pid_t>{browser});
    }
    if (view->HasScriptBridge()) {
      // The page's own count goes on, and it lies where it was scrolled.
      Click(inside, 1);
      ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_MSG, 40) == 3; }));
      EXPECT_EQ(parent_->got.back().text, "3" + reported.substr(1));
    }
    EXPECT_EQ(view->Navigations(), std::vector<std::string>{Url("state")});
    // Given another page (a bare white one), the view asks for it after anything the kept
    // page asked for on coming back, and shows it once it is answered.
    ASSERT_TRUE(
        view->Navigate("http://127.0.0.1:" + std::to_string(centre_.Port()) + "/page/after"));
    ASSERT_TRUE(shows(0xFFFFFF));
    centre_.Drain(std::chrono::milliseconds(5));
    EXPECT_EQ(centre_.CountSeen("GET /web/state"), requests) << "no new request";
    // The next kind starts a program of its own once this one has gone with its last view.
    view.reset();
    ASSERT_TRUE(Until([&] { return OurBrowsers().empty(); }));
  }
}

// A page given to a hidden view is loaded there at once, in the browser program that runs:
// its load handler reports while the view is hidden, and shown again the view shows it with
// no further request. Hidden and shown again at once, the pages stay, with no hang and no
// page lost. The program ends with the last view.
TEST_F(X11WebViewTest, APageGivenToAHiddenViewLoadsThereAndTheBrowserStays) {
  ASSERT_NO_FATAL_FAILURE(OpenBridgePage());
  std::unique_ptr<HtmlViewCallBack> second = SecondView("bridge");
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 2; }));
  const pid_t browser = OurBrowser();
  ASSERT_GT(browser, 0);

  parent_->Show(ShowMode::kHide);
  display_->SyncNow();
  parent_->got.clear();
  ASSERT_TRUE(second->Navigate(Url("bridge?hidden")));
  EXPECT_TRUE(second->HasBrowser());
  ASSERT_TRUE(Until([&] { return parent_->Count(WM_HTML_TOLOBBY, 3) == 1; }))
      << "loaded while hidden";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    parent_->Show(ShowMode::kShow);
    display_->SyncNow();
    parent_->Show(ShowMode::kHide);
    display_->SyncNow();
  }
  parent_->Show(ShowMode::kShow);
  ASSERT_TRUE(Until(
      [&] { return x11_test::Screenshot(xvfb_.Name()).At(100 + 300, 100 + 300) == 0xFFF8E8; }));
  EXPECT_TRUE(view_->HasBrowser());
  EXPECT_TRUE(second->HasBrowser());
  EXPECT_FALSE(view_->ShowsFailure() || second->ShowsFailure());
  EXPECT_EQ(second->LocationUrl(), Url("bridge?hidden"));
  EXPECT_EQ(OurBrowsers(), std::vector<pid_t>{browser});
  // Three loads in all: the two pages, then the one given while hidden.
  // Each load's request was logged before its answer left, so before its load handler ran.
  ASSERT_TRUE(Until([&] {
    centre_.Drain(std::chrono::milliseconds(5));
    return centre_.CountSeen("GET /web/bridge") >= 3;
  }));
  EXPECT_EQ(centre_.CountSeen("GET /web/bridge"), 3);
  EXPECT_EQ(parent_->Count(WM_HTML_TOLOBBY, 3), 1);

  second.reset();
  view_.reset();
  EXPECT_TRUE(Until([&] { return OurBrowsers().empty(); })) << "ended and reaped with the last";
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
