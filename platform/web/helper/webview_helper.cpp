// The browser program of the lobby's web views: one process draws the pages of every view,
// each a WebKit view in a GtkPlug embedded in the native window the lobby gives it (XEmbed).
// It takes its orders from the socket the lobby hands it as a descriptor and sends the
// pages' window.external calls back the same way, each frame naming its view
// (platform/web/web_channel.h).
//
//   webview-helper --display NAME --fd N
//
// It also shows the desktop's file and folder chooser for the lobby, on its own:
//
//   webview-helper --choose folder|file --display NAME [--title TEXT] [--start PATH]
//                  [--over X,Y,WIDTH,HEIGHT]
//
// which prints the chosen path (the on-disk name) and exits 0, or exits 1 when the player
// cancels. The dialog stands centred over the --over rectangle (the asking window's).
//
// The pages share one ephemeral web context and are related, so that WebKit draws them all
// in one web process. When that process ends every view is told, and the lobby opens its
// page again. While no web process runs (at first, and after one ended) the first page
// asked for starts one alone and the others' pages wait until it has committed its own: a
// second page asked of a web process still starting may start loading and never get
// further. A view whose window cannot be found (or goes away under it) is reported to the
// lobby instead of being shown as a window of its own, or as none.
//
// Only http and https pages are opened; downloads, new windows and local files are
// refused; the right button never reaches the page. A page's text handed over whole (a
// mail's body) is shown with scripts off, without a base address, and loads nothing from
// anywhere (no picture or style sheet, which would tell its sender it was read) and goes
// nowhere after it is shown (no refresh to another page, no link). A page's message too large for
// the channel is dropped with a log line (the page's call still returns true). It ends when the
// lobby closes the socket or says so, or when the lobby's process ends.
//
// Everything runs on GTK's main thread.
#include <X11/Xlib.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/helper/chooser_dialog.h"
#include "platform/web/web_channel.h"

namespace {

using platform::web::Frame;
using platform::web::FrameKind;

constexpr char kHandlerName[] = "gamecentre";

// window.external for the page: both methods post to the lobby and return true, as the
// page expects. A text longer than MAX_TEXT characters is more than MAX_TEXT bytes, too
// long for the channel whatever its characters: only a notice that it was dropped is posted,
// before the text costs the web process a copy on its way to the helper (which checks the
// exact size of the rest).
constexpr char kBridgeScript[] = R"JS(
(function () {
  var post = function (m) { window.webkit.messageHandlers.gamecentre.postMessage(m); };
  var external = {
    HtmlMsg: function (code, text) {
      text = String(text);
      if (text.length <= MAX_TEXT)
        post({kind: "msg", code: Number(code) | 0, text: text});
      else
        post({kind: "dropped", code: Number(code) | 0});
      return true;
    },
    HtmlToLobbyMsg: function (code) {
      post({kind: "lobby", code: Number(code) | 0});
      return true;
    }
  };
  try {
    Object.defineProperty(window, "external", {value: external, configurable: true});
  } catch (e) {
    window.external = external;
  }
})();
)JS";

std::string BridgeScript() {
  std::string script = kBridgeScript;
  const std::string limit = std::to_string(platform::web::kMaxFrameBody);
  for (size_t at = script.find("MAX_TEXT"); at != std::string::npos; at = script.find("MAX_TEXT"))
    script.replace(at, 8, limit);
  return script;
}

constexpr char kNoScrollSheet[] = "html, body { overflow: hidden !important; }";

// What a page handed over as text may load: its own inline styles and pictures written
// into it, nothing from a server or a file, no scripts, no frames.
constexpr char kHtmlPolicy[] =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src data:; style-src 'unsafe-inline'\">";

struct Helper;

// One view's page.
struct Page {
  Helper* helper = nullptr;
  int32_t number = 0;
  GtkWidget* plug = nullptr;
  WebKitWebView* view = nullptr;                // held while the page lives
  WebKitUserContentManager* content = nullptr;  // held while the page lives
  bool scripts = true;        // the view's own setting, off while it shows a page's text
  bool showingText = false;   // a page's text is shown: it navigates nowhere
  bool loadingText = false;   // the empty address of a page's text may be opened once
  std::optional<Frame> held;  // its page, waiting for a web process to be up (see Helper)
};

// How long the page that starts a web process may take before the pages held behind it are
// asked for anyway: a page that never loads must not keep the others blank.
constexpr guint kStartingSeconds = 20;

struct Helper {
  int fd = -1;
  WebKitWebContext* context = nullptr;
  std::map<int32_t, Page*> pages;
  // A page has committed in the web process the pages share, which still runs.
  bool processUp = false;
  // Until then, the page whose load starts the web process; the other pages' orders are held
  // until it has committed its page (or failed, closed or ended, or took too long).
  Page* starting = nullptr;
  guint startingTimer = 0;
};

void SetScripts(Page* p, bool on) {
  if (p->scripts == on)
    return;
  p->scripts = on;
  webkit_settings_set_enable_javascript(webkit_web_view_get_settings(p->view), on);
}

void LogDropped(int32_t view, int32_t code) {
  std::fprintf(stderr,
               "webview-helper: dropped a page's message too large to send (view %d, code %d)\n",
               view, code);
}

void Send(Helper* h, const Frame& frame) {
  if (!platform::web::FitsChannel(frame)) {
    LogDropped(frame.view, frame.a);
    return;
  }
  if (!platform::web::WriteFrame(h->fd, frame))
    gtk_main_quit();
}

void SendAbout(Page* p, FrameKind kind, int32_t a = 0) {
  Frame frame;
  frame.kind = kind;
  frame.view = p->number;
  frame.a = a;
  Send(p->helper, frame);
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* p = static_cast<Page*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_object(value))
    return;
  JSCValue* kind = jsc_value_object_get_property(value, "kind");
  JSCValue* code = jsc_value_object_get_property(value, "code");
  char* kindText = jsc_value_to_string(kind);
  Frame frame;
  frame.view = p->number;
  frame.a = jsc_value_to_int32(code);
  if (std::strcmp(kindText, "msg") == 0) {
    JSCValue* text = jsc_value_object_get_property(value, "text");
    char* utf8 = jsc_value_to_string(text);
    frame.kind = FrameKind::kHtmlMsg;
    frame.text = utf8;
    g_free(utf8);
    g_object_unref(text);
    Send(p->helper, frame);
  } else if (std::strcmp(kindText, "lobby") == 0) {
    frame.kind = FrameKind::kToLobby;
    Send(p->helper, frame);
  } else if (std::strcmp(kindText, "dropped") == 0) {
    LogDropped(frame.view, frame.a);
  }
  g_free(kindText);
  g_object_unref(kind);
  g_object_unref(code);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  auto* p = static_cast<Page*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (p->loadingText && uri && std::strcmp(uri, "about:blank") == 0) {
        p->loadingText = false;
        return FALSE;
      }
      if (p->showingText || !uri || !platform::web::IsWebAddress(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // What the view cannot show would be a download.
      if (!webkit_response_policy_decision_is_mime_type_supported(
              WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void StopStarting(Helper* h, bool oneAtATime);

// The web process of the pages ended: this page is blank until the lobby opens it again.
void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
  auto* p = static_cast<Page*>(data);
  p->helper->processUp = false;
  if (p->helper->starting == p)
    StopStarting(p->helper, true);
  SendAbout(p, FrameKind::kPageEnded, int32_t(reason));
}

// A committed page is in a running web process: the pages held may be asked of it.
void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* p = static_cast<Page*>(data);
  if (event != WEBKIT_LOAD_COMMITTED)
    return;
  p->helper->processUp = true;
  if (p->helper->starting)
    StopStarting(p->helper, false);
}

// The starting page's load failed: the web process answered, so the pages held may go. A
// load cancelled by the page's own newer order is no failure: that order is loading now.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto* p = static_cast<Page*>(data);
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
    return FALSE;
  if (p->helper->starting == p)
    StopStarting(p->helper, false);
  return FALSE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  return TRUE;
}

// The right button is swallowed before the page sees it.
gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer) {
  return event->button == GDK_BUTTON_SECONDARY ? TRUE : FALSE;
}

// The plug went: closed by the lobby, or its window destroyed under it (then the lobby is
// told, as the page is no longer shown).
void OnPlugDestroyed(GtkWidget*, gpointer data) {
  auto* p = static_cast<Page*>(data);
  Helper* h = p->helper;
  auto it = h->pages.find(p->number);
  if (it != h->pages.end() && it->second == p) {
    h->pages.erase(it);
    SendAbout(p, FrameKind::kEmbedFailed);
  }
  if (h->starting == p)
    StopStarting(h, true);
  g_signal_handlers_disconnect_by_data(p->content, p);
  g_signal_handlers_disconnect_by_data(p->view, p);
  g_object_unref(p->content);
  g_object_unref(p->view);
  delete p;
}

// Destroys a plug (its page freed, see OnPlugDestroyed). Its window may have gone with the
// lobby's window it lived in, which is no fault: that error is the only one not logged.
void DestroyPlug(GtkWidget* plug) {
  GdkDisplay* display = gtk_widget_get_display(plug);
  gdk_x11_display_error_trap_push(display);
  gtk_widget_destroy(plug);
  const gint error = gdk_x11_display_error_trap_pop(display);
  if (error != 0 && error != BadWindow)
    std::fprintf(stderr, "webview-helper: X error %d while closing a view\n", error);
}

// True when the server has the plug's own window inside `embed`. GDK cannot say: when the
// window it would make in `embed` cannot be made, GtkPlug's own trap takes the error and
// makes it on the root window instead, and GDK's idea of the parent is not the server's.
bool PlugIsIn(GtkWidget* plug, Window embed) {
  GdkWindow* window = gtk_widget_get_window(plug);
  if (!window)
    return false;
  GdkDisplay* display = gtk_widget_get_display(plug);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  gdk_x11_display_error_trap_push(display);
  const Status found = XQueryTree(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), &root,
                                  &parent, &children, &count);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (children)
    XFree(children);
  return found != 0 && parent == embed;
}

// A new view's page in the X window `embed`; null (the lobby told) when the page could not
// be put in that window.
Page* OpenPage(Helper* h, int32_t number, Window embed, int32_t flags) {
  auto* p = new Page;
  p->helper = h;
  p->number = number;
  p->content = webkit_user_content_manager_new();
  if (flags & platform::web::kOpenBridge) {
    g_signal_connect(p->content, (std::string("script-message-received::") + kHandlerName).c_str(),
                     G_CALLBACK(OnScriptMessage), p);
    webkit_user_content_manager_register_script_message_handler(p->content, kHandlerName);
    static const std::string bridge = BridgeScript();
    WebKitUserScript* script =
        webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(p->content, script);
    webkit_user_script_unref(script);
  }
  if (flags & platform::web::kOpenNoScroll) {
    WebKitUserStyleSheet* sheet =
        webkit_user_style_sheet_new(kNoScrollSheet, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(p->content, sheet);
    webkit_user_style_sheet_unref(sheet);
  }

  // Related to a page already open, the view shares its web process.
  WebKitWebView* related = h->pages.empty() ? nullptr : h->pages.begin()->second->view;
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  p->view = WEBKIT_WEB_VIEW(
      related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings,
                             "user-content-manager", p->content, nullptr)
              : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", h->context, "settings", settings,
                             "user-content-manager", p->content, nullptr));
  g_object_unref(settings);
  g_object_ref_sink(p->view);
  g_signal_connect(p->view, "decide-policy", G_CALLBACK(OnDecidePolicy), p);
  g_signal_connect(p->view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
  g_signal_connect(p->view, "button-press-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(p->view, "button-release-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(p->view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), p);
  g_signal_connect(p->view, "load-changed", G_CALLBACK(OnLoadChanged), p);
  g_signal_connect(p->view, "load-failed", G_CALLBACK(OnLoadFailed), p);

  p->plug = gtk_plug_new(embed);
  g_signal_connect(p->plug, "destroy", G_CALLBACK(OnPlugDestroyed), p);
  gtk_container_add(GTK_CONTAINER(p->plug), GTK_WIDGET(p->view));
  h->pages[number] = p;
  // A window the server does not know, or one that goes before the plug's own window is
  // made in it, leaves the plug on the root window, unmapped: a blank view. Only the server
  // tells where the plug's window is.
  GdkDisplay* display = gtk_widget_get_display(p->plug);
  gdk_x11_display_error_trap_push(display);
  gtk_widget_show_all(p->plug);
  const gint error = gdk_x11_display_error_trap_pop(display);
  if (error != 0 || !PlugIsIn(p->plug, embed)) {
    std::fprintf(stderr,
                 "webview-helper: view %d could not be embedded in window 0x%lx (X error %d)\n",
                 number, static_cast<unsigned long>(embed), error);
    DestroyPlug(p->plug);  // tells the lobby and frees the page
    return nullptr;
  }
  return p;
}

void ClosePage(Helper* h, int32_t number) {
  auto it = h->pages.find(number);
  if (it == h->pages.end())
    return;
  GtkWidget* plug = it->second->plug;
  h->pages.erase(it);
  DestroyPlug(plug);  // the lobby's window may have gone first
}

// The X errors the program-wide trap (see main) took since the last look are written to
// standard error: taken quietly, a real fault would leave no trace. They may come from any
// drawing since the last order, so the line names no view as their cause.
void LogTrappedXErrors(int32_t view) {
  GdkDisplay* display = gdk_display_get_default();
  const gint error = gdk_x11_display_error_trap_pop(display);
  if (error != 0)
    std::fprintf(stderr, "webview-helper: X error %d since the last order (now for view %d)\n",
                 error, view);
  gdk_x11_display_error_trap_push(display);
}

// A navigate, page's text or refresh order, carried out now; false when nothing loads.
bool Load(Page* p, const Frame& frame) {
  switch (frame.kind) {
    case FrameKind::kNavigate:
      if (!platform::web::IsWebAddress(frame.text))
        return false;
      SetScripts(p, true);
      p->showingText = false;
      p->loadingText = false;
      webkit_web_view_load_uri(p->view, frame.text.c_str());
      return true;
    case FrameKind::kLoadHtml: {
      SetScripts(p, false);
      p->showingText = true;
      p->loadingText = true;
      const std::string page = kHtmlPolicy + frame.text;
      webkit_web_view_load_html(p->view, page.c_str(), nullptr);
      return true;
    }
    case FrameKind::kRefresh:
      // A page's text is opened again at its empty address, once.
      p->loadingText = p->showingText;
      webkit_web_view_reload(p->view);
      return true;
    default:
      return false;
  }
}

void StopStarting(Helper* h, bool oneAtATime);

gboolean OnStartingTooLong(gpointer data) {
  auto* h = static_cast<Helper*>(data);
  h->startingTimer = 0;
  StopStarting(h, false);
  return G_SOURCE_REMOVE;
}

// A page's order: while no web process runs, it is held if another page's load is starting
// one, or starts one itself.
void OpenWhenUp(Page* p, const Frame& frame) {
  Helper* h = p->helper;
  if (!h->processUp && h->starting && h->starting != p) {
    // The lobby's latest page for it counts; a refresh of a page not loaded yet adds nothing.
    if (frame.kind != FrameKind::kRefresh || !p->held)
      p->held = frame;
    return;
  }
  const bool starts = !h->processUp && !h->starting;
  if (starts) {
    h->starting = p;
    h->startingTimer = g_timeout_add_seconds(kStartingSeconds, OnStartingTooLong, h);
  }
  if (!Load(p, frame) && starts)
    StopStarting(h, true);
}

// A web process is up, or the page starting one went, failed or took too long: the held
// pages are asked for. When no process may run yet (the starting page's process ended, its
// view went or its order loaded nothing) the first of them starts one and the others wait
// for it again; otherwise they go together, so that a page that never answers holds the
// others once, not once for each.
void StopStarting(Helper* h, bool oneAtATime) {
  h->starting = nullptr;
  if (h->startingTimer) {
    g_source_remove(h->startingTimer);
    h->startingTimer = 0;
  }
  std::vector<Page*> held;
  for (const auto& [number, page] : h->pages)
    if (page->held)
      held.push_back(page);
  for (Page* page : held) {
    if (!page->held)
      continue;  // asked for already, should an earlier one's load have ended at once
    const Frame frame = std::move(*page->held);
    page->held.reset();
    if (oneAtATime)
      OpenWhenUp(page, frame);
    else
      Load(page, frame);
  }
}

void Obey(Helper* h, const Frame& frame) {
  if (frame.kind == FrameKind::kOpen) {
    if (h->pages.count(frame.view) == 0)
      OpenPage(h, frame.view, Window(uint32_t(frame.a)), frame.b);
    return;
  }
  if (frame.kind == FrameKind::kCloseView) {
    ClosePage(h, frame.view);
    return;
  }
  auto it = h->pages.find(frame.view);
  if (it == h->pages.end())
    return;  // a view closed or never embedded
  Page* p = it->second;
  switch (frame.kind) {
    case FrameKind::kNavigate:
    case FrameKind::kLoadHtml:
    case FrameKind::kRefresh:
      OpenWhenUp(p, frame);
      break;
    case FrameKind::kSize:
      if (frame.a > 0 && frame.b > 0)
        gtk_window_resize(GTK_WINDOW(p->plug), frame.a, frame.b);
      break;
    default:
      break;
  }
}

gboolean OnCommand(gint fd, GIOCondition condition, gpointer data) {
  auto* h = static_cast<Helper*>(data);
  Frame frame;
  platform::web::ReadResult result = platform::web::ReadResult::kEnded;
  if (condition & G_IO_IN)
    result = platform::web::ReadFrame(fd, frame);
  if (result == platform::web::ReadResult::kSkipped)
    return G_SOURCE_CONTINUE;
  if (result == platform::web::ReadResult::kEnded || frame.kind == FrameKind::kQuit) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  Obey(h, frame);
  LogTrappedXErrors(frame.view);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  // A helper that hangs would never read the end of the lobby's socket: it ends with the
  // lobby instead (the lobby starts it from its user-interface thread, which lives as long
  // as the lobby). A lobby that ended just before the signal was asked for is seen in the
  // parent that changed; one gone earlier still left its socket closed, the usual end.
  const pid_t lobby = getppid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != lobby)
    return 1;

  int fd = -1;
  std::string choose, title, start, over;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--choose" && i + 1 < argc)
      choose = argv[++i];
    else if (a == "--title" && i + 1 < argc)
      title = argv[++i];
    else if (a == "--start" && i + 1 < argc)
      start = argv[++i];
    else if (a == "--over" && i + 1 < argc)
      over = argv[++i];
    else if (a == "--display" && i + 1 < argc)
      setenv("DISPLAY", argv[++i], 1);  // the browser's own processes read it too
    else if (a == "--fd" && i + 1 < argc)
      fd = std::atoi(argv[++i]);
  }
  if (choose == "folder" || choose == "file") {
    chooser::UseChineseMessages();
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv))
      return 1;
    return chooser::Run(choose == "folder", title, start, chooser::ParseArea(over));
  }
  if (fd < 0) {
    std::fprintf(stderr, "usage: webview-helper --display NAME --fd N\n");
    return 2;
  }
  // The embedded views draw without GL: a plain X server (Xvfb) has none, and an embedded
  // plug has no use for it. Without compositing the pages come over shared memory, so the
  // DMA-BUF renderer and its buffer allocator are not set up in this program either (about
  // 5 MB of its memory). WebKit's web process still opens an EGL display, and with it Mesa's
  // driver and LLVM, whatever is set here.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv))
    return 1;

  // A view's window may go at any time (its lobby window closed) while its plug still draws
  // in it, and GDK ends the program on an X error no trap of its own expects: one view's
  // window would end every view. This trap takes every such error (GDK's own traps, and the
  // one around each embedding, still take theirs first); it is emptied into the log after
  // each order from the lobby.
  gdk_x11_display_error_trap_push(gdk_display_get_default());

  Helper helper;
  helper.fd = fd;
  helper.context = webkit_web_context_new_ephemeral();
  g_signal_connect(helper.context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);

  g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnCommand, &helper);
  gtk_main();
  return 0;
}
