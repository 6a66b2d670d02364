// The lucky wheel on a real X server (Xvfb), signed in against the local game centre: the
// panel shows the player's ticket count in its green over the wheel picture and the pointer
// standing up from the wheel's centre; the rules dialog shows its OK button over its picture,
// centred on the main window; the ticket exchange opens over the wheel; a spin turns the
// pointer away from its place on the screen and brings up the prize box. Each screenshot is
// written into the test's scratch folder, which lasts only while the test runs. Skipped when
// Xvfb, xdotool or import is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "lobby/core/ui_messages.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/room_records.h"
#include "lobby/room/room_wnd.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/wheel/big_wheel_detail.h"
#include "lobby/wheel/big_wheel_wnd.h"
#include "platform/gfx/picture_file.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/modal_presser.h"
#include "tests/lobby/x11_centre_test.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

constexpr uint32_t kTicketGreen = 0x07EF07;  // the ticket text's colour on the screen
constexpr int32_t kTicketGoods = 4;          // one lucky ticket for 1000 gold

class WheelOnX11 : public lobby_test::X11CentreTest {
 protected:
  void SetUp() override {
    X11CentreTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    lobby_test::WriteCentreConfig(scratch.Program(), centre, "openbigwheel=1\n");
  }
  void TearDown() override {
    dlg_.reset();
    X11CentreTest::TearDown();
  }
  // Screenshots until `seen` holds for one (a minute at most); the last one taken.
  x11_test::Shot ShotUntil(const std::function<bool(const x11_test::Shot&)>& seen) {
    x11_test::Shot shot;
    Serve([&] {
      for (platform::WindowHandle top : platform::TopLevelWindows())
        if (platform::Window* w = platform::detail::LookupWindow(top))
          w->UpdateNow();
      display_->SyncNow();
      shot = x11_test::Screenshot(xvfb_.Name());
      return seen(shot);
    });
    return shot;
  }
  // Pixels of the screen's rectangle `r` (in the picture's coordinates, placed at `at`)
  // that differ from the picture.
  static int Differing(const x11_test::Shot& shot, const Utility::Picture& picture,
                       platform::Point at, const platform::Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += shot.At(at.x + x, at.y + y) != (picture.surface.PixelAt(x, y) & 0xFFFFFF);
    return n;
  }
  // Pixels of the screen's rectangle `r` that changed since the screenshot `before`.
  static int Changed(const x11_test::Shot& shot, const x11_test::Shot& before,
                     const platform::Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += shot.At(x, y) != before.At(x, y);
    return n;
  }
  void Keep(const x11_test::Shot& shot, const platform::Rect& r, const std::string& name) {
    EXPECT_TRUE(
        platform::WritePngFile(scratch.Root().string() + "/" + name, x11_test::Cut(shot, r)));
  }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(WheelOnX11, ThePanelItsDialogsAndASpinShowOnTheScreen) {
  dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg_->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
  dlg_->Show(platform::ShowMode::kShow);
  ASSERT_TRUE(Serve([&] {
    controls::CSkinWnd* gift = dlg_->SubWnd(SubWindow::kGiftBag);
    return gift && gift->IsVisible();
  }));
  dlg_->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  auto* bag = static_cast<CBagDlg*>(dlg_->SubWnd(SubWindow::kBag));
  ASSERT_NE(bag, nullptr);
  dlg_->Core().requests.RequestBuyItem(kTicketGoods, 1, 0, 0);
  ASSERT_TRUE(Serve([&] { return bag->GetPropCount(kLuckyTicket) == 1; }));
  lobby_test::AnswerBoxes(*dlg_);

  auto* wheel = static_cast<CBigWheelWnd*>(dlg_->SubWnd(SubWindow::kWheel));
  ASSERT_NE(wheel, nullptr);
  platform::PostMessage(dlg_->RoomWnd()->Handle(), WM_GAME_CLICK, kLuckyWheelClassId, 0);
  ASSERT_TRUE(Serve([&] { return wheel->IsVisible(); }));
  const std::string folder = scratch.Program() + "bigwheel/";
  Utility::PicturePtr background = Utility::LoadImageFile(folder + "bkg.png");
  ASSERT_TRUE(background);

  // Idle: the ticket text in its green where the picture has none, and the pointer standing
  // up from the centre over the picture. The start button (the hub, from y 180 down) covers
  // the pointer's lower part: only its head shows, between its tip and the hub's top.
  const platform::Rect ticket = CBigWheelWnd::kTicketRect;
  const int pointerTip = int(CBigWheelWnd::kCentreY) - 102;  // the pointer picture's height
  const platform::Rect pointerUp{int(CBigWheelWnd::kCentreX) - 16, pointerTip,
                                 int(CBigWheelWnd::kCentreX) + 16, 178};
  int green = 0, pointer = 0;
  platform::Point at;
  const x11_test::Shot idle = ShotUntil([&](const x11_test::Shot& shot) {
    at = wheel->WindowRect().TopLeft();
    green = 0;
    for (int y = ticket.top; y < ticket.bottom; ++y)
      for (int x = ticket.left; x < ticket.right; ++x)
        green += shot.At(at.x + x, at.y + y) == kTicketGreen &&
                 (background->surface.PixelAt(x, y) & 0xFFFFFF) != kTicketGreen;
    pointer = Differing(shot, *background, at, pointerUp);
    return green > 30 && pointer > 150;
  });
  EXPECT_GT(green, 30) << wheel->TicketText();
  EXPECT_GT(pointer, 150) << "the pointer drawn upright";
  Keep(idle, wheel->WindowRect(), "wheel-idle.png");

  // The rules: its OK button over its picture, centred on the main window.
  Utility::PicturePtr detail = Utility::LoadImageFile(folder + "detail.png");
  ASSERT_TRUE(detail);
  lobby_test::ModalPresser<CBigWheelDetail> presser;
  bool rulesChecked = false;
  presser.step = [&](CBigWheelDetail& rules) {
    const platform::Rect main = dlg_->WindowRect();
    const platform::Rect r = rules.WindowRect();
    EXPECT_EQ(r.left, main.left + (main.Width() - detail->Width()) / 2);
    EXPECT_EQ(r.top, main.top + (main.Height() - detail->Height()) / 2);
    const platform::Rect ok = rules.Buttons()->GetBtnRect(CBigWheelDetail::kBtnOk);
    int drawn = 0;
    const x11_test::Shot shot = ShotUntil([&](const x11_test::Shot& s) {
      drawn = Differing(s, *detail, r.TopLeft(), ok);
      return drawn > ok.Width() * ok.Height() / 4;
    });
    EXPECT_GT(drawn, ok.Width() * ok.Height() / 4) << "the OK button over the picture";
    Keep(shot, r, "wheel-rules.png");
    rulesChecked = true;
    rules.OnBtnClick(CBigWheelDetail::kBtnOk);
  };
  ASSERT_TRUE(presser.Start());
  wheel->OnBtnClick(CBigWheelWnd::kBtnRules);
  EXPECT_TRUE(rulesChecked);

  // The ticket exchange, over the wheel.
  wheel->OnBtnClick(CBigWheelWnd::kBtnTickets);
  CTicketToGoldDlg* exchange = wheel->TicketDlg();
  ASSERT_NE(exchange, nullptr);
  ASSERT_TRUE(Serve([&] { return exchange->IsVisible(); }));
  const platform::Rect over = exchange->WindowRect();
  int covered = 0;
  const x11_test::Shot withExchange = ShotUntil([&](const x11_test::Shot& shot) {
    covered = Changed(shot, idle, over);
    return covered > over.Width() * over.Height() / 2;
  });
  EXPECT_GT(covered, over.Width() * over.Height() / 2) << "the exchange lies over the wheel";
  Keep(withExchange, wheel->WindowRect(), "wheel-exchange.png");
  exchange->OnBtnClick(kTicketClose);
  ASSERT_TRUE(Serve([&] { return !exchange->IsVisible(); }));

  // A spin: the pointer's head leaves its upright place on the screen while it turns (the
  // hub, which changes to the stop button, lies outside that place), and the prize box comes
  // when it rests.
  lobby_test::ClickIn(*wheel, wheel->Buttons()->GetBtnRect(CBigWheelWnd::kBtnStart));
  ASSERT_TRUE(Serve([&] { return wheel->Spin().State() != SpinIdle; }));
  const platform::Rect pointerOnScreen = platform::Rect::FromXYWH(
      at.x + pointerUp.left, at.y + pointerUp.top, pointerUp.Width(), pointerUp.Height());
  int moved = 0;
  const x11_test::Shot spinning = ShotUntil([&](const x11_test::Shot& shot) {
    // A shot of the pointer at rest may hold the prize box over it: only turning ones count.
    if (wheel->Spin().State() == SpinIdle)
      return true;
    moved = Changed(shot, idle, pointerOnScreen);
    return moved > 150;
  });
  EXPECT_GT(moved, 150) << "the pointer turned away";
  Keep(spinning, wheel->WindowRect(), "wheel-spinning.png");
  ASSERT_TRUE(Serve([&] { return wheel->Spin().State() == SpinIdle; }, std::chrono::minutes(3)));
  CMsgbox* prize = nullptr;
  ASSERT_TRUE(Serve([&] {
    for (const auto& box : dlg_->MsgBoxPool())
      if (box->IsShown() && box->Text().rfind("恭喜您抽中", 0) == 0)
        prize = box.get();
    return prize != nullptr;
  }));
  const platform::Rect boxRect = prize->WindowRect();
  int boxDrawn = 0;
  const x11_test::Shot rest = ShotUntil([&](const x11_test::Shot& shot) {
    boxDrawn = Changed(shot, idle, boxRect);
    return boxDrawn > boxRect.Width() * boxRect.Height() / 2;
  });
  EXPECT_GT(boxDrawn, boxRect.Width() * boxRect.Height() / 2) << "the prize box on the screen";
  Keep(rest, dlg_->WindowRect(), "wheel-rest.png");
}

}  // namespace
}  // namespace lobby
