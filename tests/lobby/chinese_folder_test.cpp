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

namespace {

namespace fs = std::filesystem;

class ChineseFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb_.Start());
    if (const char* old = std::getenv("DISPLAY"))
      oldDisplay_ = old;
    setenv("DISPLAY", xvfb_.Name().c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      platform::WaitProcess(pid, 3000);
    }
    if (oldDisplay_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
  }
  pid_t Start(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = platform::StartProcess(program, args);
    if (pid > 0)
      started_.push_back(pid);
    return pid;
  }
  // Takes screenshots until the pixels of `picture` at `samples` show at `origin` (a
  // minute at most: a program starting on a loaded machine can take many seconds).
  bool Shows(const Utility::Picture& picture, platform::Point origin,
             const std::vector<platform::Point>& samples) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      const x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
      bool all = shot.width > 0;
      for (platform::Point p : samples)
        all = all && shot.At(origin.x + p.x, origin.y + p.y) ==
                         (picture.surface.PixelAt(p.x, p.y) & 0xFFFFFF);
      if (all)
        return true;
    }
    return false;
  }

  x11_test::Xvfb xvfb_;
  lobby_test::ScratchFolder scratch_;
  std::string oldDisplay_;
  std::vector<pid_t> started_;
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
  std::erase(started_, lobby);
  // Nothing was made beside the folder under a mis-encoded name.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(scratch_.Root()))
    if (entry.path().filename() != "run" && entry.path().filename() != "prog")
      beside.push_back(entry.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{home.filename().string()});
}

}  // namespace
