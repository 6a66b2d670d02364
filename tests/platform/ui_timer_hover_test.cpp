// Timers, hover and leave notices under the test clock.
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TimerHoverTest : public UiTest {
 protected:
  ScopedManualClock clock;
  // Sees only windows named "a" and "b"; a timer of a window with another name would go unnoticed.
  Log Timers() { return Only(log, {"a timer", "b timer"}); }
};

TEST_F(TimerHoverTest, TimersFireWhenTheClockReachesTheirPeriodAndDoNotCatchUp) {
  LogWindow a("a", &log);
  // The window stays hidden: timers run without it being shown.
  a.Make({0, 0, 10, 10}, nullptr, false);
  a.SetTimer(1001, 50);
  clock->Advance(49);
  Pump();
  EXPECT_THAT(Timers(), IsEmpty());
  clock->Advance(1);
  Pump();
  EXPECT_THAT(Timers(), ElementsAre("a timer 1001"));
  // Late by many periods: one notice, as the system's timers give.
  clock->Advance(500);
  Pump();
  EXPECT_THAT(Timers(), ElementsAre("a timer 1001", "a timer 1001"));
  // The next period counts from that notice.
  clock->Advance(49);
  Pump();
  EXPECT_EQ(Timers().size(), 2u);
  clock->Advance(1);
  Pump();
  EXPECT_EQ(Timers().size(), 3u);
  a.KillTimer(1001);
  EXPECT_FALSE(a.HasTimer(1001));
  clock->Advance(1000);
  Pump();
  EXPECT_EQ(Timers().size(), 3u);
}

TEST_F(TimerHoverTest, TimersAreKeptPerWindowAndIdAndDieWithTheirWindow) {
  LogWindow a("a", &log), b("b", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  b.Make({0, 0, 10, 10}, nullptr, false);
  a.SetTimer(1, 200);
  a.SetTimer(2, 100);
  b.SetTimer(1, 150);
  a.SetTimer(1, 300);  // restarts id 1 of a only
  // Due times are now 100 for a's timer 2, 150 for b's timer 1 and 300 for a's timer 1, whose
  // first setting of 200 was replaced.
  clock->Advance(300);
  Pump();
  // All due at once: the one that fell due first goes first.
  EXPECT_THAT(Timers(), ElementsAre("a timer 2", "b timer 1", "a timer 1"));
  log.clear();
  b.Destroy();
  // Both timers of a are due again, at 400 and 600 counted from their last notices, and b's went
  // with its window.
  clock->Advance(300);
  Pump();
  EXPECT_THAT(Timers(), ElementsAre("a timer 2", "a timer 1"));
}

// Ends the loop with the timer's id as exit code, so the result of Run shows which timer stopped
// it.
class QuitOnTimer : public LogWindow {
 public:
  using LogWindow::LogWindow;

 protected:
  void OnTimer(uint32_t id) override {
    LogWindow::OnTimer(id);
    PostQuitMessage(int(id));
  }
};

TEST_F(TimerHoverTest, ARunningLoopWakesForATimerWhenTheTestMovesTime) {
  std::promise<WindowHandle> created;
  // A log of its own, as the window writes to it from the other thread.
  Log threadLog;
  int code = 0;
  std::thread ui([&] {
    // Made on the thread that runs the loop, since MessageQueue::Current() there must be the queue
    // that serves this window.
    QuitOnTimer w("w", &threadLog);
    w.Make({0, 0, 10, 10}, nullptr, false);
    w.SetTimer(7, 1000);
    // Hands over the handle only after SetTimer. Otherwise the test could move the clock first,
    // and the 1000 ms would count from a later time.
    created.set_value(w.Handle());
    code = MessageQueue::Current().Run();
  });
  WindowHandle h = created.get_future().get();
  clock->Advance(999);
  // The loop serves a send (so it is not stuck) and has not fired the timer yet.
  EXPECT_EQ(SendMessage(h, 5, 1, 1), 2);
  EXPECT_THAT(Only(threadLog, {"w timer"}), IsEmpty());
  clock->Advance(1);
  // std::thread::join takes no time limit, but waiting on a future does.
  auto joined = std::async(std::launch::async, [&] { ui.join(); });
  ASSERT_EQ(joined.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_EQ(code, 7);
  EXPECT_THAT(Only(threadLog, {"w timer"}), ElementsAre("w timer 7"));
}

TEST_F(TimerHoverTest, HoverComesOnceAfterTheDelayWhileTheMouseRests) {
  LogWindow a("a", &log);
  a.Make({100, 100, 300, 300});
  Input::MouseMove({150, 150});
  // Without an argument the delay is 200 ms, as the steps of 199 and 1 show.
  a.TrackMouseHover();
  clock->Advance(199);
  Pump();
  EXPECT_THAT(Only(log, {"a hover"}), IsEmpty());
  clock->Advance(1);
  Pump();
  // The point is in client coordinates: 150 - 100 = 50 both ways.
  EXPECT_THAT(Only(log, {"a hover"}), ElementsAre("a hover 50,50"));
  clock->Advance(1000);
  Pump();
  EXPECT_EQ(Only(log, {"a hover"}).size(), 1u);  // one notice per request
}

TEST_F(TimerHoverTest, MovingOffTheRestingPlaceStartsTheHoverWaitAgain) {
  LogWindow a("a", &log);
  a.Make({100, 100, 300, 300});
  Input::MouseMove({150, 150});
  a.TrackMouseHover(400);
  clock->Advance(300);
  Input::MouseMove({152, 148});  // within the resting square: the wait goes on
  // 300 + 100 makes the full 400 ms, so the small move did not restart the wait. The notice still
  // reports the newest point, 52,48.
  clock->Advance(100);
  Pump();
  EXPECT_THAT(Only(log, {"a hover"}), ElementsAre("a hover 52,48"));

  // The first request was used up by its notice, so hovering must be asked for again.
  a.TrackMouseHover(400);
  clock->Advance(300);
  Input::MouseMove({160, 150});  // off it: 400 ms from here
  clock->Advance(399);
  Pump();
  EXPECT_EQ(Only(log, {"a hover"}).size(), 1u);
  clock->Advance(1);
  Pump();
  EXPECT_THAT(Only(log, {"a hover"}), ElementsAre("a hover 52,48", "a hover 60,50"));
}

TEST_F(TimerHoverTest, LeavingEndsHoverAndSendsOneLeaveToWindowsThatAskedForIt) {
  LogWindow a("a", &log), b("b", &log);
  a.Make({100, 100, 300, 300});
  b.Make({300, 100, 500, 300});
  Input::MouseMove({150, 150});
  a.TrackMouseLeave();
  a.TrackMouseHover();
  Input::MouseMove({350, 150});  // onto b, which did not ask
  // Far beyond the hover delay, to show that leaving also cancelled the hover request.
  clock->Advance(1000);
  Pump();
  EXPECT_THAT(Only(log, {"a leave", "a hover", "b leave"}), ElementsAre("a leave"));
  Input::MouseMove({150, 150});
  Input::MouseMove({350, 150});
  EXPECT_EQ(Only(log, {"a leave"}).size(), 1u);  // tracking ended with the first notice
}

TEST_F(TimerHoverTest, AskingForLeaveWhileTheMouseIsElsewhereGivesItAtOnce) {
  LogWindow a("a", &log);
  a.Make({100, 100, 300, 300});
  Input::MouseMove({10, 10});
  a.TrackMouseLeave();
  // The notice does not come from inside the call; it waits for the next pump.
  EXPECT_THAT(Only(log, {"a leave"}), IsEmpty());
  Pump();
  EXPECT_THAT(Only(log, {"a leave"}), ElementsAre("a leave"));
}

TEST_F(TimerHoverTest, MovingOntoAChildIsLeavingTheParent) {
  LogWindow parent("p", &log), child("c", &log);
  parent.Make({0, 0, 200, 200});
  child.Make({50, 50, 100, 100}, &parent);
  Input::MouseMove({10, 10});
  parent.TrackMouseLeave();
  // The pointer is still within the parent's rectangle, but the child now has it. Both notices
  // come during the move, without a pump, and the parent's leave comes first.
  Input::MouseMove({60, 60});
  EXPECT_THAT(Only(log, {"p leave", "c move"}), ElementsAre("p leave", "c move 10,10"));
}

}  // namespace
}  // namespace platform::testing
