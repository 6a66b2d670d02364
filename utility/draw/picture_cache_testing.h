// For tests only: a look at each decode the picture cache makes.
#pragma once

#include <string_view>

namespace Utility {

// Called with the file's bytes before each decode the cache makes (nullptr: none). A hook
// that throws stands for a decode that throws, as one short of memory does.
void SetDecodeHookForTesting(void (*hook)(std::string_view bytes));

}  // namespace Utility
