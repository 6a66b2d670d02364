// The save manager as a program: one copy per user, ended from outside with exit code 0,
// and on a real X server (Xvfb) its main window centred on the screen with the player's
// games, months and days of a fixture tree.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../platform/x11_test_support.h"
#include "companions/stowkeep_layout.h"
#include "platform/process.h"
#include "tests/companions/stowkeep_test_support.h"
#include "tests/support/process_locks.h"
#include "utility/draw/picture.h"

namespace stowkeep_test {
namespace {

// The program copied into the fixture's folder (so that it takes the fixture as its own), a
// private runtime folder for its lock, and the environment put back afterwards.
class StowkeepProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(TEST_BINARY_DIR) / "bin" / "Stowkeep",
                  platform::ResolvePath(f_.Folder()) + "Stowkeep");
    fs::create_directories(f_.Path("run"));
    fs::permissions(f_.Path("run"), fs::perms::owner_all, fs::perm_options::replace);
    for (const char* name : {"XDG_RUNTIME_DIR", "DISPLAY"})
      if (const char* v = std::getenv(name))
        saved_.emplace_back(name, v);
      else
        saved_.emplace_back(name, std::nullopt);
    setenv("XDG_RUNTIME_DIR", f_.Path("run").c_str(), 1);
    unsetenv("DISPLAY");
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      platform::WaitProcess(pid, 3000);
    }
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }
  pid_t Start(const std::vector<std::string>& args) {
    const pid_t pid = platform::StartProcess(f_.Folder() + "Stowkeep", args);
    EXPECT_GT(pid, 0);
    if (pid > 0)
      started_.push_back(pid);
    return pid;
  }
  bool HoldsLock(pid_t pid) {
    const std::string lock =
        platform::SingleInstanceLock::LockPathFor(companions::layout::kMutexName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      if (testsupport::HoldsFlock(pid, lock))
        return true;
      usleep(10000);
    }
    return false;
  }

  SaveFixture f_;
  std::vector<pid_t> started_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StowkeepProgramTest, OneCopyPerUserAndEndedFromOutsideItExitsWithZero) {
  const pid_t first = Start({"player1"});
  ASSERT_TRUE(HoldsLock(first));
  const pid_t second = Start({"player1"});
  EXPECT_EQ(platform::WaitProcess(second, 60000), std::optional<int>(0))
      << "a second copy ends at once";
  EXPECT_FALSE(platform::WaitProcess(first, 10).has_value()) << "the first one runs on";
  kill(first, SIGTERM);
  EXPECT_EQ(platform::WaitProcess(first, 60000), std::optional<int>(0));
  started_.clear();
}

// The window as the player sees it: the background's pixels around the children, the tree's
// rows of the first game and the grid's colour, where the centred window puts them.
TEST_F(StowkeepProgramTest, OnXvfbTheMainWindowShowsTheFixtureTree) {
  if (access(x11_test::kXvfb, X_OK) != 0)
    GTEST_SKIP() << "Xvfb is not installed";
  x11_test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start());
  setenv("DISPLAY", xvfb.Name().c_str(), 1);
  f_.WriteUser("player1", "save/player1", "cut/player1");
  f_.Write("save/player1/录像比大小/2026年12月/15号/093000.rp");
  f_.Write("save/player1/录像比大小/2026年12月/16号/101500.rp");
  f_.Write("save/player1/录像比大小/2026年11月/3号/080000.rp");
  Utility::PicturePtr bkg = Utility::LoadImageFile(f_.Folder() + "otherres/bkg.png");
  ASSERT_TRUE(bkg);
  ASSERT_GT(Start({"player1"}), 0);

  const platform::Point at{(1280 - bkg->Width() - 1) / 2, (1024 - bkg->Height() - 1) / 2};
  auto picture = [&](int x, int y) { return bkg->surface.PixelAt(x, y) & 0xFFFFFF; };
  struct Sample {
    int x, y;
    uint32_t rgb;
  };
  const std::vector<Sample> samples = {
      {1, 1, picture(1, 1)},               // title bar
      {600, 20, picture(600, 20)},         // beside the path label's text
      {20, 620, picture(20, 620)},         // the information panel
      {200, 124 + 12, 0x333F45},           // the first month's row (51, 63, 69)
      {200, 124 + 25 + 12, 0x333F45},      // a day under it
      {200, 124 + 6 * 25 + 12, 0x333F45},  // below the rows: the tree's colour
      {900, 600, 0x5485AA},                // the grid (84, 133, 170)
  };
  x11_test::Shot shot;
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    shot = x11_test::Screenshot(xvfb.Name());
    seen = shot.width > 0;
    for (const Sample& s : samples)
      seen = seen && shot.At(at.x + s.x, at.y + s.y) == s.rgb;
    if (!seen)
      usleep(100 * 1000);
  }
  ASSERT_TRUE(seen) << "the main window was not seen";
  // Nothing of it outside its rectangle; the month's name drawn in the tree's text colour.
  EXPECT_EQ(shot.At(at.x - 1, at.y + 100), 0u);
  EXPECT_EQ(shot.At(at.x + 100, at.y + bkg->Height() + 1), 0u);
  int light = 0;
  for (int x = 20; x < 120; ++x)
    for (int y = 124 + 5; y < 124 + 20; ++y)
      light += (shot.At(at.x + x, at.y + y) & 0xFF) > 0xB0;
  EXPECT_GT(light, 20) << "the first month's name";
}

}  // namespace
}  // namespace stowkeep_test
