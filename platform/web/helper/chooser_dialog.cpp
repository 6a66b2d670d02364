#include "platform/web/helper/chooser_dialog.h"

#include <gtk/gtk.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace chooser {
namespace {

// GTK's own catalogue, whose words the dialog's buttons take.
constexpr char kGtkDomain[] = "gtk30";
// Room left around the dialog on the screen.
constexpr int kMargin = 16;

// The dialog fits the work area and stands centred over `over` (else over the work area),
// inside the work area.
void Place(GtkWindow* window, const std::optional<Area>& over) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display)
    monitor = gdk_display_get_monitor(display, 0);
  if (!monitor)
    return;
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  // GTK sizes the dialog again after this (its remembered or font-based size): the hint
  // holds it to the screen then too.
  GdkGeometry most{};
  most.max_width = std::max(1, work.width - 2 * kMargin);
  most.max_height = std::max(1, work.height - 2 * kMargin);
  gtk_window_set_geometry_hints(window, nullptr, &most, GDK_HINT_MAX_SIZE);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  width = std::min(width, most.max_width);
  height = std::min(height, most.max_height);
  const Area centre = over ? *over : Area{work.x, work.y, work.width, work.height};
  int x = centre.x + (centre.width - width) / 2;
  int y = centre.y + (centre.height - height) / 2;
  x = std::max(work.x, std::min(x, work.x + work.width - width));
  y = std::max(work.y, std::min(y, work.y + work.height - height));
  gtk_window_resize(window, width, height);
  gtk_window_move(window, x, y);
}

struct Placement {
  std::optional<Area> over;
};

// GTK settles the dialog's size (its remembered or its font-based one) when it is made
// ready for the screen: placed then, before it is shown.
void OnRealize(GtkWidget* widget, gpointer data) {
  Place(GTK_WINDOW(widget), static_cast<Placement*>(data)->over);
}

}  // namespace

std::optional<Area> ParseArea(const std::string& text) {
  Area a;
  char end = 0;
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &a.x, &a.y, &a.width, &a.height, &end) != 4 ||
      a.width <= 0 || a.height <= 0)
    return std::nullopt;
  return a;
}

void UseChineseMessages() {
  setlocale(LC_ALL, "");
  // gettext reads no language list in the plain C locale: its UTF-8 form reads one.
  const char* messages = setlocale(LC_MESSAGES, nullptr);
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    setlocale(LC_MESSAGES, "C.UTF-8");
  setenv("LANGUAGE", "zh_CN:zh", 1);
  gtk_disable_setlocale();
}

int Run(bool folder, const std::string& title, const std::string& start,
        const std::optional<Area>& over) {
  const char* shownTitle = !title.empty() ? title.c_str()
                           : folder       ? g_dgettext(kGtkDomain, "Select a Folder")
                                          : g_dgettext(kGtkDomain, "Select a File");
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      shownTitle, nullptr,
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      g_dgettext(kGtkDomain, "_Cancel"), GTK_RESPONSE_CANCEL,
      g_dgettext(kGtkDomain, folder ? "_Select" : "_Open"), GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!start.empty()) {
    if (folder || g_file_test(start.c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(chooser, start.c_str());
    else
      gtk_file_chooser_set_filename(chooser, start.c_str());
  }
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  Placement placement{over};
  g_signal_connect_after(dialog, "realize", G_CALLBACK(OnRealize), &placement);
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

}  // namespace chooser
