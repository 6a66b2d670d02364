// The file and folder chooser the helper shows for the lobby (--choose): GTK's own dialog,
// in Chinese where GTK has that translation, sized to fit the screen's work area and
// centred over the lobby window that asked.
#pragma once

#include <optional>
#include <string>

namespace chooser {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// "x,y,width,height" with a positive size; nothing otherwise.
std::optional<Area> ParseArea(const std::string& text);

// Makes GTK's messages Chinese; before gtk_init, which must then leave the locale alone.
void UseChineseMessages();

// Runs the dialog: prints the chosen on-disk path and returns 0, or returns 1 when the
// player cancels. `over`: the asking window's rectangle on the screen, when known.
int Run(bool folder, const std::string& title, const std::string& start,
        const std::optional<Area>& over);

}  // namespace chooser
