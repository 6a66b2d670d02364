// The work a Lua 5.1 pattern call does on a given subject, measured by walking the
// matcher's own steps (every item tried at every position, every backtrack) under a budget.
// A static estimate from the pattern's shape alone has to assume every repeated item may
// expand over the whole subject, which refuses an ordinary trim of a long line; walking
// the match counts what the call will really cost and stops as soon as it passes the
// budget, so a backtracking bomb costs no more than the budget to refuse.
#pragma once

#include <cstddef>

namespace Utility {

// Which library function the walk follows: find and match stop at the first match (and
// honour '^'), gmatch runs over the whole subject (a '^' is an ordinary character there),
// gsub replaces up to `maxReplacements` matches.
enum class PatternCall { kFind, kMatch, kGmatch, kGsub };

struct PatternWork {
  double steps = 0;        // matcher steps taken; just above the budget when it ran out
  bool exhausted = false;  // the budget ran out, or the pattern nests too deep to walk
  // The first match as 1-based start and end (as string.find reports them); 0, 0 when
  // there is none or the walk stopped early.
  size_t firstStart = 0;
  size_t firstEnd = 0;
  // How many matches the call found (gmatch's iterations, gsub's count); 0 when the walk
  // stopped early.
  long long matches = 0;
};

// Matches nest one call per repeated item and capture; patterns nesting deeper are
// refused, as later Lua versions refuse them, before they can exhaust the stack.
inline constexpr int kMaxPatternNesting = 200;

// Walks `call` of `pattern` over `subject` from the 1-based `init` (negative counts from
// the end, as the library does), stopping once more than `budget` steps are taken. A
// malformed pattern ends the walk early with what it had counted: the library's own call
// reports it. Plain finds are not walked here: their cost is subject times pattern bytes.
PatternWork MeasurePatternWork(const char* subject, size_t subjectBytes, const char* pattern,
                               size_t patternBytes, PatternCall call, long long init,
                               long long maxReplacements, double budget);

}  // namespace Utility
