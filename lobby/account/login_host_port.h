// What the login panel needs of the main window, apart from the panel itself: a host's header
// includes this one, not the panel's.
//
// User-interface thread only.
#pragma once

#include <string>
#include <utility>

#include "lobby/account/register_host.h"

namespace controls {
class CMyComboBox;
}
namespace platform {
class Window;
}

namespace lobby {

// What the panel needs of the main window (with what its registration page needs).
class ILoginHost : public IRegisterHost {
 public:
  virtual ~ILoginHost() = default;
  // Fills the combo with the saved accounts; returns the last account and its digest.
  virtual std::pair<std::string, std::string> LoadSavedAccountsInto(
      controls::CMyComboBox* combo) = 0;
  // Opens the web page of config.ini [login] `key` in the system's browser.
  virtual void OpenLoginLink(const std::string& key) = 0;
  // The repair: the record of installed versions goes, so that the update client fetches
  // every module again at its next check.
  virtual void RepairLobby() = 0;
  // Hides the lobby's text tip when it shows.
  virtual void HideTextTip() = 0;
  // Runs the registration page or the repair notice modally; returns the run's code.
  virtual int RunAccountDialog(platform::Window& dlg) = 0;
};

}  // namespace lobby
