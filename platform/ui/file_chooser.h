// The desktop's own file and folder choosers. GTK's chooser runs in the web views' helper
// program (platform/web/helper), so the programs themselves never link GTK. It speaks
// Chinese where GTK has that translation, fits the screen and stands centred over the
// owner's top-level window. While the chooser is open the owner is disabled and the calling
// thread keeps serving its message queue, as a modal dialog would.
//
// Paths go in and come out as GBK (the GB18030 superset spells every name); a chosen name
// that is not UTF-8 on disk is refused (no answer), since the lobby could not name it again.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

class Window;

enum class ChooserKind { kFolder, kFile };

struct ChooserRequest {
  ChooserKind kind = ChooserKind::kFolder;
  std::string title;    // GBK; empty: the desktop's own
  std::string initial;  // GBK: the folder (or file) shown first; empty: the current folder
};

// The chosen folder, or nothing when the player cancelled or no chooser could be shown (no
// display, no helper program).
std::optional<std::string> BrowseForFolder(Window* owner, const std::string& title,
                                           const std::string& initialFolder);
// The chosen file, likewise.
std::optional<std::string> BrowseForFile(Window* owner, const std::string& title,
                                         const std::string& initialPath);

// Tests answer in place of the chooser: while a hook is set it is asked instead of the
// desktop. Returns the hook it replaces; an empty hook restores the desktop's chooser.
using ChooserHook = std::function<std::optional<std::string>(const ChooserRequest&)>;
ChooserHook SetChooserHookForTest(ChooserHook hook);

}  // namespace platform
