#include "base/memory_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Each test uses its own pooled type, so the counts of one do not leak into another.
template <int Tag, int N>
struct Pooled : Base::CMemoryPool_Public<Pooled<Tag, N>, N> {
  explicit Pooled(uint64_t v = 0) : value(v) {}
  uint64_t value;
  char payload[40] = {};
};

TEST(MemoryPoolTest, ReleasedBlocksAreReusedLastInFirstOut) {
  using P = Pooled<1, 5>;
  P* a = new P(1);
  P* b = new P(2);
  void* addrA = a;
  void* addrB = b;
  delete a;
  delete b;
  P* c = new P(3);
  P* d = new P(4);
  EXPECT_EQ(static_cast<void*>(c), addrB);
  EXPECT_EQ(static_cast<void*>(d), addrA);
  delete c;
  delete d;
}

TEST(MemoryPoolTest, RefillsNBlocksWheneverTheListIsEmpty) {
  using P = Pooled<2, 3>;
  EXPECT_EQ(P::HeapBlockCount(), 0);
  std::vector<P*> live;
  live.push_back(new P);
  EXPECT_EQ(P::HeapBlockCount(), 3);
  live.push_back(new P);
  live.push_back(new P);
  EXPECT_EQ(P::HeapBlockCount(), 3);
  live.push_back(new P);  // the fourth empties the list again
  EXPECT_EQ(P::HeapBlockCount(), 6);
  for (P* p : live)
    delete p;
  EXPECT_EQ(P::HeapBlockCount(), 6);  // released blocks stay in the pool
}

TEST(MemoryPoolTest, FreeAllReturnsListedBlocksAndKeepsLiveOnes) {
  using P = Pooled<3, 4>;
  P* live = new P(7);
  P* spare = new P(8);
  delete spare;
  EXPECT_EQ(P::HeapBlockCount(), 4);
  P::FreeAll();
  EXPECT_EQ(P::HeapBlockCount(), 1);  // only the live object's block is left
  EXPECT_EQ(live->value, 7u);
  delete live;  // goes onto the emptied list
  P* reused = new P(9);
  EXPECT_EQ(reused, live);
  EXPECT_EQ(P::HeapBlockCount(), 1);
  delete reused;
  P::FreeAll();
  P* fresh = new P;
  EXPECT_EQ(P::HeapBlockCount(), 4);  // the next allocation refilled N blocks
  delete fresh;
}

TEST(MemoryPoolTest, ConcurrentUsersNeverShareABlock) {
  using P = Pooled<4, 5>;
  constexpr int kThreads = 4;
  constexpr int kRounds = 100000;
  std::atomic<int> clashes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<P*> held;
      for (int i = 0; i < kRounds; ++i) {
        uint64_t stamp = (uint64_t(t) << 32) | uint64_t(i);
        P* p = new P(stamp);
        held.push_back(p);
        // Keep a few objects alive at a time so that blocks move between threads.
        if (held.size() == 3 || i % 7 == 0) {
          for (P* h : held) {
            if (h->value >> 32 != uint64_t(t))
              clashes.fetch_add(1);
            delete h;
          }
          held.clear();
        }
        // p is still ours only while the list above kept it (it was just released
        // otherwise, and another thread may already own its block).
        if (!held.empty() && p->value != stamp)
          clashes.fetch_add(1);
      }
      for (P* h : held)
        delete h;
    });
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(clashes.load(), 0);
  // Every block came back: the pool holds no more than it ever needed at once.
  EXPECT_LE(P::HeapBlockCount(), kThreads * 3 + 5 * kThreads);
}

// A class derived from the pooled type is bigger than a block and uses the heap.
struct Bigger : Pooled<5, 2> {
  char more[64] = {};
};

TEST(MemoryPoolTest, LargerDerivedClassBypassesThePool) {
  using P = Pooled<5, 2>;
  P* big = new Bigger;
  EXPECT_EQ(P::HeapBlockCount(), 0);
  delete big;
  EXPECT_EQ(P::HeapBlockCount(), 0);
}

}  // namespace
