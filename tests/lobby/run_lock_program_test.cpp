// The real lobby on a display of the test's own when its run lock cannot be had for a reason
// other than another lobby: a message box says why, and the player's OK ends the program.
// Skipped when Xvfb is not installed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/process.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/x11_programs_test.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCaption = 0x2B5A8A;     // the message box's caption band
constexpr uint32_t kButtonBand = 0xF0F0F0;  // the band its buttons stand on
constexpr uint32_t kButtonFill = 0xE1E1E1;  // its OK button

// The bounds of the pixels of one colour within `within` (the whole shot when empty; an
// empty rectangle when there are none).
platform::Rect Find(const x11_test::Shot& s, uint32_t colour, platform::Rect within = {}) {
  if (within.IsEmpty())
    within = {0, 0, s.width, s.height};
  platform::Rect r{s.width, s.height, 0, 0};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x)
      if (s.At(x, y) == colour)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
             std::max(r.bottom, y + 1)};
  return r.IsEmpty() ? platform::Rect{} : r;
}

// The OK button of the box on the shot: the button's grey within the band below the text.
// The band is taken down the box's left margin, where no text is drawn: the text's smoothed
// edges have the band's and the button's greys too, and a search of the whole box would
// stretch the button up into the text (a click at its middle then misses it).
platform::Rect OkButton(const x11_test::Shot& s) {
  const platform::Rect caption = Find(s, kCaption);
  if (caption.IsEmpty())
    return {};
  const int x = caption.left + 2;
  int top = caption.bottom;
  while (top < s.height && s.At(x, top) != kButtonBand)
    ++top;
  int bottom = top;
  while (bottom < s.height && s.At(x, bottom) == kButtonBand)
    ++bottom;
  if (bottom == top)
    return {};
  return Find(s, kButtonFill, {caption.left, top, caption.right, bottom});
}

class RunLockProgramTest : public lobby_test::ProgramsOnXvfbTest {
 protected:
  // Screenshots until `ready` holds (a minute at most).
  bool UntilShot(const std::function<bool(const x11_test::Shot&)>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      shot_ = x11_test::Screenshot(xvfb_.Name());
      if (shot_.width > 0 && ready(shot_))
        return true;
      usleep(100 * 1000);
    }
    return false;
  }

  lobby_test::ScratchFolder scratch_;
};

TEST_F(RunLockProgramTest, AMessageBoxSaysWhyAndTheLobbyEndsOnOk) {
  // A file stands where the private runtime folder belongs.
  std::ofstream(scratch_.Run() / "gamecentre") << "not a folder";
  const pid_t lobby = Start(scratch_.Link("Lobby"), {});
  ASSERT_GT(lobby, 0);
  platform::Rect button;
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) {
    button = OkButton(s);
    return button.Width() > 20 && button.Height() > 10;
  })) << "no message box";
  EXPECT_EQ(platform::WaitProcess(lobby, 200), std::nullopt) << "it waits for the player";
  const pid_t click = platform::StartProcess(
      "/usr/bin/xdotool", {"mousemove", std::to_string(button.left + button.Width() / 2),
                           std::to_string(button.top + button.Height() / 2), "click", "1"});
  ASSERT_GT(click, 0);
  EXPECT_EQ(platform::WaitProcess(click, 60000), std::optional<int>(0));
  const std::optional<int> ended = platform::WaitProcess(lobby, 60000);
  EXPECT_EQ(ended, std::optional<int>(0));
  if (ended)
    Forget(lobby);  // otherwise ended by the test
  // The box was the lock's: the lobby ended before its main window, which starts the
  // program folder's log, ever came up.
  EXPECT_FALSE(fs::exists(fs::path(scratch_.Program()) / "log"));
  EXPECT_TRUE(UntilShot([](const x11_test::Shot& s) { return Find(s, kCaption).IsEmpty(); }));
  fs::remove(scratch_.Run() / "gamecentre");
}

// The display goes while the box waits for the player (the session ends, the server is
// stopped): the lobby ends with it instead of waiting for a click that cannot come.
TEST_F(RunLockProgramTest, TheLobbyEndsWhenItsDisplayGoes) {
  std::ofstream(scratch_.Run() / "gamecentre") << "not a folder";
  const pid_t lobby = Start(scratch_.Link("Lobby"), {});
  ASSERT_GT(lobby, 0);
  ASSERT_TRUE(UntilShot([&](const x11_test::Shot& s) { return !OkButton(s).IsEmpty(); }))
      << "no message box";
  xvfb_.Stop();
  const std::optional<int> ended = platform::WaitProcess(lobby, 60000);
  // Xlib's end of a client whose display is gone, not a crash.
  EXPECT_EQ(ended, std::optional<int>(1)) << "the lobby waits on without its display";
  if (ended)
    Forget(lobby);
  fs::remove(scratch_.Run() / "gamecentre");
}

}  // namespace
