// The process's own memory: how much of it is resident, and handing back what the allocator
// keeps after it was freed.
//
// Safe to call from any thread.
#pragma once

#include <cstdint>

namespace platform {

// Hands the pages of freed heap memory back to the system, in every thread's arena: a
// program that has just let go of a large working set (its sign-in, a window's pictures)
// stays that size otherwise, since the allocator keeps freed memory for later. Costs a walk
// over the free lists; call it after such a step, not in a loop.
void ReturnFreeMemory();

// The process's resident memory in bytes; 0 when it cannot be read.
uint64_t ResidentBytes();

}  // namespace platform
