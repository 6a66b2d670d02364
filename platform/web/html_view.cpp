#include "platform/web/html_view.h"

#include <unistd.h>

#include <cstdio>

#include "platform/encoding.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/ui/message_queue.h"
#include "platform/web/helper_program.h"
#include "platform/web/web_channel.h"
#include "platform/web/web_helper.h"

namespace platform::web {
namespace {

constexpr ColorRef kFailureText = 0x666666;
// A page whose web process ends this often within a minute is not opened again on its own.
constexpr size_t kMaxPageEndsPerMinute = 3;

std::function<void(const std::string&)>& LogHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void Log(const std::string& line) {
  if (LogHook())
    LogHook()(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void SetWebViewLog(std::function<void(const std::string& line)> log) {
  LogHook() = std::move(log);
}

WebView::WebView(bool scriptBridge, bool scrollBars)
    : scriptBridge_(scriptBridge), scrollBars_(scrollBars) {}

WebView::~WebView() {
  UnregisterNativeChild(this);
  ClosePage();
  Destroy();
}

bool WebView::Create(Window* parent, const Rect& rect, int id, bool visible) {
  if (!CreateChild(parent, rect, id, "WebView", visible ? uint32_t(kChildVisible) : 0u))
    return false;
  SetBackgroundColor(0xFFFFFF);
  RegisterNativeChild(this);
  return true;
}

void WebView::OnDestroy() {
  UnregisterNativeChild(this);
  ClosePage();
}

bool WebView::Navigate(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log("web view: refused to open a page that is not http or https");
    return false;
  }
  location_ = url;
  html_.clear();
  navigations_.push_back(url);
  Recover(true);
  if (!PageFits())
    return false;
  if (HasBrowser())
    SendToBrowser(FrameKind::kNavigate, 0, 0, url);
  else
    OpenPageWhenReady();
  return true;
}

void WebView::LoadHtml(const std::string& gbkHtml) {
  location_.clear();
  html_ = GbkToUtf8(gbkHtml);
  Recover(true);
  if (!PageFits())
    return;
  if (HasBrowser())
    SendToBrowser(FrameKind::kLoadHtml, 0, 0, html_);
  else
    OpenPageWhenReady();
}

void WebView::Refresh() {
  if (location_.empty() && html_.empty())
    return;
  ++refreshes_;
  Recover(false);
  if (failure_ == Failure::kTooLarge)
    return;
  // A page's text has no address to reload from: it is handed over again.
  if (!html_.empty())
    SendToBrowser(FrameKind::kLoadHtml, 0, 0, html_);
  else
    SendToBrowser(FrameKind::kRefresh);
}

void WebView::OnSize(Size size) {
  SendToBrowser(FrameKind::kSize, size.width, size.height);
  Refresh();
}

void WebView::OnShow(bool shown) {
  if (shown)
    Recover(false);
}

bool WebView::CallHtmlMsg(int32_t code, std::string_view utf8Text) {
  if (!scriptBridge_ || !Parent())
    return false;
  std::string text = Utf8ToGbk(utf8Text);
  SendMessage(Parent()->Handle(), WM_HTML_MSG, WParam(uint32_t(code)),
              LParam(reinterpret_cast<intptr_t>(text.c_str())));
  return true;
}

bool WebView::CallHtmlToLobbyMsg(int32_t code) {
  if (!scriptBridge_ || !Parent())
    return false;
  static const char kText[] = "A";
  SendMessage(Parent()->Handle(), WM_HTML_TOLOBBY, WParam(uint32_t(code)),
              LParam(reinterpret_cast<intptr_t>(kText)));
  return true;
}

void WebView::OnNativeWindow(uint64_t id) {
  // A new window (or none: its top-level window went away) takes the page out of the old.
  ClosePage();
  nativeWindow_ = id;
  OpenPageWhenReady();
}

void WebView::OpenPageWhenReady() {
  if (!HasBrowser() && nativeWindow_ != 0 && failure_ == Failure::kNone &&
      (!location_.empty() || !html_.empty()))
    OpenPage(false);
}

void WebView::OpenPage(bool afterEnd) {
  ClosePage();
  const std::string program = HelperProgram();
  WebHelper::Refusal why = WebHelper::Refusal::kNone;
  std::shared_ptr<WebHelper> helper = WebHelper::Shared(program, NativeDisplay(), afterEnd, &why);
  if (!helper) {
    switch (why) {
      case WebHelper::Refusal::kMissing:
        // Every view meets the same missing file: the first one's line says it for all.
        Log("web view: the browser program " + program +
            " is missing; pages show that they cannot be shown");
        Fail(Failure::kMissing);
        break;
      case WebHelper::Refusal::kStillMissing:
        Fail(Failure::kMissing);
        break;
      case WebHelper::Refusal::kEndingTooOften:
        Log("web view: the browser program keeps ending; the page shows that it cannot be "
            "shown");
        Fail(Failure::kEnded);
        break;
      default:
        Log("web view: the browser program " + program + " could not be started");
        Fail(Failure::kNotStarted);
        break;
    }
    return;
  }
  const int32_t flags = (scriptBridge_ ? kOpenBridge : 0) | (scrollBars_ ? 0 : kOpenNoScroll);
  const int32_t page = helper->Open(Handle(), nativeWindow_, flags);
  if (page == 0) {
    Log("web view: the browser program ended; the page shows that it cannot be shown");
    Fail(Failure::kEnded);
    return;
  }
  helper_ = std::move(helper);
  page_ = page;
  SendToBrowser(FrameKind::kSize, GetSize().width, GetSize().height);
  SendPage();
}

bool WebView::PageFits() {
  const Frame page = location_.empty() ? Frame{FrameKind::kLoadHtml, 0, 0, html_, page_}
                                       : Frame{FrameKind::kNavigate, 0, 0, location_, page_};
  if (FitsChannel(page))
    return true;
  Log("web view: refused a page too large for the browser program; it shows that it cannot "
      "be shown");
  Fail(Failure::kTooLarge);
  return false;
}

void WebView::SendPage() {
  if (!location_.empty())
    SendToBrowser(FrameKind::kNavigate, 0, 0, location_);
  else if (!html_.empty())
    SendToBrowser(FrameKind::kLoadHtml, 0, 0, html_);
}

void WebView::ClosePage() {
  if (helper_ && page_ != 0)
    helper_->Close(page_);
  page_ = 0;
  // The last view to let the browser go ends it.
  helper_.reset();
}

void WebView::Fail(Failure failure) {
  ClosePage();
  failure_ = failure;
  // Without a native window over it the view's own pixels show. It stays registered, so
  // that the backend tells it when it is shown again (also by a parent's Show).
  nativeWindow_ = 0;
  InvalidateAll();
}

void WebView::Recover(bool newPage) {
  if (failure_ == Failure::kNone)
    return;
  if (failure_ == Failure::kTooLarge && !newPage)
    return;
  // A missing program is looked for again, but only a program now there is worth a window.
  if (failure_ == Failure::kMissing && access(HelperProgram().c_str(), X_OK) != 0)
    return;
  failure_ = Failure::kNone;
  pageEnds_.clear();
  InvalidateAll();
  // Registered afresh, the view gets a new native window from the backend at its next turn
  // (never the one the failed page was in), and the page opens in it.
  UnregisterNativeChild(this);
  RegisterNativeChild(this);
}

void WebView::OnPaint(DeviceContext& dc) {
  if (failure_ == Failure::kNone)
    return;
  const char* reason = failure_ == Failure::kMissing       ? "找不到网页组件 webview-helper"
                       : failure_ == Failure::kNotStarted  ? "网页组件无法启动"
                       : failure_ == Failure::kNotEmbedded ? "网页组件无法嵌入窗口"
                       : failure_ == Failure::kCrashed     ? "网页反复崩溃"
                       : failure_ == Failure::kTooLarge    ? "网页过大"
                                                           : "网页组件已退出";
  const Rect all = ClientRect();
  const int middle = all.Height() / 2;
  const uint32_t format = kTextCenter | kTextVCenter | kTextSingleLine | kTextNoPrefix;
  dc.DrawText("无法显示此网页", Font::Create("微软雅黑", -18, kFontWeightBold),
              Rect{all.left, middle - 30, all.right, middle}, format, kFailureText);
  dc.DrawText(reason, Font::Create("微软雅黑", -14), Rect{all.left, middle, all.right, middle + 24},
              format, kFailureText);
}

void WebView::SendToBrowser(FrameKind kind, int32_t a, int32_t b, const std::string& text) {
  if (!HasBrowser())
    return;
  Frame frame{kind, a, b, text, page_};
  if (!FitsChannel(frame)) {
    Log("web view: refused a page too large for the browser program");
    return;
  }
  // A browser that is gone wakes the view from its reader, which starts a new one.
  helper_->Send(frame);
}

LResult WebView::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id == kMsgWebFrames)
    TakeBrowserFrames();
  return 0;
}

void WebView::TakeBrowserFrames() {
  if (!HasBrowser())
    return;
  // Read before the frames: every frame came before the end, and an end after this look
  // wakes the view again.
  const bool ended = helper_->Ended();
  const WindowHandle self = Handle();
  // A parent's handler may run a nested loop in which the view opens its page anew: the
  // rest of this batch then belongs to a page that is gone. Held, the old browser cannot
  // be mistaken for a new one made at its address.
  const std::shared_ptr<WebHelper> helper = helper_;
  const int32_t page = page_;
  for (const Frame& frame : helper->TakeFrames(page)) {
    switch (frame.kind) {
      case FrameKind::kHtmlMsg:
        CallHtmlMsg(frame.a, frame.text);
        break;
      case FrameKind::kToLobby:
        CallHtmlToLobbyMsg(frame.a);
        break;
      case FrameKind::kEmbedFailed:
        Log("web view: the browser program could not embed the page in its window");
        Fail(Failure::kNotEmbedded);
        return;
      case FrameKind::kPageEnded:
        OnPageEnded();
        break;
      default:
        break;
    }
    // The parent's handler may have closed, destroyed or reopened the view.
    if (!IsWindow(self) || helper_ != helper || page_ != page)
      return;
  }
  if (ended)
    OnBrowserEnded();
}

void WebView::OnBrowserEnded() {
  Log("web view: the browser program ended; starting it again");
  OpenPage(true);
}

void WebView::OnPageEnded() {
  const auto now = std::chrono::steady_clock::now();
  while (!pageEnds_.empty() && now - pageEnds_.front() > std::chrono::minutes(1))
    pageEnds_.pop_front();
  pageEnds_.push_back(now);
  if (pageEnds_.size() >= kMaxPageEndsPerMinute) {
    Log("web view: the page keeps crashing; it shows that it cannot be shown");
    Fail(Failure::kCrashed);
    return;
  }
  Log("web view: the page's web process ended; opening the page again");
  SendPage();
}

}  // namespace platform::web
