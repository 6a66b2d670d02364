// The wait screen's window under the test clock: size and place from its picture, the
// caption with its dots, the countdown that ends the process, and no way to close it.
#include <gtest/gtest.h>

#include "companions/splashy_dlg.h"
#include "platform/clock.h"
#include "platform/gfx/surface.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/picture.h"

using namespace companions;
using platform::Rect;

namespace {

// Ends in a slash, since the tests append the picture names to it directly.
const std::string kProgramFolder = std::string(TEST_BINARY_DIR) + "/bin/";

// Each dialog gets a callback that records its exit code in exits_ instead of ending the process,
// and the test clock drives its timers. Time passes only when a test moves that clock, so a
// countdown of minutes takes no real waiting.
class SplashyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, Rect{0, 0, 1280, 984});
    platform::Input::Reset();
    // The queue outlives a single test, so a quit left over from an earlier one is taken off
    // first.
    platform::MessageQueue::Current().ClearQuit();
  }
  void TearDown() override { platform::MessageQueue::Current().PumpPending(); }

  std::unique_ptr<CSplashyDlg> Make(const std::string& parameter) {
    // The callback holds `this`, so a dialog must be gone before the fixture is; the tests keep
    // each one in a local variable.
    return std::make_unique<CSplashyDlg>(parameter, kProgramFolder,
                                         [this](int code) { exits_.push_back(code); });
  }
  // Moves the test clock on one second at a time, letting the queue run after each.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      clock_->Advance(1000);
      platform::MessageQueue::Current().PumpPending();
    }
  }

  platform::ScopedManualClock clock_;
  std::vector<int> exits_;
};

// The parameter is three fields parted by #: picture, seconds and caption. A 1 picks
// bkg_wait_a.png, while 0 and the non-number x both pick bkg_wait.png. The caption may be empty,
// as in 1#60#.
TEST_F(SplashyDlgTest, TakesThePicturesSizeCentredOnTheWorkArea) {
  struct Case {
    const char* parameter;
    const char* picture;
  } cases[] = {{"0#5#正在加载数据", "otherres/bkg_wait.png"},
               {"1#60#", "otherres/bkg_wait_a.png"},
               {"x#60#abc", "otherres/bkg_wait.png"}};
  for (const Case& c : cases) {
    Utility::PicturePtr picture = Utility::LoadImageFile(kProgramFolder + c.picture);
    ASSERT_TRUE(picture) << c.picture;
    auto dlg = Make(c.parameter);
    ASSERT_TRUE(dlg->CreateDialog()) << c.parameter;
    EXPECT_TRUE(dlg->HasBackground());
    const int w = picture->Width(), h = picture->Height();
    // Centred on the 984-pixel work area and not on the 1024-pixel screen, which puts the window
    // 20 pixels higher.
    EXPECT_EQ(dlg->WindowRect(), Rect::FromXYWH((1280 - w) / 2, (984 - h) / 2, w, h))
        << c.parameter;
    EXPECT_TRUE(dlg->IsTopMost());
    EXPECT_TRUE(dlg->IsToolWindow());
  }
  EXPECT_TRUE(exits_.empty());
}

TEST_F(SplashyDlgTest, WithoutItsPictureItStaysInvisibleButStillCountsDown) {
  auto dlg = std::make_unique<CSplashyDlg>("0#2#x", "/nonexistent/",
                                           [this](int code) { exits_.push_back(code); });
  ASSERT_TRUE(dlg->CreateDialog());
  EXPECT_FALSE(dlg->HasBackground());
  EXPECT_EQ(dlg->WindowRect(), (Rect{0, 0, 0, 0}));
  // The dialog was not shown, so the countdown has to start when it is created.
  Seconds(2);
  EXPECT_EQ(exits_, std::vector<int>{0});
}

TEST_F(SplashyDlgTest, AnyOtherThanThreeFieldsEndsAtOnceWithoutAWindow) {
  // The field counts are wrong in both directions: four in 0#5#a#b, two in 0#5, five empty ones in
  // ####. The exit must come before CreateDialog returns, since neither the clock nor the queue
  // runs here.
  for (const char* parameter : {"0#5#a#b", "0#5", "", "####"}) {
    exits_.clear();
    auto dlg = Make(parameter);
    EXPECT_FALSE(dlg->CreateDialog()) << parameter;
    EXPECT_FALSE(dlg->IsCreated()) << parameter;
    EXPECT_EQ(exits_, std::vector<int>{0}) << parameter;
  }
}

TEST_F(SplashyDlgTest, CountdownEndsTheProcessExactlyOnTime) {
  auto dlg = Make("0#5#正在加载数据");
  ASSERT_TRUE(dlg->CreateDialog());
  dlg->Show(platform::ShowMode::kShow);
  Seconds(4);
  EXPECT_TRUE(exits_.empty());
  // 5 - 4 leaves 1; the next second uses it up and calls the exit once.
  EXPECT_EQ(dlg->Countdown().Remaining(), 1);
  Seconds(1);
  EXPECT_EQ(exits_, std::vector<int>{0});
}

TEST_F(SplashyDlgTest, ZeroOrNegativeSecondsNeverEnd) {
  for (const char* parameter : {"0#0#x", "1#-3#x"}) {
    exits_.clear();
    auto dlg = Make(parameter);
    ASSERT_TRUE(dlg->CreateDialog());
    // Zero and -3 switch the countdown off; they do not count as a time already over.
    Seconds(120);
    EXPECT_TRUE(exits_.empty()) << parameter;
  }
}

TEST_F(SplashyDlgTest, RepaintTimerRedrawsTheCaptionWithMovingDots) {
  const std::string caption = "正在加载数据";
  auto dlg = Make("0#60#" + caption);
  ASSERT_TRUE(dlg->CreateDialog());
  dlg->Show(platform::ShowMode::kShow);
  platform::MessageQueue::Current().PumpPending();
  // The first paint showed the caption alone.
  EXPECT_EQ(dlg->LastShownText(), caption);

  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    // One repaint comes every 500 ms and adds a dot, written as two spaces, a dot and a space.
    // After three dots the fourth repaint returns to the bare caption, so a round takes 2 seconds.
    clock_->Advance(500);
    platform::MessageQueue::Current().PumpPending();
    shown.push_back(dlg->LastShownText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{caption + "  . ", caption + "  .   . ",
                                             caption + "  .   .   . ", caption}));
}

TEST_F(SplashyDlgTest, RepaintInvalidatesOnlyTheCaption) {
  auto dlg = Make("0#60#abc");
  ASSERT_TRUE(dlg->CreateDialog());
  dlg->Show(platform::ShowMode::kShow);
  platform::MessageQueue::Current().PumpPending();
  // The first paint must be over before the copy is taken, or its changes would be counted as the
  // timer's.
  EXPECT_TRUE(dlg->InvalidRegion().IsEmpty());
  // Timer 10001 asks for the caption rectangle; painting it keeps the rest of the picture.
  platform::Surface before = dlg->GetSurface();
  clock_->Advance(500);
  platform::MessageQueue::Current().PumpPending();
  // This refers to the live surface, while `before` must hold its own pixels from before the tick,
  // or the two could not differ.
  const platform::Surface& after = dlg->GetSurface();
  int changedOutside = 0, changedInside = 0;
  for (int y = 0; y < after.Height(); ++y) {
    for (int x = 0; x < after.Width(); ++x) {
      if (before.PixelAt(x, y) == after.PixelAt(x, y))
        continue;
      (kSplashyCaptionRect.Contains({x, y}) ? changedInside : changedOutside)++;
    }
  }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(changedInside, 0);  // the dots moved
}

TEST_F(SplashyDlgTest, CaptionIsDrawnOutlinedInItsColourInsideItsRectangle) {
  struct Case {
    const char* parameter;
    const char* picture;
    uint32_t colour;  // the caption's colour as an opaque pixel
  } cases[] = {{"0#60#正在加载", "otherres/bkg_wait.png", platform::Argb(255, 255, 255, 255)},
               {"1#60#正在加载", "otherres/bkg_wait_a.png", platform::Argb(255, 255, 255, 0)}};
  for (const Case& c : cases) {
    Utility::PicturePtr picture = Utility::LoadImageFile(kProgramFolder + c.picture);
    ASSERT_TRUE(picture);
    auto dlg = Make(c.parameter);
    ASSERT_TRUE(dlg->CreateDialog());
    dlg->Show(platform::ShowMode::kShow);
    platform::MessageQueue::Current().PumpPending();
    const platform::Surface& s = dlg->GetSurface();
    // Inside the caption rectangle (and the outline's 3 pixels beyond it) the caption's
    // colour and the black outline; everywhere else the picture as it is.
    int colour = 0, black = 0, otherOutside = 0;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        uint32_t p = s.PixelAt(x, y);
        if (kSplashyCaptionRect.Inflated(3, 3).Contains({x, y})) {
          // Each comparison adds 0 or 1. Blended pixels at the edges of the letters match neither
          // colour, so the test asks for more than 20 of each and not for an exact number.
          colour += p == c.colour;
          black += p == platform::Argb(255, 0, 0, 0);
        } else {
          otherOutside += p != picture->surface.PixelAt(x, y);
        }
      }
    }
    EXPECT_GT(colour, 20) << c.parameter;
    EXPECT_GT(black, 20) << c.parameter;
    EXPECT_EQ(otherOutside, 0) << c.parameter;
  }
}

TEST_F(SplashyDlgTest, EnterEscapeAndCloseDoNothing) {
  auto dlg = Make("0#60#x");
  ASSERT_TRUE(dlg->CreateDialog());
  dlg->Show(platform::ShowMode::kShow);
  // Keys go to the active window; without this they could miss the dialog and the test would prove
  // nothing.
  dlg->Activate();
  platform::Input::KeyDown(platform::kKeyEnter);
  platform::Input::KeyDown(platform::kKeyEscape);
  platform::PostMessage(dlg->Handle(), platform::kMsgClose);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(dlg->IsCreated());
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_TRUE(exits_.empty());
}

}  // namespace
