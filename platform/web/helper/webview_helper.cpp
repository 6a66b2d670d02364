// The browser program of the lobby's web views: one WebKit view in a GtkPlug embedded in
// the native window the lobby gives it (XEmbed). It takes its orders from the socket the
// lobby hands it as a descriptor and sends the page's window.external calls back the same
// way (platform/web/web_channel.h).
//
//   webview-helper --display NAME --fd N --embed XID [--bridge] [--no-scroll]
//
// It also shows the desktop's file and folder chooser for the lobby, on its own:
//
//   webview-helper --choose folder|file --display NAME [--title TEXT] [--start PATH]
//
// which prints the chosen path (the on-disk name) and exits 0, or exits 1 when the player
// cancels.
//
// Only http and https pages are opened; downloads, new windows and local files are
// refused; the right button never reaches the page. A page's text handed over whole (a
// mail's body) is shown with scripts off, without a base address, and loads nothing but
// http and https pictures and styles. It ends when the lobby closes the
// socket or says so, or when the window it lives in goes away.
//
// Everything runs on GTK's main thread.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/web/web_channel.h"

namespace {

using platform::web::Frame;
using platform::web::FrameKind;

constexpr char kHandlerName[] = "gamecentre";

// window.external for the page: both methods post to the lobby and return true, as the
// page expects.
constexpr char kBridgeScript[] = R"JS(
(function () {
  var post = function (m) { window.webkit.messageHandlers.gamecentre.postMessage(m); };
  var external = {
    HtmlMsg: function (code, text) {
      post({kind: "msg", code: Number(code) | 0, text: String(text)});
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

constexpr char kNoScrollSheet[] = "html, body { overflow: hidden !important; }";

// What a page handed over as text may load: no scripts, no frames, no local files.
constexpr char kHtmlPolicy[] =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src http: https: data:; style-src 'unsafe-inline' http: https:\">";

struct Helper {
  int fd = -1;
  WebKitWebView* view = nullptr;
  bool scripts = true;       // the view's own setting, off while it shows a page's text
  bool loadingText = false;  // the empty address of a page's text may be opened once
};

void SetScripts(Helper* h, bool on) {
  if (h->scripts == on)
    return;
  h->scripts = on;
  webkit_settings_set_enable_javascript(webkit_web_view_get_settings(h->view), on);
}

void Send(Helper* h, const Frame& frame) {
  if (!platform::web::WriteFrame(h->fd, frame))
    gtk_main_quit();
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* h = static_cast<Helper*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_object(value))
    return;
  JSCValue* kind = jsc_value_object_get_property(value, "kind");
  JSCValue* code = jsc_value_object_get_property(value, "code");
  char* kindText = jsc_value_to_string(kind);
  Frame frame;
  frame.a = jsc_value_to_int32(code);
  if (std::strcmp(kindText, "msg") == 0) {
    JSCValue* text = jsc_value_object_get_property(value, "text");
    char* utf8 = jsc_value_to_string(text);
    frame.kind = FrameKind::kHtmlMsg;
    frame.text = utf8;
    g_free(utf8);
    g_object_unref(text);
    Send(h, frame);
  } else if (std::strcmp(kindText, "lobby") == 0) {
    frame.kind = FrameKind::kToLobby;
    Send(h, frame);
  }
  g_free(kindText);
  g_object_unref(kind);
  g_object_unref(code);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  auto* h = static_cast<Helper*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (h->loadingText && uri && std::strcmp(uri, "about:blank") == 0) {
        h->loadingText = false;
        return FALSE;
      }
      if (!uri || !platform::web::IsWebAddress(uri)) {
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

gboolean OnCommand(gint fd, GIOCondition condition, gpointer data) {
  auto* h = static_cast<Helper*>(data);
  std::optional<Frame> frame;
  if (condition & G_IO_IN)
    frame = platform::web::ReadFrame(fd);
  if (!frame) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  switch (frame->kind) {
    case FrameKind::kNavigate:
      if (platform::web::IsWebAddress(frame->text)) {
        SetScripts(h, true);
        webkit_web_view_load_uri(h->view, frame->text.c_str());
      }
      break;
    case FrameKind::kLoadHtml: {
      SetScripts(h, false);
      h->loadingText = true;
      const std::string page = kHtmlPolicy + frame->text;
      webkit_web_view_load_html(h->view, page.c_str(), nullptr);
      break;
    }
    case FrameKind::kRefresh:
      webkit_web_view_reload(h->view);
      break;
    case FrameKind::kSize:
      if (frame->a > 0 && frame->b > 0) {
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(h->view));
        gtk_window_resize(GTK_WINDOW(top), frame->a, frame->b);
      }
      break;
    case FrameKind::kClose:
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    default:
      break;
  }
  return G_SOURCE_CONTINUE;
}

// The chooser of --choose: a modal GTK dialog of its own.
int RunChooser(bool folder, const std::string& title, const std::string& start) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.empty() ? nullptr : title.c_str(), nullptr,
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, folder ? "_Select" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!start.empty()) {
    if (folder || g_file_test(start.c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(chooser, start.c_str());
    else
      gtk_file_chooser_set_filename(chooser, start.c_str());
  }
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  int rc = 1;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(chooser)) {
      std::fputs(name, stdout);
      rc = std::fflush(stdout) == 0 ? 0 : 1;
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  int fd = -1;
  unsigned long embed = 0;
  bool bridge = false, scroll = true;
  std::string choose, title, start;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--choose" && i + 1 < argc)
      choose = argv[++i];
    else if (a == "--title" && i + 1 < argc)
      title = argv[++i];
    else if (a == "--start" && i + 1 < argc)
      start = argv[++i];
    else if (a == "--display" && i + 1 < argc)
      setenv("DISPLAY", argv[++i], 1);  // the browser's own processes read it too
    else if (a == "--fd" && i + 1 < argc)
      fd = std::atoi(argv[++i]);
    else if (a == "--embed" && i + 1 < argc)
      embed = std::strtoul(argv[++i], nullptr, 10);
    else if (a == "--bridge")
      bridge = true;
    else if (a == "--no-scroll")
      scroll = false;
  }
  if (choose == "folder" || choose == "file") {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv))
      return 1;
    return RunChooser(choose == "folder", title, start);
  }
  if (fd < 0 || embed == 0) {
    std::fprintf(
        stderr,
        "usage: webview-helper --display NAME --fd N --embed XID [--bridge] [--no-scroll]\n");
    return 2;
  }
  // The embedded view draws without GL: a plain X server (Xvfb) has none, and an embedded
  // plug has no use for it.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv))
    return 1;

  Helper helper;
  helper.fd = fd;

  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (bridge) {
    g_signal_connect(content, (std::string("script-message-received::") + kHandlerName).c_str(),
                     G_CALLBACK(OnScriptMessage), &helper);
    webkit_user_content_manager_register_script_message_handler(content, kHandlerName);
    WebKitUserScript* script =
        webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  if (!scroll) {
    WebKitUserStyleSheet* sheet =
        webkit_user_style_sheet_new(kNoScrollSheet, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
  }

  helper.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "user-content-manager", content, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(helper.view);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(helper.view, "decide-policy", G_CALLBACK(OnDecidePolicy), &helper);
  g_signal_connect(helper.view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
  g_signal_connect(helper.view, "button-press-event", G_CALLBACK(OnButton), nullptr);
  g_signal_connect(helper.view, "button-release-event", G_CALLBACK(OnButton), nullptr);

  GtkWidget* plug = gtk_plug_new(Window(embed));
  g_signal_connect(plug, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(plug), GTK_WIDGET(helper.view));
  gtk_widget_show_all(plug);

  g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnCommand, &helper);
  gtk_main();
  return 0;
}
