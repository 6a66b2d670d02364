// A test against the local game centre on a real X server (Xvfb) of its own: the web views'
// helper found beside the programs, and the windows served together with the X server's
// events. Skipped when Xvfb, xdotool or ImageMagick's import is missing.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/geometry.h"
#include "platform/process.h"
#include "platform/web/helper_program.h"
#include "platform/x11/display.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/linked_games.h"
#include "tests/platform/x11_test_support.h"
#include "tests/support/x11_typing.h"

namespace lobby_test {

inline constexpr char kXdotool[] = "/usr/bin/xdotool";

class X11CentreTest : public CentreTest {
 protected:
  void SetUp() override {
    for (const char* tool : {x11_test::kXvfb, kXdotool, x11_test::kImport})
      if (access(tool, X_OK) != 0)
        GTEST_SKIP() << tool << " is not installed";
    CentreTest::SetUp();
    ASSERT_TRUE(xvfb_.Start(screen_.width, screen_.height));
    // The web views' helper, beside the programs in the program folder.
    platform::web::SetHelperProgramFolder(BinFolder().string() + "/");
    display_ = platform::x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    CentreTest::TearDown();
    display_.reset();
    platform::web::SetHelperProgramFolder({});
    Novate::SetNovateProxyFactory({});
  }

  // Readies the program folder for the sample game's rooms: the sample games beside the
  // lobby, every module current (no updater is asked), the demo players quick.
  void ReadySampleRooms() {
    LinkGames(scratch);
    Novate::SetNovateProxyFactory([] { return std::make_unique<CheckingNovate>(); });
    ASSERT_TRUE(centre.Order("pace 100"));
  }

  // Signs `dlg` in as player1 and shows it; the day's first login pops the gift bag up, and
  // the player closes it. False when either does not come within a minute.
  bool SignInAndShow(lobby::CLobbyDlg& dlg) {
    if (!SignInPlayer1(dlg))
      return false;
    dlg.Show(platform::ShowMode::kShow);
    controls::CSkinWnd* bag = nullptr;
    if (!Serve([&] {
          bag = dlg.SubWnd(lobby::SubWindow::kGiftBag);
          return bag && bag->IsVisible();
        }))
      return false;
    bag->Show(platform::ShowMode::kHide);
    return true;
  }

  // Serves the windows (and the X server's events) until `done` holds or `timeout` passes.
  bool Serve(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
    return PumpUntil(
        [&] {
          display_->SyncNow();
          return done();
        },
        timeout);
  }

  // Types UTF-8 text into the focus window and serves the events until `done` holds (a
  // minute at most).
  bool Type(const std::string& utf8, const std::function<bool()>& done) {
    return testsupport::TypeOnSpareKeys(xvfb_.Name(), utf8, [&] { return Serve(done); });
  }

  // The X server's screen, which a test may change before SetUp (a screen under 1227 x 960
  // gives the lobby its small layout).
  platform::Size screen_{1280, 1024};
  x11_test::Xvfb xvfb_;
  std::unique_ptr<platform::x11::Display> display_;
};

}  // namespace lobby_test
