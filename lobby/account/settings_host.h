// What the settings windows (the lobby page and the in-game dialog) need of the main
// window: where the signed-in account's settings file lies, whether the sound player runs,
// the skin colour, and the main window's work after a change (show the room window, send
// the table settings, make every settings window read the file again).
//
// User-interface thread only.
#pragma once

#include <string>

namespace lobby {

class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  // The program folder (GBK, ends with '/').
  virtual std::string ProgramFolder() const = 0;
  // The signed-in account; empty before sign-in.
  virtual std::string Account() const = 0;
  // The main window's skin folder (GBK, ends with '/').
  virtual std::string MainSkinFolder() const = 0;
  virtual bool RedSkin() const = 0;
  // The sound player was started and runs.
  virtual bool SoundPlayerRuns() const = 0;
  // Shows the room window in place of the other sub-windows.
  virtual void ShowRoomWindow() = 0;
  // Compares the table rule with the settings and sends the table settings when it changed.
  virtual void ApplyTableSettings() = 0;
  // Every settings window reads the file again.
  virtual void ReloadSettings() = 0;
  // The pooled message box with an OK button (kind 3, parameter 0).
  virtual void ShowNotice(const std::string& text) = 0;
};

}  // namespace lobby
