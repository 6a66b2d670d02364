#include "controls/edit_menu.h"

#include "controls/popup_menu.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/screen.h"

namespace controls {

std::vector<PopupMenuItem> EditMenuItems(const platform::EditControl& edit) {
  const bool selection = edit.HasSelection();
  const bool secret = edit.PasswordChar() != 0;
  const bool writable = !edit.IsReadOnly();
  return {{"剪切", kEditMenuCut, selection && !secret && writable},
          {"复制", kEditMenuCopy, selection && !secret},
          {"粘贴", kEditMenuPaste, writable},
          {"删除", kEditMenuDelete, selection && writable},
          {"全选", kEditMenuSelectAll, !edit.GetText().empty()}};
}

void RunEditMenuCommand(platform::EditControl& edit, uint32_t command) {
  switch (command) {
    case kEditMenuCut:
      edit.Cut();
      break;
    case kEditMenuCopy:
      edit.Copy();
      break;
    case kEditMenuPaste:
      edit.Paste();
      break;
    case kEditMenuDelete:
      edit.Clear();
      break;
    case kEditMenuSelectAll:
      edit.SelectAll();
      break;
    default:
      break;
  }
}

void TrackEditMenu(platform::EditControl& edit, platform::Point screen) {
  edit.SetFocus();
  CPopupMenu menu(EditMenuItems(edit));
  const platform::WindowHandle handle = edit.Handle();
  const uint32_t command = menu.Track(edit.TopLevel(), screen);
  // The edit may have gone while the menu was up (its dialog closed). It keeps the keyboard
  // it had before the menu, unless the player went to another window meanwhile.
  if (!platform::IsWindow(handle))
    return;
  if (platform::GetActiveWindow() == edit.TopLevel()->Handle())
    edit.SetFocus();
  RunEditMenuCommand(edit, command);
}

void InstallEditMenu() {
  platform::EditControl::SetContextMenuHook(TrackEditMenu);
}

}  // namespace controls
