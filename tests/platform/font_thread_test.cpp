// The font setup read on a thread of its own from a program's first line: text set up while
// the thread still reads gives what it gives without the thread, and a program that ends
// meanwhile ends cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gfx/font.h"
#include "platform/gfx/font_setup.h"
#include "platform/gfx/text_engine.h"
#include "tests/support/child_probe.h"

namespace platform {
namespace {

// The fonts.conf path the test program itself loaded, for the child to compare with.
constexpr char kExpectedConfig[] = "FONT_THREAD_EXPECTED_CONFIG";

TEST(FontThread, EarlyProbe) {
  if (!testsupport::InProbeChild("FontThread.EarlyProbe"))
    GTEST_SKIP() << "runs in the child of TextSetUpWhileTheThreadReadsIsTheSame";
  PrepareFonts();
  // At once, while the thread is still reading: our aliases are in force.
  const Font font = Font::Create("微软雅黑", 16);
  const char* expected = std::getenv(kExpectedConfig);
  testsupport::EndProbe(expected &&
                        text_engine::ResolvedFamily(*font.Impl()) == text_engine::kFallbackFamily &&
                        text_engine::LoadedConfigPath() == expected);
}

TEST(FontThread, TextSetUpWhileTheThreadReadsIsTheSame) {
  // This process reads the setup without the thread.
  setenv(kExpectedConfig, text_engine::LoadedConfigPath().c_str(), 1);
  const std::optional<int> code = testsupport::RunProbe("FontThread.EarlyProbe");
  unsetenv(kExpectedConfig);
  EXPECT_EQ(code, testsupport::kProbePassed);
}

TEST(FontThread, ExitProbe) {
  if (!testsupport::InProbeChild("FontThread.ExitProbe"))
    GTEST_SKIP() << "runs in the child of AProgramEndingWhileTheThreadReadsEndsCleanly";
  PrepareFonts();
  // Ends through the exit handlers and the statics' destructors while the setup is read.
  testsupport::EndProbe(true);
}

TEST(FontThread, AProgramEndingWhileTheThreadReadsEndsCleanly) {
  EXPECT_EQ(testsupport::RunProbe("FontThread.ExitProbe"), testsupport::kProbePassed);
}

}  // namespace
}  // namespace platform
