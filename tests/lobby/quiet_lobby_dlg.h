// The main window as tests and benches drive it: it starts no wait screen and does not end
// the process.
#pragma once

#include <string>

#include "lobby/main_window/lobby_dlg.h"

namespace lobby_test {

class QuietLobbyDlg : public lobby::CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  void ShowWaitScreen(bool, const std::string&) override {}

 protected:
  void EndProcess(int) override {}
};

}  // namespace lobby_test
