// A main window that signs in at the local game centre, as the tests that need a signed-in
// lobby start one: its config.ini names the centre's web login, and player1 signs in on the
// login panel.
#pragma once

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/quiet_lobby_dlg.h"
#include "tests/lobby/signin_centre.h"

namespace lobby_test {

// The starting config.ini in `programFolder`; `extra` adds lines to its [config] section.
inline void WriteCentreConfig(const std::string& programFolder,
                              const signintest::GameCentre& centre, const std::string& extra = {}) {
  std::ofstream(programFolder + "config.ini")
      << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\n"
      << extra << "linknum=1\nlink0=" << centre.WebBase() << "/weblogin?t=\n";
}

// Signs an account of the centre in on the login panel; true once the lobby is entered (a
// minute at most; tests/lobby/support/login_steps.cpp).
bool SignInAs(lobby::CLobbyDlg& dlg, const std::string& account, const std::string& password);

inline bool SignInPlayer1(lobby::CLobbyDlg& dlg) {
  return SignInAs(dlg, "player1", "123456");
}

// A test against the local game centre: screen, input and queue in a known state, the
// centre started and a scratch program folder whose config.ini names it.
class CentreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, platform::Rect{0, 0, 1280, 984});
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    ASSERT_TRUE(centre.Start());
    WriteCentreConfig(scratch.Program(), centre);
  }
  void TearDown() override {
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
  }

  signintest::GameCentre centre;
  ScratchFolder scratch;
};

}  // namespace lobby_test
