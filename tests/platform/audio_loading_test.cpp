// SDL and its mixer are loaded by the sound layer's first Open, not with the program: a
// program that never opens the sound never loads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/audio.h"
#include "tests/support/child_probe.h"

namespace {

using testsupport::LibraryMapped;

// Run only in the fresh child that the test below starts: nothing opened the sound there.
// Passes when neither library is mapped before Open and both are after it, with a device
// open.
TEST(AudioLoading, Probe) {
  if (!testsupport::InProbeChild("AudioLoading.Probe"))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheSoundOpens";
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // silent and the same on every machine
  const bool before = LibraryMapped("/libSDL2-2.0.so") || LibraryMapped("/libSDL2_mixer-2.0.so");
  const bool opened = platform::audio::Open();
  const bool after = LibraryMapped("/libSDL2-2.0.so") && LibraryMapped("/libSDL2_mixer-2.0.so");
  const bool driver = !platform::audio::DriverName().empty();
  platform::audio::Close();
  testsupport::EndProbe(!before && opened && after && driver);
}

TEST(AudioLoading, NotLoadedUntilTheSoundOpens) {
  EXPECT_EQ(testsupport::RunProbe("AudioLoading.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

}  // namespace
