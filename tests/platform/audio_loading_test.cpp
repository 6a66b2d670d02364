// SDL and its mixer are loaded by the sound layer's first Open, not with the program: a
// program that never opens the sound never loads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/audio.h"
#include "platform/process.h"

namespace {

constexpr char kProbe[] = "AUDIO_LOADING_PROBE";

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos)
      return true;
  return false;
}

// Run only in the fresh child that the test below starts: nothing opened the sound there.
// Exit code 0 when neither library is mapped before Open and both are after it, with a
// device open.
TEST(AudioLoading, Probe) {
  if (!std::getenv(kProbe))
    GTEST_SKIP() << "runs in the child of NotLoadedUntilTheSoundOpens";
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // silent and the same on every machine
  const bool before = Mapped("/libSDL2-2.0.so") || Mapped("/libSDL2_mixer-2.0.so");
  const bool opened = platform::audio::Open();
  const bool after = Mapped("/libSDL2-2.0.so") && Mapped("/libSDL2_mixer-2.0.so");
  const bool driver = !platform::audio::DriverName().empty();
  platform::audio::Close();
  std::exit(!before && opened && after && driver ? 0 : 1);
}

TEST(AudioLoading, NotLoadedUntilTheSoundOpens) {
  setenv(kProbe, "1", 1);
  const pid_t child =
      platform::StartProcess(platform::ExecutablePath(), {"--gtest_filter=AudioLoading.Probe"});
  unsetenv(kProbe);
  ASSERT_GT(child, 0);
  EXPECT_EQ(platform::WaitProcess(child, 60000), std::optional<int>(0));
}

}  // namespace
