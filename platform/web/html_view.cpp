#include "platform/web/html_view.h"

#include <unistd.h>

#include <atomic>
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
  helper_.reset();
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
  helper_.reset();
}

bool WebView::Navigate(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log("web view: refused to open a page that is not http or https");
    return false;
  }
  location_ = url;
  html_.clear();
  navigations_.push_back(url);
  if (helper_)
    SendToBrowser(int(FrameKind::kNavigate), 0, 0, url);
  else
    StartBrowserWhenReady();
  return true;
}

void WebView::LoadHtml(const std::string& gbkHtml) {
  location_.clear();
  html_ = GbkToUtf8(gbkHtml);
  if (helper_)
    SendToBrowser(int(FrameKind::kLoadHtml), 0, 0, html_);
  else
    StartBrowserWhenReady();
}

void WebView::Refresh() {
  if (location_.empty() && html_.empty())
    return;
  ++refreshes_;
  // A page's text has no address to reload from: it is handed over again.
  if (!html_.empty())
    SendToBrowser(int(FrameKind::kLoadHtml), 0, 0, html_);
  else
    SendToBrowser(int(FrameKind::kRefresh));
}

void WebView::OnSize(Size size) {
  SendToBrowser(int(FrameKind::kSize), size.width, size.height);
  Refresh();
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
  nativeWindow_ = id;
  if (id == 0) {  // its top-level window went away; a new one brings a new browser
    helper_.reset();
    return;
  }
  StartBrowserWhenReady();
}

void WebView::StartBrowserWhenReady() {
  if (nativeWindow_ != 0 && failure_ == Failure::kNone && (!location_.empty() || !html_.empty()))
    StartBrowser(nativeWindow_);
}

void WebView::StartBrowser(uint64_t nativeWindow) {
  helper_.reset();
  HelperOptions options;
  options.program = HelperProgram();
  options.display = NativeDisplay();
  options.nativeWindow = nativeWindow;
  options.scriptBridge = scriptBridge_;
  options.scrollBars = scrollBars_;
  helper_ = WebHelper::Start(options, Handle());
  if (!helper_) {
    if (access(options.program.c_str(), X_OK) != 0) {
      // Every view of the program meets the same missing file: one line says it.
      static std::atomic<bool> told{false};
      if (!told.exchange(true))
        Log("web view: the browser program " + options.program +
            " is missing; pages show that they cannot be shown");
      Fail(Failure::kMissing);
    } else {
      Log("web view: the browser program " + options.program + " could not be started");
      Fail(Failure::kNotStarted);
    }
    return;
  }
  SendToBrowser(int(FrameKind::kSize), GetSize().width, GetSize().height);
  if (!location_.empty())
    SendToBrowser(int(FrameKind::kNavigate), 0, 0, location_);
  else if (!html_.empty())
    SendToBrowser(int(FrameKind::kLoadHtml), 0, 0, html_);
}

void WebView::Fail(Failure failure) {
  if (failure == Failure::kEnded && helper_)
    Log("web view: the browser program ended; the page shows that it cannot be shown");
  helper_.reset();
  failure_ = failure;
  // Without a native window over it the view's own pixels show.
  UnregisterNativeChild(this);
  nativeWindow_ = 0;
  InvalidateAll();
}

void WebView::OnPaint(DeviceContext& dc) {
  if (failure_ == Failure::kNone)
    return;
  const char* reason = failure_ == Failure::kMissing      ? "找不到网页组件 webview-helper"
                       : failure_ == Failure::kNotStarted ? "网页组件无法启动"
                                                          : "网页组件已退出";
  const Rect all = ClientRect();
  const int middle = all.Height() / 2;
  const uint32_t format = kTextCenter | kTextVCenter | kTextSingleLine | kTextNoPrefix;
  dc.DrawText("无法显示此网页", Font::Create("微软雅黑", -18, kFontWeightBold),
              Rect{all.left, middle - 30, all.right, middle}, format, kFailureText);
  dc.DrawText(reason, Font::Create("微软雅黑", -14), Rect{all.left, middle, all.right, middle + 24},
              format, kFailureText);
}

void WebView::SendToBrowser(int kind, int32_t a, int32_t b, const std::string& text) {
  if (helper_ && !helper_->Send(Frame{FrameKind(kind), a, b, text}))
    Fail(Failure::kEnded);
}

LResult WebView::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id == kMsgWebFrames)
    TakeBrowserFrames();
  return 0;
}

void WebView::TakeBrowserFrames() {
  if (!helper_)
    return;
  const WindowHandle self = Handle();
  for (const Frame& frame : helper_->TakeFrames()) {
    if (frame.kind == FrameKind::kHtmlMsg)
      CallHtmlMsg(frame.a, frame.text);
    else if (frame.kind == FrameKind::kToLobby)
      CallHtmlToLobbyMsg(frame.a);
    // The parent's handler may have closed or destroyed the view.
    if (!IsWindow(self) || !helper_)
      return;
  }
  if (helper_->Ended())
    Fail(Failure::kEnded);
}

}  // namespace platform::web
