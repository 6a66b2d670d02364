// The lobby opens the crypto libraries just after its login panel's first paint: one that
// cannot be opened is named to the player and ends the lobby with its own exit code, before
// anybody could have typed a password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/account/login_dlg.h"
#include "main_window_fixture.h"
#include "tests/support/child_probe.h"
#include "utility/crypto/crypto_libraries_testing.h"
#include "utility/crypto/library_check.h"

namespace lobby_test {
namespace {

constexpr char kNoCrypto[] = "libcrypto.so.missing-for-test";

// What the player was told, and whether the login panel or the main window could still be
// typed into or clicked at that moment.
struct Telling {
  std::string text;
  bool panelThere = false;
  bool panelInReach = false;
  bool windowInReach = false;
};

bool InReach(const platform::Window& window) {
  return window.IsVisible() && window.IsEnabled();
}

class LibraryCheck : public MainWindowTest {
 protected:
  // Opens the main window and lets its opening's posted work run; what the player was told.
  std::vector<Telling> OpenAndSettle() {
    Open("");
    std::vector<Telling> told;
    dlg_->SetPlayerTeller([this, &told](const std::string& text) {
      const lobby::CLoginDlg* panel = dlg_->LoginDlg();
      told.push_back({text, panel != nullptr, panel && InReach(*panel), InReach(*dlg_)});
    });
    Pump();
    return told;
  }
};

TEST_F(LibraryCheck, MissingCryptoProbe) {
  if (!testsupport::InProbeChild("LibraryCheck.MissingCryptoProbe"))
    GTEST_SKIP() << "runs in the child of AMissingLibraryIsToldAndEndsTheLobby";
  crypto_libraries::SetLibraryNamesForTesting(kNoCrypto, nullptr);
  const std::vector<Telling> told = OpenAndSettle();
  // The box that tells runs a loop of its own: the panel must be out of reach by then.
  const bool passed =
      told.size() == 1 && told[0].text.find(kNoCrypto) != std::string::npos &&
      told[0].text.find("libssl3") != std::string::npos && told[0].panelThere &&
      !told[0].panelInReach && !told[0].windowInReach &&
      dlg_->endedWith == std::vector<int>{crypto_libraries::kMissingLibraryExitCode} &&
      dlg_->ExitCode() == crypto_libraries::kMissingLibraryExitCode;
  dlg_->Destroy();
  dlg_.reset();
  testsupport::EndProbe(passed);
}

TEST_F(LibraryCheck, AMissingLibraryIsToldAndEndsTheLobby) {
  EXPECT_EQ(testsupport::RunProbe("LibraryCheck.MissingCryptoProbe"), testsupport::kProbePassed);
  // With both libraries at hand nothing is said and the lobby goes on.
  EXPECT_TRUE(OpenAndSettle().empty());
  ASSERT_NE(dlg_->LoginDlg(), nullptr);
  EXPECT_TRUE(InReach(*dlg_->LoginDlg()));
  EXPECT_TRUE(dlg_->endedWith.empty());
  EXPECT_EQ(dlg_->ExitCode(), 0);
}

}  // namespace
}  // namespace lobby_test
