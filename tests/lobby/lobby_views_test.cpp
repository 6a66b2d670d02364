// A window's port in the lobby's views lives as long as the window's ScopedView member.
#include <gtest/gtest.h>

#include <memory>

#include "lobby/core/lobby_views.h"
#include "lobby/panels/wheel_view.h"

namespace {

class Wheel : public lobby::IWheelView {
 public:
  void StartSpin(int32_t) override {}
  void ShowWheel() override {}
  void RefuseSpin() override {}
  void AddWinner(bool, const RouletteText&) override {}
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

}  // namespace
