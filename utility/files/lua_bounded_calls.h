// Bounds on the library calls of a script's state that run long in C without the
// interpreter's instruction hook ever seeing them: string.rep, the pattern functions
// (string.find, match, gmatch, gsub) and table.sort. Each is replaced in its library table
// by a function that refuses work beyond its bound with a Lua error and otherwise does the
// original's job (or calls it). For CLuaWrapper's states; one thread at a time.
#pragma once

#include <cstddef>

struct lua_State;

namespace Utility {

// Steps a pattern call may take: about a tenth of a second of matching. Calls whose worst
// case (below) stays within it run at once; others are measured step by step first.
inline constexpr double kMaxPatternSteps = 1e8;
// The most elements table.sort orders in one call: far beyond any catalogue.
inline constexpr size_t kMaxSortedElements = size_t(1) << 18;

// The matcher's worst case for `pattern` over a subject of `subjectBytes`: every start
// position times, for each repeated item, the positions it may expand over (two for "?").
// A plain search (`plain`, or a pattern without special characters) costs subject times
// pattern bytes. Saturates far above kMaxPatternSteps.
double PatternWorstCase(const char* pattern, size_t patternBytes, size_t subjectBytes, bool plain);

// Replaces the bounded calls in the state's "string" and "table" libraries (opened before).
// `maxResultBytes` (owned by the caller, read at each call) bounds string.rep's result.
void BoundExpensiveCalls(lua_State* L, const size_t* maxResultBytes);

}  // namespace Utility
