// What the table settings dialog needs of the lobby, apart from the dialog: the host's header
// includes this one, not the dialog's.
//
// User-interface thread only.
#pragma once

#include <string>

namespace lobby {

// What the table settings dialog asks of the lobby: the per-user settings file, the VIP
// state, the skin, its notices and what follows a save.
class ITableSettingsHost {
 public:
  virtual ~ITableSettingsHost() = default;
  // The per-user settings file; empty while nobody is signed in.
  virtual std::string SettingsFile() = 0;
  // A VIP whose VIP time has not run out.
  virtual bool IsVip() = 0;
  virtual bool RedSkin() = 0;
  virtual void ShowNotice(const std::string& text) = 0;
  // The settings were stored: build the table rule, send it when it changed, reload the
  // settings windows.
  virtual void TableSettingsSaved() = 0;
};

}  // namespace lobby
