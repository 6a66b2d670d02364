// The main window as tests and benches drive it: it starts no wait screen (unless a test
// turns the real one on) and does not end the process.
#pragma once

#include <string>
#include <vector>

#include "lobby/main_window/lobby_dlg.h"

namespace lobby_test {

class QuietLobbyDlg : public lobby::CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  bool realWaitScreen = false;  // the wait screen as the lobby starts it
  // What the lobby asked of its wait screen: the texts it showed, in order, and whether one
  // is up (shown and not ended since).
  std::vector<std::string> waitTexts;
  bool waitUp = false;
  void ShowWaitScreen(bool show, const std::string& text) override {
    if (show)
      waitTexts.push_back(text);
    waitUp = show;
    if (realWaitScreen)
      CLobbyDlg::ShowWaitScreen(show, text);
  }

 protected:
  void EndProcess(int) override {}
};

}  // namespace lobby_test
