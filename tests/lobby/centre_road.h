// What the roads through the real main window against the test centre share: the centre's
// next event line, and the pooled boxes the main window shows.
#pragma once

#include <chrono>
#include <string>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/popups/msgbox.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby_test {

// The centre's next line that starts with `prefix`; empty when none came within a minute.
inline std::string NextCentreLine(signintest::GameCentre& centre, const std::string& prefix) {
  std::string line;
  PumpUntil([&] {
    line = centre.WaitFor(prefix, std::chrono::milliseconds(5));
    return !line.empty();
  });
  return line;
}

// The pooled box of `dlg` that shows `text`, once it shows; null when none did within a
// minute.
inline lobby::CMsgbox* BoxShowing(const lobby::CLobbyDlg& dlg, const std::string& text) {
  lobby::CMsgbox* found = nullptr;
  PumpUntil([&] {
    for (const auto& box : dlg.MsgBoxPool())
      if (box->IsShown() && box->Text() == text)
        found = box.get();
    return found != nullptr;
  });
  return found;
}

// Answers and hides every shown box of `dlg` with OK.
inline void AnswerBoxes(const lobby::CLobbyDlg& dlg) {
  for (const auto& box : dlg.MsgBoxPool())
    if (box->IsShown())
      box->OnBtnClick(lobby::kMsgIdOk);
}

}  // namespace lobby_test
