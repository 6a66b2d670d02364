// What the save manager's windows ask of the player, through the main window's boxes.
//
// User-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {
class Window;
}

namespace companions {

// One entry of a popup menu: the command it stands for and its text.
struct MenuEntry {
  int command = 0;
  std::string text;
};

class IStowkeepPrompts {
 public:
  virtual ~IStowkeepPrompts() = default;
  // A message with an OK button; returns when the player closed it.
  virtual void ShowMessage(const std::string& text) = 0;
  // A Yes/No question with a warning icon: true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A popup menu at the screen point: its top-left corner there, or its right or bottom
  // edge when asked. Returns the chosen entry's command, 0 when the menu closed without one.
  virtual int TrackMenu(const std::vector<MenuEntry>& entries, platform::Point screen,
                        bool alignRight, bool alignBottom) = 0;
};

// The skinned boxes and menus over `owner` (the save manager's main window).
std::unique_ptr<IStowkeepPrompts> MakeStowkeepBoxes(platform::Window& owner);

}  // namespace companions
