// The lobby installed in a folder with a Chinese name (UTF-8 on disk, GBK inside the
// program), run as the real program on a real X server (Xvfb): it finds its skin there and
// shows its login panel, and the player's click on the login button signs in against the
// test centre with the account the panel remembered. Skipped when Xvfb is not installed.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/x11_test_support.h"
#include "lobby/sign_in/saved_accounts.h"
#include "lobby_test_support.h"
#include "platform/encoding.h"
#include "platform/process.h"
#include "signin_centre.h"
#include "utility/crypto/md5.h"
#include "utility/draw/picture.h"
#include "x11_programs_test.h"

namespace {

namespace fs = std::filesystem;

class ChineseFolderTest : public lobby_test::ProgramsOnXvfbTest {
 protected:
  lobby_test::ScratchFolder scratch_;
};

TEST_F(ChineseFolderTest, TheLobbyShowsItsLoginPanelAndSignsIn) {
  signintest::GameCentre centre;
  ASSERT_TRUE(centre.Start());
  // Literals are GBK here; the folder's name on disk is UTF-8, as an installer makes it.
  const fs::path home = scratch_.Root() / platform::GbkToUtf8("游戏中心");
  fs::create_directories(home / "config");
  for (const char* skin : {"resource", "res", "otherres", "head"})
    fs::create_directory_symlink(lobby_test::BinFolder() / skin, home / skin);
  if (link((lobby_test::BinFolder() / "Lobby").c_str(), (home / "Lobby").c_str()) != 0)
    fs::copy_file(lobby_test::BinFolder() / "Lobby", home / "Lobby");
  std::ofstream(home / "config" / "versions.dat") << "[VERSIONS]\r\nlobby=1.0.0.1\r\n";
  signintest::WriteStartConfig(home.string() + "/", centre);
  // The panel remembers the account and its digest (written through the GBK name, as the
  // lobby reads it).
  SavedAccounts::Save(platform::Utf8ToGbk(home.string()) + "/", "player1", MD5HexString("123456"));

  Utility::PicturePtr login =
      Utility::LoadImageFile(platform::Utf8ToGbk(home.string()) + "/resource/login/bkg.png");
  ASSERT_TRUE(login);
  const pid_t lobby = Start((home / "Lobby").string(), {});
  ASSERT_GT(lobby, 0);
  const platform::Point at{(1280 - login->Width()) / 2, (1024 - login->Height()) / 2};
  ASSERT_TRUE(
      Shows(*login, at,
            {{0, 0}, {login->Width() - 1, login->Height() - 1}, {300, 10}, {20, 420}, {470, 300}}))
      << "no login panel: the lobby did not find its skin in its own folder";

  // The player clicks the login button (its picture's top-left corner is at 416,322).
  const pid_t click = platform::StartProcess(
      "/usr/bin/xdotool",
      {"mousemove", std::to_string(at.x + 426), std::to_string(at.y + 332), "click", "1"});
  ASSERT_GT(click, 0);
  EXPECT_EQ(platform::WaitProcess(click, 60000), std::optional<int>(0));
  EXPECT_EQ(centre.WaitFor("LOBBYLOGIN player1", std::chrono::minutes(1)), "LOBBYLOGIN player1 0");
  EXPECT_TRUE(platform::TerminateOurProcess(lobby, home.string() + "/"));
  EXPECT_EQ(platform::WaitProcess(lobby, 60000), std::optional<int>(0));
  Forget(lobby);
  // Nothing was made beside the folder under a mis-encoded name.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(scratch_.Root()))
    if (entry.path().filename() != "prog" && entry.path().filename() != "config")
      beside.push_back(entry.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{home.filename().string()});
}

}  // namespace
