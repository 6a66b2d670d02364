// The lobby opens the crypto libraries just after its login panel's first paint: one that
// cannot be opened is named to the player and ends the lobby with its own exit code, before
// anybody could have typed a password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "tests/support/child_probe.h"
#include "utility/crypto/crypto_libraries_testing.h"
#include "utility/crypto/library_check.h"

namespace lobby_test {
namespace {

constexpr char kNoCrypto[] = "libcrypto.so.missing-for-test";

class LibraryCheck : public MainWindowTest {
 protected:
  // Opens the main window and lets its opening's posted work run; what the player was told.
  std::vector<std::string> OpenAndSettle() {
    Open("");
    std::vector<std::string> told;
    dlg_->SetPlayerTeller([&told](const std::string& text) { told.push_back(text); });
    Pump();
    return told;
  }
};

TEST_F(LibraryCheck, MissingCryptoProbe) {
  if (!testsupport::InProbeChild("LibraryCheck.MissingCryptoProbe"))
    GTEST_SKIP() << "runs in the child of AMissingLibraryIsToldAndEndsTheLobby";
  crypto_libraries::SetLibraryNamesForTesting(kNoCrypto, nullptr);
  const std::vector<std::string> told = OpenAndSettle();
  const bool passed =
      told.size() == 1 && told[0].find(kNoCrypto) != std::string::npos &&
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
  EXPECT_TRUE(dlg_->endedWith.empty());
  EXPECT_EQ(dlg_->ExitCode(), 0);
}

}  // namespace
}  // namespace lobby_test
