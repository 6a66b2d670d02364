// The programs on a real X server (Xvfb): the lobby opens with its login panel and the wait
// screen shows its picture, each where and as large as they should be, with the default
// skin's pixels in them. Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <chrono>

#include "../platform/x11_test_support.h"
#include "lobby_test_support.h"
#include "platform/process.h"
#include "utility/draw/picture.h"

namespace {

using lobby_test::ScratchFolder;
using x11_test::Screenshot;
using x11_test::Shot;

// The opaque colour of a picture's pixel as a screenshot shows it (0xRRGGBB).
uint32_t Rgb(const Utility::Picture& picture, int x, int y) {
  return picture.surface.PixelAt(x, y) & 0xFFFFFF;
}

class ProgramsOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb_.Start());
    const char* old = std::getenv("DISPLAY");
    if (old)
      oldDisplay_ = old;
    setenv("DISPLAY", xvfb_.Name().c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      platform::WaitProcess(pid, 3000);
    }
    if (oldDisplay_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
    }
  }
  pid_t Start(const std::string& program, const std::vector<std::string>& args) {
    pid_t pid = platform::StartProcess(program, args);
    if (pid > 0)
      started_.push_back(pid);
    return pid;
  }
  void Forget(pid_t pid) { std::erase(started_, pid); }
  // Takes screenshots until every sample of `picture` shows at `origin` (a minute at most: a
  // program starting on a loaded machine, or under the sanitizers, can take many seconds).
  bool Shows(const Utility::Picture& picture, platform::Point origin,
             const std::vector<platform::Point>& samples) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      shot_ = Screenshot(xvfb_.Name());
      bool all = shot_.width > 0;
      for (platform::Point p : samples) {
        all = all && shot_.At(origin.x + p.x, origin.y + p.y) == Rgb(picture, p.x, p.y);
      }
      if (all)
        return true;
      usleep(100 * 1000);
    }
    return false;
  }

  x11_test::Xvfb xvfb_;
  ScratchFolder scratch_;
  std::string oldDisplay_;
  std::vector<pid_t> started_;
  Shot shot_;
};

TEST_F(ProgramsOnX11, LobbyShowsItsLoginPanelAndTheWaitScreenGoesOnTop) {
  std::string lobby = scratch_.Link("Lobby");
  std::string splashy = scratch_.Link("Splashy");
  Utility::PicturePtr login = Utility::LoadImageFile(scratch_.Program() + "resource/login/bkg.png");
  Utility::PicturePtr wait = Utility::LoadImageFile(scratch_.Program() + "otherres/bkg_wait.png");
  ASSERT_TRUE(login);
  ASSERT_TRUE(wait);

  // The lobby: its main window has no size yet; the login panel is centred on the screen.
  pid_t lobbyPid = Start(lobby, {});
  ASSERT_GT(lobbyPid, 0);
  const platform::Point loginAt{(1280 - login->Width()) / 2, (1024 - login->Height()) / 2};
  // Samples of the panel's own background: corners, edges and the field area.
  const std::vector<platform::Point> loginSamples = {{0, 0},
                                                     {login->Width() - 1, 0},
                                                     {0, login->Height() - 1},
                                                     {login->Width() - 1, login->Height() - 1},
                                                     {300, 10},
                                                     {20, 420},
                                                     {470, 300}};
  ASSERT_TRUE(Shows(*login, loginAt, loginSamples)) << "login panel not seen";
  // Nothing of it lies outside its rectangle.
  EXPECT_EQ(shot_.At(loginAt.x - 1, loginAt.y + 100), 0u);
  EXPECT_EQ(shot_.At(loginAt.x + 100, loginAt.y - 1), 0u);
  EXPECT_EQ(shot_.At(loginAt.x + login->Width(), loginAt.y + 100), 0u);
  EXPECT_EQ(shot_.At(loginAt.x + 100, loginAt.y + login->Height()), 0u);

  // The wait screen as the lobby starts it: GBK caption, centred, above the panel.
  pid_t splashyPid = Start(splashy, {"0#60#正在加载游戏"});
  ASSERT_GT(splashyPid, 0);
  const platform::Point waitAt{(1280 - wait->Width()) / 2, (1024 - wait->Height()) / 2};
  const std::vector<platform::Point> waitSamples = {{0, 0},
                                                    {wait->Width() - 1, wait->Height() - 1},
                                                    {42, 22},
                                                    {42, wait->Height() / 2},
                                                    {wait->Width() - 5, 5},
                                                    {100, wait->Height() - 5}};
  ASSERT_TRUE(Shows(*wait, waitAt, waitSamples)) << "wait screen not seen";
  // Its caption was drawn: the caption's white appears in its rectangle.
  int white = 0;
  for (int y = 25; y < 47; ++y) {
    for (int x = 90; x < 330; ++x)
      white += shot_.At(waitAt.x + x, waitAt.y + y) == 0xFFFFFF;
  }
  EXPECT_GT(white, 20);
  // The login panel is still there around it.
  EXPECT_EQ(shot_.At(loginAt.x + 300, loginAt.y + 10), Rgb(*login, 300, 10));

  // Both are ended from outside and leave with exit code 0.
  EXPECT_TRUE(platform::TerminateOurProcess(splashyPid, scratch_.Program()));
  EXPECT_EQ(platform::WaitProcess(splashyPid, 60000), std::optional<int>(0));
  Forget(splashyPid);
  EXPECT_TRUE(platform::TerminateOurProcess(lobbyPid, scratch_.Program()));
  EXPECT_EQ(platform::WaitProcess(lobbyPid, 60000), std::optional<int>(0));
  Forget(lobbyPid);
}

}  // namespace
