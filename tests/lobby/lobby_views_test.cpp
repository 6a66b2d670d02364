// A window's port in the lobby's views lives as long as the window's ScopedView member; the
// core's bag port hands the game prop's count to the game windows, and the core's models
// leave their ports when the core goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lobby/core/lobby_views.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/wheel/wheel_view.h"
#include "tests/lobby/fake_game_test.h"

namespace {

class Wheel : public lobby::IWheelView {
 public:
  void StartSpin(int32_t) override {}
  void RefuseSpin() override {}
  void ShowWinners() override {}
};

// A window that sets its port when made and clears it when it goes.
class WheelWindow : public Wheel {
 public:
  explicit WheelWindow(lobby::LobbyViews& views) : port_(views.wheel, this) {}

 private:
  lobby::ScopedView<lobby::IWheelView> port_;
};

TEST(LobbyViews, AWindowsPortLivesAsLongAsTheWindow) {
  lobby::LobbyViews views;
  EXPECT_EQ(views.wheel, nullptr);
  {
    WheelWindow window(views);
    EXPECT_EQ(views.wheel, &window);
  }
  EXPECT_EQ(views.wheel, nullptr);
}

TEST(LobbyViews, AWindowThatWasReplacedLeavesItsSuccessorsPort) {
  lobby::LobbyViews views;
  auto first = std::make_unique<WheelWindow>(views);
  WheelWindow second(views);
  EXPECT_EQ(views.wheel, &second);
  first.reset();
  EXPECT_EQ(views.wheel, &second) << "the old window's going does not clear the new port";
}

// What the chat's prop messages do to the bag port reaches the game windows that have a
// settings dialog, bag window or not.
TEST(LobbyViews, TheBagPortHandsTheGamePropsCountToTheGameWindows) {
  std::vector<std::string> calls;  // outlives the core, whose going closes the window
  lobby::LobbyCore core;
  core.store.AddGameDlg(1, std::make_unique<lobby_test::FakeGameDlg>(&calls));
  struct Step {
    const char* what;
    void (lobby::IBagView::*change)(int32_t, int32_t);
    int32_t prop, count;
    std::vector<std::string> told;
  };
  const Step steps[] = {
      {"three come", &lobby::IBagView::AddProp, 22, 3, {"SetPropCount 3"}},
      {"one is used", &lobby::IBagView::SubProp, 22, 1, {"SetPropCount 2"}},
      {"another prop", &lobby::IBagView::AddProp, 5, 1, {}},
  };
  ASSERT_NE(core.views.bag, nullptr);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    calls.clear();
    (core.views.bag->*step.change)(step.prop, step.count);
    EXPECT_EQ(calls, step.told);
  }
  EXPECT_EQ(core.bag.PropCount(22), 2);
}

// A game window that notes, when it is closed, which of the models' ports are still set.
class PortWatchingGameDlg : public lobby_test::NullGameDlg {
 public:
  struct Seen {
    bool closed = false;
    bool bag = false, mail = false, task = false;
  };
  PortWatchingGameDlg(const lobby::LobbyViews& views, Seen& seen) : views_(views), seen_(seen) {}
  void HideGame() override {
    seen_ = {true, views_.bag != nullptr, views_.mail != nullptr, views_.task != nullptr};
  }

 private:
  const lobby::LobbyViews& views_;
  Seen& seen_;
};

// The store closes its game windows as the core goes, after the models: by then no port of
// theirs is left for a window to ask, even when the lobby was never left (no Close).
TEST(LobbyViews, ACoreThatGoesLeavesNoPortOfItsModelsBehind) {
  PortWatchingGameDlg::Seen seen;
  auto core = std::make_unique<lobby::LobbyCore>();
  // No store can open for an account that is no folder name: the box is the port all the same.
  core->mails.Open(std::string(), std::string());
  core->tasks.Open({});
  ASSERT_EQ(core->views.bag, &core->bag);
  ASSERT_EQ(core->views.mail, &core->mails);
  ASSERT_EQ(core->views.task, &core->tasks);
  core->store.AddGameDlg(1, std::make_unique<PortWatchingGameDlg>(core->views, seen));
  core.reset();
  ASSERT_TRUE(seen.closed);
  EXPECT_FALSE(seen.bag);
  EXPECT_FALSE(seen.mail);
  EXPECT_FALSE(seen.task);
}

}  // namespace
