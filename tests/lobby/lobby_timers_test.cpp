// The main window's timers once the lobby is entered, against the local game centre:
// timers 1001 and 1002 each send one refresh request to the lobby server; the horn
// reminder (1011) sends its text while the bag holds a big horn; the day's first login
// shows the gift bag (1006), whose get button takes the day's gift once; the blink (1010)
// runs only while a flashing button shows; the lobby web view's reload timer (1013) ends
// after its one reload.
// The sockets and the centre run in real time, so the test serves the window's messages
// until what it waits for has happened.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "controls/btn_group.h"
#include "lobby/bank/gift_bag_dlg.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/main_window_prompts.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/lobby_web_refresh.h"
#include "lobby_test_support.h"
#include "main_window_fixture.h"
#include "protocol/msg_ids.h"
#include "signin_centre.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

using lobby_test::SignedInTest;

TEST_F(SignedInTest, RefreshTimersSendRefreshRequests) {
  const std::string refresh = "RECV lobby " + std::to_string(MSGREFRESHINFO) + " ";
  // Entering the lobby asks once.
  ASSERT_TRUE(PumpUntil([&] { return Seen(refresh) == 1; }))
      << ::testing::PrintToString(centre_.Seen());
  ASSERT_TRUE(dlg_->HasTimer(kTimerSession1001));
  ASSERT_TRUE(dlg_->HasTimer(kTimerSession1002));
  // Each of the two timers, made to fire soon, asks again on every tick.
  for (uint32_t timer : {kTimerSession1001, kTimerSession1002}) {
    const int before = Seen(refresh);
    dlg_->SetTimer(timer, 10);
    EXPECT_TRUE(PumpUntil([&] { return Seen(refresh) >= before + 2; })) << timer;
    dlg_->KillTimer(timer);
  }
}

// The lobby web view's reload (1013) comes once per run: the timer ends at its first tick
// rather than waking the lobby every five seconds for nothing.
TEST_F(SignedInTest, TheLobbyWebViewsReloadTimerEndsAfterItsOneTick) {
  // Set at the entry; on a loaded machine its one tick may have come already.
  if (dlg_->HasTimer(kTimerLobbyWebRefresh))
    dlg_->SetTimer(kTimerLobbyWebRefresh, 10);  // made to fire soon
  EXPECT_TRUE(PumpUntil([&] { return !dlg_->HasTimer(kTimerLobbyWebRefresh); }));
}

TEST_F(SignedInTest, TheBlinkRunsOnlyWhileAFlashingButtonShows) {
  controls::IBtnGroup* buttons = dlg_->LobbyButtons();
  ASSERT_NE(buttons, nullptr);
  // The safety button, the one that flashes, starts hidden: the blink stops at its first tick.
  ASSERT_FALSE(buttons->IsBtnVisible(kBtnSafety));
  EXPECT_TRUE(PumpUntil([&] { return !dlg_->HasTimer(kTimerBlink); }));
  // Shown, it blinks between its normal and hover pictures.
  dlg_->ShowLobbyBtn(kBtnSafety, true);
  EXPECT_TRUE(dlg_->HasTimer(kTimerBlink));
  EXPECT_TRUE(PumpUntil([&] { return buttons->GetBtnState(kBtnSafety) == controls::kBtnHover; }));
  EXPECT_TRUE(PumpUntil([&] { return buttons->GetBtnState(kBtnSafety) == controls::kBtnNormal; }));
  // Hidden again, the blink rests; another button shown does not wake it.
  dlg_->ShowLobbyBtn(kBtnSafety, false);
  EXPECT_TRUE(PumpUntil([&] { return !dlg_->HasTimer(kTimerBlink); }));
  dlg_->ShowLobbyBtn(kBtnMail, true);
  EXPECT_FALSE(dlg_->HasTimer(kTimerBlink));
}

TEST_F(SignedInTest, HornReminderSendsItsTextWhileTheBagHoldsABigHorn) {
  lobby_test::PropBag bag;
  bag.counts[kBigHornProp] = 1;
  ScopedView<IBagView> port(dlg_->Core().views.bag, &bag);
  const std::string chat = "RECV lobby " + std::to_string(MSGCHAT) + " ";
  dlg_->SetSpeakerReminder(3, "大家好");
  ASSERT_TRUE(dlg_->HasTimer(kTimerHornReminder));
  // Made to fire soon: one horn message to the lobby server on every tick.
  dlg_->SetTimer(kTimerHornReminder, 10);
  EXPECT_TRUE(PumpUntil([&] { return Seen(chat) >= 2; }))
      << ::testing::PrintToString(centre_.Seen());
  // Without a big horn the player is asked to buy one instead.
  bag.counts[kBigHornProp] = 0;
  EXPECT_TRUE(PumpUntil([&] { return dlg_->Noticed(kBigHornShortage); }));
  dlg_->KillTimer(kTimerHornReminder);
}

TEST_F(SignedInTest, DaysFirstLoginShowsTheGiftBagWhoseGetButtonTakesTheGiftOnce) {
  auto* bag = dynamic_cast<CGiftBagDlg*>(dlg_->SubWnd(SubWindow::kGiftBag));
  ASSERT_NE(bag, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return bag->IsShown(); }));
  const platform::Rect main = dlg_->WindowRect();
  EXPECT_EQ(bag->WindowRect().left, main.left + 340);
  EXPECT_EQ(bag->WindowRect().top, main.top + 330);
  struct Take {
    std::string answer;  // the centre's line
    std::string text;    // what the player reads
  };
  const Take takes[] = {{"GIFTBAG 10001 0", "领取500金币成功，请在银行查收"},
                        {"GIFTBAG 10001 111070", "领取失败，当日已领取"}};
  for (const Take& take : takes) {
    bag->Show(platform::ShowMode::kShow);
    bag->OnBtnClick(CGiftBagDlg::kGetButton);
    EXPECT_FALSE(bag->IsShown());
    EXPECT_TRUE(PumpUntil([&] { return Seen(take.answer) == 1 && dlg_->Noticed(take.text); }))
        << take.answer << ::testing::PrintToString(centre_.Seen());
  }
}

}  // namespace
}  // namespace lobby
