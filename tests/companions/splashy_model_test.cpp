// The wait screen's command line, look and countdown.
#include <gtest/gtest.h>

#include "companions/splashy_model.h"

using namespace companions;

namespace {

// Each row pairs a raw parameter with its expected parse. Two '#' make the three required fields;
// fewer or more are refused. Numbers are read leniently: "12s" gives 12, and a negative count is
// kept as it is.
TEST(SplashyArgs, CommandLines) {
  struct Case {
    std::string parameter;
    // When false, the loop skips the three values below, so those rows only fill them in.
    bool valid;
    int style;
    int seconds;
    std::string text;
  } cases[] = {
      {"0#5#正在加载数据", true, 0, 5, "正在加载数据"},
      {"1#60#", true, 1, 60, ""},
      {"0#0#x", true, 0, 0, "x"},
      {"1#-3#x", true, 1, -3, "x"},
      {"blue#7#x", true, 0, 7, "x"},  // a style that is no number counts as 0
      {"2x#12s#a b", true, 2, 12, "a b"},
      {"0#5#a#b", false, 0, 0, ""},  // a caption holding '#' makes four fields
      {"0#5", false, 0, 0, ""},
      {"", false, 0, 0, ""},
      {"#", false, 0, 0, ""},
      {"##", true, 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::optional<SplashyArgs> got = ParseSplashyArgs(c.parameter);
    // ASSERT ends the test on a mismatch, so a refused row never reaches the dereferences below.
    ASSERT_EQ(got.has_value(), c.valid) << c.parameter;
    if (!got)
      continue;
    EXPECT_EQ(got->style, c.style) << c.parameter;
    EXPECT_EQ(got->seconds, c.seconds) << c.parameter;
    EXPECT_EQ(got->text, c.text) << c.parameter;
  }
}

TEST(SplashyArgs, ParameterStringJoinsTheArguments) {
  const char* none[] = {"Splashy"};
  EXPECT_EQ(ParameterString(1, none), "");
  // Started without arguments, the program gets an empty parameter, which the parser refuses.
  EXPECT_FALSE(ParseSplashyArgs(ParameterString(1, none)));
  const char* one[] = {"Splashy", "1#60#请稍候"};
  EXPECT_EQ(ParameterString(2, one), "1#60#请稍候");
  // Arguments after the program name are joined with one space, so a caption split at a blank
  // comes back whole: "0#5#a" and "b" give the caption "a b".
  const char* split[] = {"Splashy", "0#5#a", "b"};
  EXPECT_EQ(ParameterString(3, split), "0#5#a b");
}

TEST(SplashyArgs, SplitKeepsEmptyPieces) {
  // Empty text gives no pieces at all, whereas a trailing separator adds an empty one.
  EXPECT_EQ(SplitString("", ','), std::vector<std::string>{});
  EXPECT_EQ(SplitString("a", ','), (std::vector<std::string>{"a"}));
  EXPECT_EQ(SplitString("a,", ','), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitString(",,b", ','), (std::vector<std::string>{"", "", "b"}));
}

TEST(SplashyLook, BackgroundAndColourByStyle) {
  EXPECT_EQ(SplashyBackgroundPath("/p/", 0), "/p/otherres/bkg_wait.png");
  EXPECT_EQ(SplashyBackgroundPath("/p/", 1), "/p/otherres/bkg_wait_a.png");
  // A negative style picks the same picture as 1: the choice is zero or not zero.
  EXPECT_EQ(SplashyBackgroundPath("/p/", -4), "/p/otherres/bkg_wait_a.png");
  EXPECT_EQ(SplashyCaptionColor(0), platform::MakeRgb(255, 255, 255));
  EXPECT_EQ(SplashyCaptionColor(1), platform::MakeRgb(255, 255, 0));
  EXPECT_EQ(SplashyCaptionColor(7), platform::MakeRgb(255, 255, 0));
}

TEST(SplashyCountdown, EndsExactlyWhenItReachesZero) {
  CSplashyCountdown five(5);
  // From 5, these four calls leave 4, 3, 2 and 1; the fifth reaches 0 and reports the end.
  for (int i = 1; i <= 4; ++i)
    EXPECT_FALSE(five.OnSecond()) << i;
  EXPECT_TRUE(five.OnSecond());

  // 0 or below never reaches 0 again: the screen stays until it is ended from outside.
  for (int start : {0, -3}) {
    CSplashyCountdown forever(start);
    for (int i = 0; i < 10000; ++i)
      ASSERT_FALSE(forever.OnSecond()) << start;
  }
}

TEST(SplashyCountdown, DotsCycleWithTheCaptionOnly) {
  CSplashyCountdown c(60);
  const std::string caption = "正在加载";
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i)
    shown.push_back(c.NextCaptionText(caption));
  // The cycle has four steps, from no dots to three, so the fifth call shows the bare caption
  // again.
  EXPECT_EQ(shown, (std::vector<std::string>{caption, caption + "  . ", caption + "  .   . ",
                                             caption + "  .   .   . ", caption}));
  // Five steps modulo four leave phase 1.
  EXPECT_EQ(c.DotPhase(), 1);
  // An empty caption draws nothing and leaves the phase where it was.
  EXPECT_EQ(c.NextCaptionText(""), "");
  EXPECT_EQ(c.DotPhase(), 1);
}

}  // namespace
