// The main window's periodic refresh requests once the lobby is entered, against the local
// game centre: timers 1001 and 1002 each send one refresh request to the lobby server.
// The sockets and the centre run in real time, so the test serves the window's messages
// until what it waits for has happened.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "lobby/lobby_dlg.h"
#include "lobby_test_support.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;
using lobby_test::QuietLobbyDlg;

class LobbyTimers : public lobby_test::CentreTest {};

TEST_F(LobbyTimers, RefreshTimersSendRefreshRequests) {
  lobby_test::WriteCentreConfig(scratch.Program(), centre, "refreshspace=30\n");
  {
    auto dlg = std::make_unique<QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));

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
}

}  // namespace
}  // namespace lobby
