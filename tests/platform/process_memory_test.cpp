// Freed heap memory goes back to the system when asked, whichever thread used it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/process_memory.h"

namespace platform {
namespace {

constexpr size_t kBlock = 64 * 1024;  // below the size malloc maps on its own
constexpr size_t kBlocks = 512;       // 32 MB
constexpr uint64_t kMb = 1024 * 1024;

// Allocates and touches 32 MB in small blocks, then frees all of them but the last, which
// keeps the heap's top in place: without a trim the freed pages stay resident.
std::unique_ptr<char[]> FillAndFreeBelowOne() {
  std::vector<std::unique_ptr<char[]>> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks.emplace_back(new char[kBlock]);
    std::memset(blocks.back().get(), int(i), kBlock);
  }
  std::unique_ptr<char[]> last = std::move(blocks.back());
  blocks.pop_back();
  return last;
}

TEST(ProcessMemory, ResidentBytesFollowTouchedMemory) {
  const uint64_t before = ResidentBytes();
  ASSERT_GT(before, 0u);
  std::vector<char> touched(48 * kMb, 1);
  EXPECT_GE(ResidentBytes(), before + 40 * kMb);
  EXPECT_EQ(touched[touched.size() / 2], 1);
}

// Each case: where the memory was used (this thread's heap or another thread's arena).
TEST(ProcessMemory, FreedMemoryOfAnyThreadGoesBackWhenAsked) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator keeps freed memory in quarantine";
#endif
  for (bool otherThread : {false, true}) {
    SCOPED_TRACE(otherThread ? "another thread" : "this thread");
    ReturnFreeMemory();
    const uint64_t before = ResidentBytes();
    std::unique_ptr<char[]> pin;
    if (otherThread)
      std::thread([&] { pin = FillAndFreeBelowOne(); }).join();
    else
      pin = FillAndFreeBelowOne();
    const uint64_t kept = ResidentBytes();
    ASSERT_GE(kept, before + 24 * kMb) << "the freed memory was not kept: nothing to show";
    ReturnFreeMemory();
    EXPECT_LE(ResidentBytes(), before + 8 * kMb);
    EXPECT_EQ(pin[0], char(kBlocks - 1));
  }
}

}  // namespace
}  // namespace platform
