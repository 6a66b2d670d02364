// For tests only: a look at each decode the picture cache makes.
#pragma once

#include <cstddef>
#include <string_view>

namespace Utility {

// Called with the file's bytes before each decode the cache makes (nullptr: none). A hook
// that throws stands for a decode that throws, as one short of memory does.
void SetDecodeHookForTesting(void (*hook)(std::string_view bytes));

// How many read-ahead threads are still running: one let go finishes the picture it was
// decoding on its own thread, and holds it until it ends.
size_t PictureReadAheadThreadsForTesting();

}  // namespace Utility
