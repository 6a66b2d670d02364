// The main window as the update client's listener: a module's update has ended (the
// updater is closed when no module is left, the player is told, the font package's
// installer starts); a failed lobby download changes nothing here. A small member of the
// main window.
//
// User-interface thread only (the update client posts its listener's calls there).
#pragma once

#include <string>
#include <vector>

#include "update/novate_proxy.h"

namespace lobby {

class CLobbyDlg;

class CUpdateListener : public Novate::INovateListener {
 public:
  explicit CUpdateListener(CLobbyDlg& lobby) : lobby_(lobby) {}

  void OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) override;
  void OnLobbyUpdateFailed(int code, const std::string& text) override {}

 private:
  CLobbyDlg& lobby_;
};

}  // namespace lobby
