// A sub-window built by its factory row from what its constructor takes of the context: the
// core's ports, so the window holds its port there while it lives and the core's handlers
// reach it; or the whole context, for a window of the main window's own folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "lobby/core/lobby_views.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/wheel/wheel_view.h"
#include "protocol/records_recv.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby {
namespace {

using controls::testing::RecordingOwner;

// A feature window with a port: it sees only the ports, not the main window's context.
class WheelWnd : public controls::CSkinWnd, public IWheelView {
 public:
  explicit WheelWnd(LobbyViews& views) : port_{views.wheel, this} {}
  bool Create(platform::Window* main, const std::string& skinFolder) {
    SetSkinFolder(skinFolder);
    return CreateChild(main, {0, 0, 120, 80}, 7, "TestWheel");
  }
  void StartSpin(int32_t prize) override { prizes.push_back(prize); }
  void RefuseSpin() override {}
  void ShowWinners() override {}

  std::vector<int32_t> prizes;

 private:
  ScopedView<IWheelView> port_;
};

// A window of lobby/ that takes the whole context (here: the main window it belongs to).
class ContextWnd : public controls::CSkinWnd {
 public:
  explicit ContextWnd(const SubWindowContext& context) : main_(context.main) {}
  bool Create(platform::Window* main, const std::string&) {
    return main == main_ && CreateChild(main, {0, 0, 50, 50}, 8, "TestContext");
  }

 private:
  platform::Window* main_;
};

constexpr platform::Rect kPlace{30, 40, 150, 120};

void PlaceForTest(platform::Window& wnd, const SubWindowContext&) {
  wnd.Move(kPlace);
}

// The lobby server's answer to a spin of the wheel.
MsgResult WheelAnswer(int32_t prize) {
  MsgResult m;
  m.request = 11130;
  m.code = 0;
  m.value1 = prize;
  return m;
}

class SubWindowFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.Make({0, 0, 800, 600});
    context_.main = &main_;
    context_.core = &core_;
  }

  LobbyCore core_;
  RecordingOwner main_;
  SubWindowContext context_;
};

TEST_F(SubWindowFactoryTest, AWindowMadeWithTheViewsHoldsItsPortInTheCoreWhileItLives) {
  auto made = Make<WheelWnd, &WheelWnd::Create, PlaceForTest, Views>(context_, "wheel/");
  ASSERT_NE(made, nullptr);
  auto* wheel = dynamic_cast<WheelWnd*>(made.get());
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(core_.views.wheel, wheel);
  EXPECT_EQ(wheel->Parent(), &main_);
  EXPECT_EQ(wheel->RectInParent(), kPlace);
  EXPECT_EQ(wheel->SkinFolder(), "wheel/");

  core_.results.OnMSGRESULT(WheelAnswer(4), 0);
  EXPECT_EQ(wheel->prizes, std::vector<int32_t>{4}) << "the core's answer reaches the window";

  made.reset();
  EXPECT_EQ(core_.views.wheel, nullptr);
  core_.results.OnMSGRESULT(WheelAnswer(5), 0);  // no window: the answer reaches nothing
}

TEST_F(SubWindowFactoryTest, AWindowMadeWithTheWholeContextIsCreatedAndPlaced) {
  auto made = Make<ContextWnd, &ContextWnd::Create, PlaceForTest, WholeContext>(context_, "");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), &main_);
  EXPECT_EQ(made->RectInParent(), kPlace);
}

TEST_F(SubWindowFactoryTest, AWindowThatCannotBeCreatedIsNotMadeAndLeavesNoPort) {
  context_.main = nullptr;  // a child without its parent is never created
  EXPECT_EQ((Make<WheelWnd, &WheelWnd::Create, PlaceForTest, Views>(context_, "wheel/")), nullptr);
  EXPECT_EQ(core_.views.wheel, nullptr);
  EXPECT_EQ((Make<ContextWnd, &ContextWnd::Create, PlaceForTest, WholeContext>(context_, "")),
            nullptr);
}

// The task panel stands at (250, 205) where the content area holds it there (the big
// layout's); the small layout's has no room for it there, and it stands at the content panels'
// place instead, the left column's side, whole inside the content area.
TEST_F(SubWindowFactoryTest, TheTaskPanelLiesInTheContentAreaOfEitherLayout) {
  const struct {
    const char* name;
    platform::Size screen;
    platform::Point at;
  } layouts[] = {{"big", {1280, 1024}, {250, 205}}, {"small", {1366, 768}, {75, 185}}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    context_.layout = ChooseMainWindowLayout(l.screen);
    const SubWindowFactory* factory = FindSubWindowFactory(SubWindow::kTask);
    ASSERT_NE(factory, nullptr);
    auto made = factory->make(context_, (lobby_test::BinFolder() / "resource/task/").string());
    ASSERT_NE(made, nullptr);
    const platform::Rect placed = made->RectInParent();
    EXPECT_EQ(placed.TopLeft(), l.at);
    EXPECT_EQ(placed.Intersected(ContentArea(context_.layout)), placed) << "in the content area";
  }
}

}  // namespace
}  // namespace lobby
