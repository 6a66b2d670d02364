// The sanitizers' build: a program whose main thread's block of a library's thread_local data
// starts 16 bytes past a page boundary ends with its leak check done, not with the check's
// tracer crashed ("Tracer caught signal 11"), which took the allocator's chunk header before
// the block for the block's extent. The probe places the block there itself: the allocator
// hands out chunks of one size in a steady stride, so the chunk after the last taken is
// known. Skipped in the normal build, which checks no leaks.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_probe.h"

namespace {

constexpr int kNotPlaced = 3;

// Takes 16-byte chunks until the next one would start 16 bytes past a page boundary; the
// chunks taken.
std::vector<void*> TakeChunksBeforeAPageStart() {
  std::vector<void*> taken;
  taken.reserve(1 << 16);
  uintptr_t last = 0;
  intptr_t stride = 0;
  int steady = 0;
  while (taken.size() < taken.capacity()) {
    void* chunk = std::malloc(16);
    taken.push_back(chunk);
    const uintptr_t at = reinterpret_cast<uintptr_t>(chunk);
    const intptr_t step = last ? intptr_t(at - last) : 0;
    steady = step != 0 && step == stride ? steady + 1 : 0;
    stride = step;
    last = at;
    if (steady >= 2 && (at + stride) % 4096 == 16)
      break;
  }
  return taken;
}

// Run only in the fresh child that the test below starts.
TEST(LeakCheckAtExit, Probe) {
  if (!testsupport::InProbeChild("LeakCheckAtExit.Probe"))
    GTEST_SKIP() << "runs in the child of AMainThreadTlsBlockAtAPageStartLeavesTheCheckWhole";
  void* library = dlopen(TEST_EXECUTABLE_DIR "/tls_block_module.so", RTLD_NOW);
  auto touch = library ? reinterpret_cast<void* (*)()>(dlsym(library, "TouchTlsBlock")) : nullptr;
  if (!touch)
    _exit(2);
  std::vector<void*> taken = TakeChunksBeforeAPageStart();
  const uintptr_t block = reinterpret_cast<uintptr_t>(touch());
  for (void* chunk : taken)
    std::free(chunk);
  if (block % 4096 != 16)
    _exit(kNotPlaced);
  // The leak check runs in the exit.
  testsupport::EndProbe(true);
}

TEST(LeakCheckAtExit, AMainThreadTlsBlockAtAPageStartLeavesTheCheckWhole) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "only the sanitizers' build checks leaks at the exit";
#endif
  EXPECT_EQ(testsupport::RunProbe("LeakCheckAtExit.Probe"),
            std::optional<int>(testsupport::kProbePassed));
}

}  // namespace
