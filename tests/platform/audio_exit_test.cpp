// A program that exits with the sound open leaves no sound thread running through its exit:
// the layer closes itself before the exit's later work (leak checks, the C++ runtime's own
// teardown) runs beside SDL's mixing thread.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/audio.h"
#include "tests/support/child_probe.h"

namespace {

int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks))
      count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// Registered before the sound opens, so it runs after everything registered later: by
// then the layer is closed and the process has only its main thread.
void CheckAtExit() {
  _exit(!platform::audio::IsOpen() && ThreadCount() == 1 ? testsupport::kProbePassed : 3);
}

// Run only in the fresh child that the test below starts.
TEST(AudioExit, Probe) {
  if (!testsupport::InProbeChild("AudioExit.Probe"))
    GTEST_SKIP() << "runs in the child of ExitingWithTheSoundOpenStopsItsThreads";
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // silent and the same on every machine
  std::atexit(CheckAtExit);
  if (!platform::audio::Open() || ThreadCount() < 2)
    _exit(2);    // nothing to check: the device did not open with a thread of its own
  std::exit(1);  // reaches CheckAtExit, which decides the exit code
}

TEST(AudioExit, ExitingWithTheSoundOpenStopsItsThreads) {
  EXPECT_EQ(testsupport::RunProbe("AudioExit.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

}  // namespace
