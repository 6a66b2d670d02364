// Web views: a child window that shows a web page of the game centre inside a lobby window.
// The page is drawn by a browser program (web_helper.h) embedded in a native window that
// the display backend gives the view; without a display the view has no browser, records
// what it is asked to open, and lets a test play the page's part.
//
//   HtmlView          a page without the script bridge (scroll bars as the page needs)
//   HtmlViewNoScroll  the same without scroll bars
//   HtmlViewCallBack  a page whose window.external offers HtmlMsg(code, text) and
//                     HtmlToLobbyMsg(code); each call sends WM_HTML_MSG / WM_HTML_TOLOBBY
//                     to the view's parent
//
// What every view does: only http and https pages are opened (a page's own navigation to
// another scheme is refused by the browser too), downloads are refused, the right button
// never reaches the page (no context menu), and every size change after a page was opened
// reloads it. One browser program (web_helper.h) draws the pages of every view: it starts
// when the first view is shown with a page to show (a view that is never given a page, an
// advertisement the configuration lacks, or that is never shown, costs nothing; until then
// the view is white, as an empty page is) and ends when the last view holding a page goes.
// A view that is hidden (itself or a window it lies in) keeps its page: shown again it shows
// the same page, scrolled where it was and as the page itself left it, with no new request;
// only the window's own Navigate, LoadHtml, Refresh or a size change loads it again (also
// while hidden). The views' pages share one web process: when it ends (a page crashed it)
// each view opens its page again. A browser that ends is started again for the views that
// remain. A view whose page cannot be shown (the program missing: logged once for its path
// until it is found there again; it cannot start, keeps ending, cannot embed the page, or
// the page keeps crashing) writes a log line and shows that the page cannot be shown, in its
// own pixels; it tries again when it is next shown or given a page, and the program goes on
// meanwhile, the view recording what it is asked to open. A page too large for the browser
// fails the same way but waits for another page, as showing it again would fail again; it
// still counts as the view's page (LocationUrl, LoadedHtml, Navigations).
//
// User-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/native_child.h"
#include "platform/ui/window.h"
#include "platform/web/web_channel.h"

namespace platform::web {

class WebHelper;

// Sent to the parent of an HtmlViewCallBack (synchronously, on the user-interface thread):
// WM_HTML_MSG wParam = the page's code, lParam = the text as a zero-terminated GBK string,
// valid during the call; WM_HTML_TOLOBBY wParam = the code, lParam = the constant text "A".
inline constexpr uint32_t WM_HTML_MSG = 11043;
inline constexpr uint32_t WM_HTML_TOLOBBY = 11044;

// Where the views' log lines go (default: standard error). Set once at program start.
void SetWebViewLog(std::function<void(const std::string& line)> log);

class WebView : public Window, private NativeChild {
 public:
  ~WebView() override;

  // Creates the view as a child of `parent` over `rect`, hidden unless `visible`.
  bool Create(Window* parent, const Rect& rect, int id, bool visible = false);

  // Opens `url` (an http or https address, ASCII); another address is refused (false, a log
  // line, nothing opened).
  bool Navigate(const std::string& url);
  // Shows `gbkHtml`, a page's text in the system's encoding (a mail's body), with scripts
  // off, no base address and no local files; it stays the view's page until the next
  // Navigate or LoadHtml.
  void LoadHtml(const std::string& gbkHtml);
  // Reloads the current page (nothing before the first Navigate or LoadHtml).
  void Refresh();

  // The last address opened (empty before the first).
  const std::string& LocationUrl() const { return location_; }
  // The page's text of the last LoadHtml while it is the view's page, else empty.
  const std::string& LoadedHtml() const { return html_; }
  // Every address opened, in order, and the number of reloads.
  const std::vector<std::string>& Navigations() const { return navigations_; }
  int Refreshes() const { return refreshes_; }
  // True while a browser program draws the view.
  bool HasBrowser() const { return helper_ != nullptr && page_ != 0; }
  // True while the view's page cannot be shown: the view shows the failure.
  bool ShowsFailure() const { return failure_ != Failure::kNone; }

  // The page's window.external calls: what the browser reports, and what a test calls in
  // the browser's place. False (a script error for the page) when the view has no bridge.
  bool CallHtmlMsg(int32_t code, std::string_view utf8Text);
  bool CallHtmlToLobbyMsg(int32_t code);

  bool HasScriptBridge() const { return scriptBridge_; }
  bool HasScrollBars() const { return scrollBars_; }

 protected:
  WebView(bool scriptBridge, bool scrollBars);

  void OnSize(Size size) override;
  void OnShow(bool shown) override;
  void OnPaint(DeviceContext& dc) override;
  void OnDestroy() override;
  LResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 private:
  WindowHandle NativeChildHost() const override { return Handle(); }
  void OnNativeWindow(uint64_t id) override;
  bool WantsNativeWindow() const override { return failure_ == Failure::kNone; }
  void OnNativeChildShown() override { Recover(false); }
  enum class Failure { kNone, kMissing, kNotStarted, kEnded, kNotEmbedded, kCrashed, kTooLarge };
  // Opens the view's page in the browser once the view has both a page and a native window
  // to draw it in.
  void OpenPageWhenReady();
  // Takes the shared browser (`afterEnd`: the last one ended) and opens the page in it.
  void OpenPage(bool afterEnd);
  // Sends the view's page (its address or its text) to the browser.
  void SendPage();
  // Lets the browser go (closing the view's page there).
  void ClosePage();
  // The page cannot be shown: the native window goes and the view paints the failure.
  void Fail(Failure failure);
  // A failed view tries again (`newPage`: it was given another page): it asks the backend
  // for a new native window. A page too large for the browser waits for another page.
  void Recover(bool newPage);
  // False (a log line, the failure shown) when the view's page does not fit the channel:
  // the browser would go on showing the page before.
  bool PageFits();
  void SendToBrowser(FrameKind kind, int32_t a = 0, int32_t b = 0, const std::string& text = {});
  void TakeBrowserFrames();
  // The browser ended with the page open: a new one is started.
  void OnBrowserEnded();
  // The process that drew the page ended: the page is opened again, unless it keeps ending.
  void OnPageEnded();

  bool scriptBridge_;
  bool scrollBars_;
  std::string location_;
  std::string html_;  // UTF-8
  std::vector<std::string> navigations_;
  int refreshes_ = 0;
  std::shared_ptr<WebHelper> helper_;  // held while the view's page is open in it
  int32_t page_ = 0;                   // the view's number in the browser, 0 while none
  uint64_t nativeWindow_ = 0;  // the backend's window for the browser, 0 while there is none
  Failure failure_ = Failure::kNone;
  std::deque<std::chrono::steady_clock::time_point> pageEnds_;  // the last minute's
};

class HtmlView : public WebView {
 public:
  HtmlView() : WebView(false, true) {}

 protected:
  explicit HtmlView(bool scrollBars) : WebView(false, scrollBars) {}
};

class HtmlViewNoScroll : public HtmlView {
 public:
  HtmlViewNoScroll() : HtmlView(false) {}
};

class HtmlViewCallBack : public WebView {
 public:
  HtmlViewCallBack() : WebView(true, true) {}
};

}  // namespace platform::web
