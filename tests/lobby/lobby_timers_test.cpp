// The main window's periodic refresh requests once the lobby is entered, against the local
// game centre: timers 1001 and 1002 each send one refresh request to the lobby server.
// The sockets and the centre run in real time, so the test serves the window's messages
// until what it waits for has happened.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/lobby_dlg.h"
#include "lobby_test_support.h"
#include "protocol/msg_ids.h"
#include "signin_centre.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

// The wait screen is not started for real here.
class QuietLobbyDlg : public CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  void ShowWaitScreen(bool, const std::string&) override {}

 protected:
  void EndProcess(int) override {}
};

TEST(LobbyTimers, RefreshTimersSendRefreshRequests) {
  platform::SetScreen({1280, 1024}, platform::Rect{0, 0, 1280, 984});
  platform::Input::Reset();
  platform::MessageQueue::Current().ClearQuit();
  signintest::GameCentre centre;
  ASSERT_TRUE(centre.Start());
  lobby_test::ScratchFolder scratch;
  {
    std::ofstream out(scratch.Program() + "config.ini");
    out << "[config]\nareaid=1\nport=0\nclientcnt=0\nconnectcnt=16\nrefreshspace=30\n"
        << "linknum=1\nlink0=" << centre.WebBase() << "/weblogin?t=\n";
  }
  {
    auto dlg = std::make_unique<QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg->CreateDialog());
    CLoginDlg* login = dlg->LoginDlg();
    login->AccountCombo()->Edit().SetText("player1");
    login->PasswordEdit()->SetText("123456");
    login->OnBtnClick(kLoginBtnLogin);
    ASSERT_TRUE(PumpUntil([&] { return dlg->LobbyEntered(); }));

    const std::string refresh = "RECV lobby " + std::to_string(MSGREFRESHINFO) + " ";
    auto refreshes = [&] {
      centre.Drain(std::chrono::milliseconds(5));
      return centre.CountSeen(refresh);
    };
    // Entering the lobby asks once.
    ASSERT_TRUE(PumpUntil([&] { return refreshes() == 1; }, std::chrono::seconds(3)))
        << ::testing::PrintToString(centre.Seen());
    ASSERT_TRUE(dlg->HasTimer(kTimerSession1001));
    ASSERT_TRUE(dlg->HasTimer(kTimerSession1002));
    // Each of the two timers, made to fire soon, asks again on every tick.
    for (uint32_t timer : {kTimerSession1001, kTimerSession1002}) {
      const int before = refreshes();
      dlg->SetTimer(timer, 10);
      EXPECT_TRUE(PumpUntil([&] { return refreshes() >= before + 2; })) << timer;
      dlg->KillTimer(timer);
    }
  }
  platform::MessageQueue::Current().PumpPending();
  platform::MessageQueue::Current().ClearQuit();
}

}  // namespace
}  // namespace lobby
