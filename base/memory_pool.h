// Base::CMemoryPool_Public<T, N>: class-level allocation for a small type that is created
// and destroyed at a high rate (log packets, socket events, links). T derives from
// CMemoryPool_Public<T, N>; `new T` then takes a block from T's own lock-free free list,
// and `delete` puts it back, so after warm-up such objects never reach the heap. The list
// is refilled N blocks at a time when it runs dry; blocks are reused last in, first out;
// FreeAll gives the blocks now on the list back to the heap.
//
// The list head is a pointer plus a change counter, replaced together by one 16-byte
// compare-exchange (cmpxchg16b), so a block popped and pushed again between another
// thread's read and its exchange makes that exchange fail (no ABA).
//
// Every operation is safe from any number of threads. FreeAll is meant for shut-down, when
// no other thread allocates from the same pool any more.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace Base {

namespace pool_detail {

struct alignas(16) Head {
  void* block;
  uint64_t counter;
};

// Replaces *head with `desired` when it equals `expected`; on failure `expected` receives
// the current value.
__attribute__((target("cx16"))) inline bool CompareExchange(Head* head, Head& expected,
                                                            Head desired) {
  unsigned __int128 want, next;
  __builtin_memcpy(&want, &expected, sizeof want);
  __builtin_memcpy(&next, &desired, sizeof next);
  unsigned __int128 seen =
      __sync_val_compare_and_swap(reinterpret_cast<unsigned __int128*>(head), want, next);
  if (seen == want)
    return true;
  __builtin_memcpy(&expected, &seen, sizeof seen);
  return false;
}

// A snapshot of the head; the two halves may be torn, which the exchange then rejects.
inline Head Load(const Head* head) {
  Head h;
  h.block = __atomic_load_n(&head->block, __ATOMIC_ACQUIRE);
  h.counter = __atomic_load_n(&head->counter, __ATOMIC_ACQUIRE);
  return h;
}

}  // namespace pool_detail

template <class T, int N>
class CMemoryPool_Public {
  static_assert(N > 0, "the refill count must be positive");

 public:
  virtual ~CMemoryPool_Public() = default;

  static void* operator new(std::size_t size) {
    // A class derived further from T is bigger than a block: it uses the heap.
    if (size != sizeof(T))
      return ::operator new(size);
    return Alloc();
  }
  static void operator delete(void* block, std::size_t size) {
    if (!block)
      return;
    if (size != sizeof(T)) {
      ::operator delete(block);
      return;
    }
    Free(block);
  }

  // A block for one T; never null (it refills for as long as it takes).
  static void* Alloc() {
    for (;;) {
      if (void* block = Pop()) {
        Unpoison(block);
        return block;
      }
      Refill();
      if (!Peek())
        std::this_thread::yield();  // the heap refused every block: try again
    }
  }
  // Puts a block taken by Alloc back on the list (the object's destructor has run).
  static void Free(void* block) {
    Poison(block);
    Push(block);
  }
  // Adds N new blocks from the heap to the list; a block the heap refuses is skipped.
  static void Refill() {
    for (int i = 0; i < N; ++i) {
      void* block = std::malloc(kBlockSize);
      if (!block)
        continue;
      heapBlocks_.fetch_add(1, std::memory_order_relaxed);
      Poison(block);
      Push(block);
    }
  }
  // Returns every block now on the list to the heap. Blocks of live objects are not
  // touched; they join the (then empty) list when released.
  static void FreeAll() {
    while (void* block = Pop()) {
      std::free(block);
      heapBlocks_.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  // Blocks this pool holds from the heap (on the list or in live objects).
  static int64_t HeapBlockCount() { return heapBlocks_.load(std::memory_order_relaxed); }

 private:
  // The object's bytes come first; the link to the next free block follows them, so a
  // released block keeps whatever the object held.
  static constexpr std::size_t kLinkOffset =
      (sizeof(T) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
  static constexpr std::size_t kBlockSize = kLinkOffset + sizeof(void*);

  static void** Link(void* block) {
    return reinterpret_cast<void**>(static_cast<char*>(block) + kLinkOffset);
  }
  // Under AddressSanitizer a block on the list is poisoned up to its link, so that a use of
  // a released object is reported like a use of freed heap memory.
  static void Poison(void* block) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, kLinkOffset);
#else
    (void)block;
#endif
  }
  static void Unpoison(void* block) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, kLinkOffset);
#else
    (void)block;
#endif
  }
  static void* Peek() {
    return __atomic_load_n(&head_.block, __ATOMIC_ACQUIRE);
  }

  static void* Pop() {
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned pooled type");
    pool_detail::Head seen = pool_detail::Load(&head_);
    for (;;) {
      if (!seen.block)
        return nullptr;
      void* next = __atomic_load_n(Link(seen.block), __ATOMIC_ACQUIRE);
      if (pool_detail::CompareExchange(&head_, seen, {next, seen.counter + 1}))
        return seen.block;
    }
  }
  static void Push(void* block) {
    pool_detail::Head seen = pool_detail::Load(&head_);
    for (;;) {
      __atomic_store_n(Link(block), seen.block, __ATOMIC_RELEASE);
      if (pool_detail::CompareExchange(&head_, seen, {block, seen.counter + 1}))
        return;
    }
  }

  static inline pool_detail::Head head_{nullptr, 0};
  static inline std::atomic<int64_t> heapBlocks_{0};
};

}  // namespace Base
