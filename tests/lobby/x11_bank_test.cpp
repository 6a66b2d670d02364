// The bank on a real X server (Xvfb), signed in against the local game centre: lobby button
// 11 shows the panel with its values drawn, each tab's page shows on the screen with its
// edits and buttons over its picture, and so does the reset button's dialog. Each
// screenshot is kept in the test's scratch folder. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "../platform/x11_test_support.h"
#include "centre_sign_in.h"
#include "lobby/account/bank_wnd.h"
#include "lobby/account/reset_safe_psd_dlg.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby_test_support.h"
#include "platform/gfx/picture_file.h"
#include "platform/x11/display.h"
#include "signin_centre.h"
#include "utility/draw/picture.h"

namespace {

using lobby_test::ScratchFolder;

using lobby_test::QuietLobbyDlg;

TEST(BankOnX11, ThePanelAndEachPageShowOnTheScreen) {
  if (access(x11_test::kXvfb, X_OK) != 0)
    GTEST_SKIP() << "Xvfb is not installed";
  x11_test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start());
  const char* old = std::getenv("DISPLAY");
  const std::string oldDisplay = old ? old : "";
  setenv("DISPLAY", xvfb.Name().c_str(), 1);
  ScratchFolder scratch;
  {
    signintest::GameCentre centre;
    ASSERT_TRUE(centre.Start());
    signintest::WriteStartConfig(scratch.Program(), centre);
    lobby_test::ResetDesktop();
    std::unique_ptr<platform::x11::Display> display = platform::x11::Display::Connect(xvfb.Name());
    ASSERT_NE(display, nullptr);
    auto dlg = std::make_unique<QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg->CreateDialog());
    dlg->Show(platform::ShowMode::kShow);
    signintest::TypeLogin(*dlg->LoginDlg(), "player1", "123456");
    ASSERT_TRUE(lobby_test::PumpUntil([&] {
      return dlg->SignIn().Entered() && dlg->Session().values.value[PlayerValue::kGold] > 0 &&
             dlg->Session().bankTransfer.value[1] > 0;
    }));
    dlg->OnBtnClick(lobby::kBtnBank);
    auto* bank = static_cast<lobby::CBankWnd*>(dlg->SubWnd(lobby::SubWindow::kBank));
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->IsVisible());
    const bool small = dlg->Layout().smallLayout;
    Utility::PicturePtr background =
        Utility::LoadImageFile(dlg->SkinRoot() + (small ? "bank/bkg_small.png" : "bank/bkg.png"));
    ASSERT_TRUE(background);
    for (int tab : {lobby::kBankTabTakeOut, lobby::kBankTabStorage, lobby::kBankTabTransfer,
                    lobby::kBankTabChangePassword, lobby::kBankTabSetPassword}) {
      SCOPED_TRACE(tab);
      bank->OnBtnClick(tab);
      ASSERT_EQ(bank->ShownTab(), tab);
      controls::CSkinWnd* page = bank->Page(tab);
      const platform::Rect panel = bank->WindowRect();
      const platform::Rect area = page->WindowRect();
      // Until the page's many colours and the drawn bank gold are on the screen.
      x11_test::Shot shot;
      int colours = 0, drawn = 0;
      const platform::Rect label = bank->Labels()[1].rect;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      do {
        dlg->UpdateNow();
        bank->UpdateNow();
        page->UpdateNow();
        display->SyncNow();
        shot = x11_test::Screenshot(xvfb.Name());
        std::set<uint32_t> seen;
        for (int y = area.top; y < area.bottom; y += 2)
          for (int x = area.left; x < area.right; x += 2)
            seen.insert(shot.At(x, y));
        colours = static_cast<int>(seen.size());
        drawn = 0;
        for (int y = label.top; y < label.bottom; ++y)
          for (int x = label.left; x < label.right; ++x)
            drawn += shot.At(panel.left + x, panel.top + y) !=
                     (background->surface.PixelAt(x, y) & 0xFFFFFF);
        if (colours > 20 && drawn > 20)
          break;
        lobby_test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
      } while (std::chrono::steady_clock::now() < deadline);
      EXPECT_GT(colours, 20) << "the page is not blank";
      EXPECT_GT(drawn, 20) << "the bank gold is drawn: " << bank->Labels()[1].text;
      EXPECT_TRUE(
          platform::WritePngFile(scratch.Root().string() + "/bank-" + std::to_string(tab) + ".png",
                                 x11_test::Cut(shot, panel)));
    }
    // The reset button's dialog, over the panel.
    bank->OnBtnClick(lobby::kBankResetPassword);
    lobby::CResetSafePsdDlg* reset = bank->ResetDlg();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->IsVisible());
    x11_test::Shot shot;
    int colours = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    do {
      reset->UpdateNow();
      display->SyncNow();
      shot = x11_test::Screenshot(xvfb.Name());
      const platform::Rect area = reset->WindowRect();
      std::set<uint32_t> seen;
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
          seen.insert(shot.At(x, y));
      colours = static_cast<int>(seen.size());
      if (colours > 20)
        break;
      lobby_test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(colours, 20) << "the reset dialog is drawn with its texts and buttons";
    EXPECT_TRUE(platform::WritePngFile(scratch.Root().string() + "/bank-reset.png",
                                       x11_test::Cut(shot, reset->WindowRect())));
    dlg.reset();
    display->SyncNow();
  }
  if (oldDisplay.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", oldDisplay.c_str(), 1);
}

}  // namespace
