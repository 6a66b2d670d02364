// The menu a right click opens in every edit, as the desktop's edits have it: cut, copy,
// paste, delete and select all, always listed and greyed where they cannot act: a password
// field neither cuts nor copies, a read-only one neither cuts, pastes nor deletes, cut, copy
// and delete need a selection and select all a text. Paste reads the clipboard as Ctrl+V
// does (another program's copy too). The edits keep no undo, so the menu offers none.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/edit_control.h"

namespace controls {

// The menu's rows (controls/popup_menu.h), named here only: the skinned window, which installs
// the menu, stays below the menu window it would otherwise include.
struct PopupMenuItem;

enum EditMenuCommand : uint32_t {
  kEditMenuCut = 1,
  kEditMenuCopy = 2,
  kEditMenuPaste = 3,
  kEditMenuDelete = 4,
  kEditMenuSelectAll = 5,
};

// The items for `edit` as it is now.
std::vector<PopupMenuItem> EditMenuItems(const platform::EditControl& edit);
// Does what the chosen item says (0: nothing).
void RunEditMenuCommand(platform::EditControl& edit, uint32_t command);
// Gives `edit` the focus, shows its menu at the screen point and runs the choice.
void TrackEditMenu(platform::EditControl& edit, platform::Point screen);
// Makes a right click in any edit open its menu.
void InstallEditMenu();

}  // namespace controls
