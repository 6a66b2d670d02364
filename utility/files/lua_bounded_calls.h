// Bounds on the library calls of a script's state that run long in C without the
// interpreter's instruction hook ever seeing them: string.rep, the pattern functions
// (string.find, match, gmatch, gsub), table.sort, table.maxn, table.insert and
// table.remove. Each is replaced in its library table by a function that refuses work
// beyond its bound with a Lua error and otherwise does the original's job (or calls it).
// Every call also counts its work against the running script's budget, in instructions
// the work is worth, and tests the script's deadline, so that a loop of calls each within
// its bound ends as soon as a loop of instructions would. For CLuaWrapper's states; one
// thread at a time.
#pragma once

#include <cstddef>

struct lua_State;

namespace Utility {

// What the bounded calls of a state charge their work to: the state's allocator's user
// data must point to one (as a LuaWorkMeter*).
class LuaWorkMeter {
 public:
  // Tests the running script's deadline and budget, raising the script's error (a
  // longjmp) when either is spent, then counts `instructions` of work against the budget:
  // a call whose own work spends the rest finishes (its bound holds it), and whatever the
  // script does next fails. Nothing outside a script's run.
  virtual void Charge(lua_State* L, double instructions) = 0;

 protected:
  ~LuaWorkMeter() = default;
};

// Steps a pattern call may take: about a tenth of a second of matching. Calls whose worst
// case (below) stays within it run at once; others are measured step by step first.
inline constexpr double kMaxPatternSteps = 1e8;
// Pattern steps worth one instruction of the interpreter.
inline constexpr double kPatternStepsPerInstruction = 2;
// Calls whose worst case is above this are measured before they run, and charged what
// they really take; cheaper ones are charged their subject's length.
inline constexpr double kMeasuredPatternSteps = 1e4;
// The most elements table.sort orders in one call: far beyond any catalogue. A sort
// compares a C function (such as rawequal) cannot order anything and runs unseen, so it
// is refused.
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
