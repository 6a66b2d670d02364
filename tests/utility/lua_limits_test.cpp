// CLuaWrapper's limits: scripts from a downloaded package run on the user-interface thread,
// so a runaway loop, a memory bomb or a tree that explodes when copied must fail the load
// cleanly, and numbers out of the int range must convert in a defined way.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "platform/clock.h"
#include "utility/files/lua_bounded_calls.h"
#include "utility/files/lua_pattern_work.h"
#include "utility/files/lua_wrapper.h"

namespace {

using Clock = std::chrono::steady_clock;

class LuaLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lua_.Open()); }

  // Runs a chunk and returns what it printed; `ok` receives DoString's result.
  std::string Run(const std::string& chunk, bool& ok) {
    testing::internal::CaptureStdout();
    ok = lua_.DoString(chunk);
    return testing::internal::GetCapturedStdout();
  }

  CLuaWrapper lua_;
};

// Hostile scripts, each refused with the default limits; a refusal leaves the state usable.
TEST_F(LuaLimitsTest, RunawayScriptsFailTheLoadAndTheStateLivesOn) {
  const struct {
    const char* name;
    const char* chunk;
    const char* message;  // part of the reported error
  } cases[] = {
      {"busy loop", "while true do end", "instruction budget"},
      {"loop that catches its own error",
       "while true do pcall(function() while true do end end) end", "instruction budget"},
      {"loop in coroutines",
       "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
       "instruction budget"},
      {"deep recursion of catches", "local function f() pcall(f) while true do end end f()",
       "budget"},
      {"one huge string", "local s = string.rep('v', 2^30)", "not enough memory"},
      {"growing table", "t = {} local i = 0 while true do i = i + 1 t[i] = i end",
       "not enough memory"},
      {"doubling string", "local s = 'v' while true do s = s .. s end", "not enough memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = Clock::now();
    bool ok = true;
    const std::string out = Run(c.chunk, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.rfind("CLuaWrapper::DoString return Err:", 0), 0u) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    // Generous for a loaded machine: unbounded, these never return at all.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    // The state still runs ordinary scripts afterwards.
    EXPECT_TRUE(lua_.DoString("after = 40 + 2"));
    int after = 0;
    EXPECT_TRUE(lua_.GetInt("after", after));
    EXPECT_EQ(after, 42);
  }
}

// Time spent inside library calls is no instruction: a loop of them is stopped by the budget
// or the deadline of processor time, and the calls that run long without allocating are bounded
// by the size of their work. Unbounded, each of these ran for minutes or for ever.
TEST_F(LuaLimitsTest, LibraryCallsAreBoundedInTime) {
  const struct {
    const char* name;
    const char* chunk;
    const char* message;  // part of the reported error; null: the chunk runs
  } cases[] = {
      {"empty repeats", "for i = 1, 100 do local s = string.rep('', 2^31 - 1) end", nullptr},
      {"loop of big repeats", "while true do local s = string.rep('x', 2^20) end",
       "budget exhausted"},
      {"loop of big repeats that catches its errors",
       "while true do pcall(string.rep, 'x', 2^20) end", "budget exhausted"},
      {"loop of substitutions",
       "local s = string.rep('a', 2^20) while true do s:gsub('a', 'b') end", "budget exhausted"},
      {"backtracking pattern",
       "return string.find(string.rep('a', 40), string.rep('a*', 12) .. 'b')",
       "pattern too complex"},
      {"backtracking method call",
       "return (string.rep('a', 40)):match(string.rep('.-', 12) .. 'b')", "pattern too complex"},
      {"huge sort", "local t = {} for i = 1, 2^18 + 1 do t[i] = -i end table.sort(t)",
       "table.sort of more than"},
      {"everyday patterns",
       "local k, v = ('key=value'):match('^(%w+)=(%w+)$') assert(k == 'key' and v == 'value')\n"
       "local s = string.rep('ab', 2^16) assert(select(2, s:gsub('a', 'c')) == 2^16)\n"
       "assert(s:find('ba', 1, true) == 2) assert(('  x  '):match('^%s*(.-)%s*$') == 'x')\n"
       "local t = {} for i = 1, 1000 do t[i] = -i end table.sort(t) assert(t[1] == -1000)",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = Clock::now();
    bool ok = false;
    const std::string out = Run(c.chunk, ok);
    EXPECT_EQ(ok, c.message == nullptr) << out;
    if (c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // Generous for a loaded machine: the deadline is three seconds of processor time.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(lua_.DoString("after = 40 + 2"));
  }
}

// A loop of library calls, each within its bound, runs few instructions of its own: each
// call counts its work against the budget, so the loop ends by the instruction budget as
// a loop of instructions does. Uncounted, each of these ran on until the deadline. The
// tables and texts are made in a run of their own under the usual limits; the loops get a
// tenth of the usual budget, which their calls spend within a few dozen calls.
TEST_F(LuaLimitsTest, LoopsOfBoundedCallsSpendTheBudget) {
  const char* const big = "t = {} for i = 1, 2^20 do t[i] = i end";
  const struct {
    const char* name;
    const char* setup;
    const char* loop;
    const char* message;  // part of the reported error
  } cases[] = {
      {"searches that backtrack", "s = ('a'):rep(7000)", "while true do s:find('a*b') end",
       "instruction budget exhausted"},
      {"the same refused inside pcall", "s, p = ('a'):rep(40), ('a*'):rep(12) .. 'b'",
       "while true do pcall(s.find, s, p) end", "instruction budget exhausted"},
      {"cheap-looking searches", "s = ('a'):rep(990)", "while true do s:match('a*b') end",
       "instruction budget exhausted"},
      {"greatest keys", big, "while true do table.maxn(t) end", "instruction budget exhausted"},
      {"insertions at the front", big, "while true do table.insert(t, 1, 0) table.remove(t, 1) end",
       "instruction budget exhausted"},
      {"sorts", "u = {} for i = 1, 2^17 do u[i] = i end", "while true do table.sort(u) end",
       "instruction budget exhausted"},
      {"a built-in comparison", "u = {} for i = 1, 2^17 do u[i] = i end", "table.sort(u, rawequal)",
       "built-in function"},
  };
  CLuaWrapper::Limits small;
  small.instructions = CLuaWrapper::Limits().instructions / 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(lua_.Open());
    lua_.SetLimits(CLuaWrapper::Limits());
    ASSERT_TRUE(lua_.DoString(c.setup));
    lua_.SetLimits(small);
    bool ok = true;
    const std::string out = Run(c.loop, ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_TRUE(lua_.DoString("after = 40 + 2"));
  }
}

// With no count of instructions to stop it, the deadline is tested inside the calls: with
// a deadline shorter than any one call, the loop ends within a call or two. Tested only
// between instructions, it made well over a hundred calls first.
TEST_F(LuaLimitsTest, DeadlineIsTestedInsideLibraryCalls) {
  const struct {
    const char* setup;
    const char* loop;
  } cases[] = {
      {"s = ('a'):rep(7000)", "while true do calls = calls + 1 s:find('a*b') end"},
      {"s, p = ('a'):rep(40), ('a*'):rep(12) .. 'b'",
       "while true do calls = calls + 1 pcall(s.find, s, p) end"},
      {"t = {} for i = 1, 2^20 do t[i] = i end",
       "while true do calls = calls + 1 table.maxn(t) end"},
  };
  CLuaWrapper::Limits unbudgeted;
  unbudgeted.instructions = UINT64_MAX;
  unbudgeted.cpuMilliseconds = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop);
    ASSERT_TRUE(lua_.Open());
    lua_.SetLimits(CLuaWrapper::Limits());
    ASSERT_TRUE(lua_.DoString(std::string(c.setup) + " calls = 0"));
    lua_.SetLimits(unbudgeted);
    bool ok = true;
    const std::string out = Run(c.loop, ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("processor time budget exhausted"), std::string::npos) << out;
    int calls = 0;
    ASSERT_TRUE(lua_.GetInt("calls", calls));
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 5);
  }
}

// The pattern bound's estimate: starts times the expansions of each repeated item.
TEST(LuaPatternCost, CountsStartsAndRepeatedItems) {
  const struct {
    const char* pattern;
    size_t subject;
    bool plain;
    double cost;
  } cases[] = {
      {"abc", 100, false, 300},     // no specials: a plain search
      {"a.c", 100, true, 300},      // plain asked for
      {"a.c", 99, false, 100},      // every start, no repeats
      {"^a*", 99, false, 100},      // one start, one repeat
      {"a*b-c+", 9, false, 10000},  // three repeats
      {"a?b?", 9, false, 40},       // an optional item doubles
      {"[a-z]x", 9, false, 10},     // '-' inside a set repeats nothing
      {"[%]-]*", 9, false, 100},    // an escaped ']' stays inside the set
      {"%b()", 9, false, 100},      // a balanced run scans
      {"%f[%w]%w", 9, false, 10},   // a frontier tests one position
      {"(a)%1", 9, false, 100},     // a back reference compares a run
      {"%d+$", 9, false, 100},      // a final '$' is an anchor
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(
        Utility::PatternWorstCase(c.pattern, std::strlen(c.pattern), c.subject, c.plain), c.cost)
        << c.pattern;
  }
  // Saturates instead of overflowing.
  const std::string deep(4000, '.');
  std::string stars;
  for (char ch : deep)
    stars += std::string(1, ch) + "*";
  EXPECT_GT(Utility::PatternWorstCase(stars.data(), stars.size(), 1 << 20, false),
            Utility::kMaxPatternSteps);
}

// The same chunk in a plain Lua state, without any bound: what the library itself answers.
std::string RunUnbounded(const std::string& chunk) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::string result = "(failed)";
  if (luaL_dostring(L, chunk.c_str()) == 0) {
    lua_getglobal(L, "r");
    size_t bytes = 0;
    if (const char* text = lua_tolstring(L, -1, &bytes))
      result.assign(text, bytes);
  }
  lua_close(L);
  return result;
}

// The bound weighs the work a call really does on its subject, not the subject's length:
// everyday patterns over long texts run and answer as the library does, while patterns
// that backtrack are refused on subjects of any length, and quickly.
TEST_F(LuaLimitsTest, PatternBoundWeighsWorkNotLength) {
  const std::string line = "local text = string.rep('word, ', 1430) .. 'end'\n";  // ~10 KB
  const struct {
    const char* name;
    std::string chunk;  // sets r to a string
    bool refused;
  } cases[] = {
      {"trim of a 10 KB line", line + "r = ('  ' .. text .. ' \\t '):match('^%s*(.-)%s*$')", false},
      {"trim of a 10 KB line that is mostly blanks",
       "r = (string.rep(' ', 5000) .. 'x' .. string.rep(' ', 5000)):match('^%s*(.-)%s*$')", false},
      {"collapsing blanks in 100 KB",
       "r = (string.rep('a  b\\t', 25000)):gsub('%s+', ' ') r = #r .. r:sub(1, 20)", false},
      {"key and value at the end of a long line",
       line + "r = table.concat({(text .. ' key=value'):match('(%w+)=(%w+)$')}, '|')", false},
      {"words of a long line",
       line + "local n = 0 for w in text:gmatch('%a+') do n = n + 1 end r = tostring(n)", false},
      {"search from the end", line + "r = table.concat({text:find('w.-,', -20)}, ',')", false},
      {"a lazy item that finds nothing", line + "r = tostring(text:find('^(.-)x'))", false},
      {"three lazy items on 10 KB", line + "r = tostring(text:match('^(.-)%s*(.-)%s*(.-)x$'))",
       true},
      {"backtracking greedy items on 10 KB",
       "r = tostring(string.rep('a', 10000):find('%a*%a*%a*x'))", true},
      {"backtracking substitution", line + "r = text:gsub('.-.-.-x', '')", true},
      {"items nested too deep to walk",
       "r = tostring(string.rep('a', 300):match(string.rep('a?', 5000)))", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = Clock::now();
    bool ok = false;
    const std::string out = Run(c.chunk, ok);
    EXPECT_EQ(ok, !c.refused) << out;
    if (c.refused) {
      EXPECT_NE(out.find("pattern too complex"), std::string::npos) << out;
    } else {
      std::string answer;
      EXPECT_TRUE(lua_.GetString("r", answer));
      EXPECT_EQ(answer, RunUnbounded(c.chunk));
    }
    // Generous for a loaded machine: unbounded, the refused ones run for hours.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  }
}

// The walk follows the library's matcher: for random patterns and subjects it finds the
// first match exactly where string.find does, as many matches as gsub and gmatch do, so
// what it weighs is the call that runs.
TEST(LuaPatternWork, FindsWhatTheLibraryFinds) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  const char kPatternBytes[] = "ab.%()[]^-*+?$1fbs";
  const char kSubjectBytes[] = "ab( )b";
  unsigned seed = 12345;
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  int compared = 0, iterated = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string pattern, subject;
    for (unsigned i = 0, n = next(8); i < n; ++i)
      pattern += kPatternBytes[next(sizeof kPatternBytes - 1)];
    for (unsigned i = 0, n = next(12); i < n; ++i)
      subject += kSubjectBytes[next(sizeof kSubjectBytes - 1)];
    const long long init = static_cast<long long>(next(5)) - 2;
    lua_getglobal(L, "pcall");
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "find");
    lua_remove(L, -2);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_pushinteger(L, lua_Integer(init));
    lua_call(L, 4, 3);
    if (lua_toboolean(L, -3)) {  // the library accepted the pattern
      const size_t start = lua_isnumber(L, -2) ? size_t(lua_tointeger(L, -2)) : 0;
      const size_t end = lua_isnumber(L, -1) ? size_t(lua_tointeger(L, -1)) : 0;
      const auto work =
          Utility::MeasurePatternWork(subject.data(), subject.size(), pattern.data(),
                                      pattern.size(), Utility::PatternCall::kFind, init, 0, 1e9);
      EXPECT_FALSE(work.exhausted);
      EXPECT_EQ(work.firstStart, start) << "'" << pattern << "' in '" << subject << "'";
      EXPECT_EQ(work.firstEnd, end) << "'" << pattern << "' in '" << subject << "'";
      ++compared;
    }
    lua_settop(L, 0);
    // gsub's count, with and without a limit, and gmatch's iterations: their loops (the
    // advance after an empty match, the anchor, the limit) walk as the library's do.
    const long long most = next(3) == 0 ? 1 + next(3) : 1000;
    lua_getglobal(L, "pcall");
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "gsub");
    lua_remove(L, -2);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_pushliteral(L, "");
    lua_pushinteger(L, lua_Integer(most));
    lua_call(L, 5, 3);
    if (lua_toboolean(L, -3)) {
      const auto work =
          Utility::MeasurePatternWork(subject.data(), subject.size(), pattern.data(),
                                      pattern.size(), Utility::PatternCall::kGsub, 1, most, 1e9);
      EXPECT_EQ(work.matches, lua_tointeger(L, -1))
          << "gsub '" << pattern << "' in '" << subject << "', at most " << most;
    }
    lua_settop(L, 0);
    ASSERT_EQ(luaL_loadstring(L,
                              "local s, p = ... local n = 0 "
                              "for _ in string.gmatch(s, p) do n = n + 1 end return n"),
              0);
    lua_getglobal(L, "pcall");
    lua_insert(L, -2);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_call(L, 3, 2);
    if (lua_toboolean(L, -2)) {
      const auto work =
          Utility::MeasurePatternWork(subject.data(), subject.size(), pattern.data(),
                                      pattern.size(), Utility::PatternCall::kGmatch, 1, 0, 1e9);
      EXPECT_EQ(work.matches, lua_tointeger(L, -1))
          << "gmatch '" << pattern << "' in '" << subject << "'";
      ++iterated;
    }
    lua_settop(L, 0);
  }
  lua_close(L);
  EXPECT_GT(compared, 5000);  // most random patterns are well formed
  EXPECT_GT(iterated, 5000);
}

// The budgets count exactly what they say: just under passes, over fails.
TEST_F(LuaLimitsTest, ScriptsWithinTheLimitsRun) {
  CLuaWrapper::Limits limits;
  limits.instructions = 200'000;
  limits.memoryBytes = 4 << 20;
  lua_.SetLimits(limits);
  const struct {
    const char* chunk;
    bool ok;
  } cases[] = {
      {"n = 0 for i = 1, 20000 do n = n + i end", true},    // ~60k instructions
      {"n = 0 for i = 1, 200000 do n = n + i end", false},  // ~600k
      {"s = string.rep('x', 2^20)", true},                  // 1 MiB of 4
      {"s = nil s2 = string.rep('x', 8 * 2^20)", false},    // 8 MiB of 4
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    Run(c.chunk, ok);
    EXPECT_EQ(ok, c.ok) << c.chunk;
  }
}

// A function called later is bounded the same way as the load.
TEST_F(LuaLimitsTest, CalledFunctionsAreBoundedToo) {
  ASSERT_TRUE(
      lua_.DoString("function spin() while true do end end\n"
                    "function hog() return string.rep('x', 2^30) end\n"
                    "function add(a, b) return a + b end"));
  for (const char* name : {"spin", "hog"}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lua_.CallFunction(name, ""));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind(std::string("CallFunction pcall ") + name + ": ", 0), 0u) << out;
  }
  int sum = 0;
  EXPECT_TRUE(lua_.CallFunction("add", "ii>i", {20, 22}, {&sum}));
  EXPECT_EQ(sum, 42);
}

// Shared sub-tables make a few kilobytes of state describe 10^16 nodes: the copy gives up.
TEST_F(LuaLimitsTest, TreeCopyOfSharedTablesIsBounded) {
  ASSERT_TRUE(
      lua_.DoString("local t = {1}\n"
                    "for level = 1, 8 do\n"
                    "  local up = {}\n"
                    "  for i = 1, 100 do up[i] = t end\n"
                    "  t = up\n"
                    "end\n"
                    "bomb = t\n"
                    "small = {a = {b = {c = 1}}}"));
  const auto start = Clock::now();
  LuaNode node;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(lua_.GetList("bomb", node));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Lua GetList Err"), std::string::npos) << out;
  int value = 0;
  EXPECT_FALSE(lua_.GetInt("bomb.1.1.1", value));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(lua_.GetInt("small.a.b.c", value));
  EXPECT_EQ(value, 1);
}

// Numbers outside the int range are clamped, NaN gives 0, the rest truncate toward zero;
// one-piece reads and function results agree, dotted reads follow atoi on the text.
TEST_F(LuaLimitsTest, NumbersOutOfTheIntRangeAreClamped) {
  const struct {
    const char* expression;
    int expected;
    int dotted;  // a dotted read goes through the "%f" text: "inf" and "nan" read as 0
  } cases[] = {
      {"2147483647", INT_MAX, INT_MAX},
      {"2147483648", INT_MAX, INT_MAX},
      {"1e300", INT_MAX, INT_MAX},
      {"1/0", INT_MAX, 0},
      {"-2147483648", INT_MIN, INT_MIN},
      {"-2147483649", INT_MIN, INT_MIN},
      {"-1/0", INT_MIN, 0},
      {"0/0", 0, 0},
      {"2.9", 2, 2},
      {"-2.9", -2, -2},
      {"2147483646.5", 2147483646, 2147483646},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const std::string v = c.expression;
    ASSERT_TRUE(
        lua_.DoString("v = " + v + "\nt = {v = " + v + "}\nfunction f() return " + v + " end"));
    int one = -7, dotted = -7, result = -7;
    EXPECT_TRUE(lua_.GetInt("v", one));
    EXPECT_EQ(one, c.expected);
    EXPECT_TRUE(lua_.GetInt("t.v", dotted));
    EXPECT_EQ(dotted, c.dotted);
    EXPECT_TRUE(lua_.CallFunction("f", ">i", {}, {&result}));
    EXPECT_EQ(result, c.expected);
  }
  // A huge number key is named by its clamped value.
  ASSERT_TRUE(lua_.DoString("keys = {[1e20] = 'big', [-1e20] = 'small'}"));
  LuaNode keys;
  ASSERT_TRUE(lua_.GetList("keys", keys));
  std::string names;
  for (const LuaNode* n = keys.FirstChild(); n; n = n->NextSibling())
    names += n->Key() + "=" + n->Value() + ";";
  EXPECT_NE(names.find("2147483647=big;"), std::string::npos) << names;
  EXPECT_NE(names.find("-2147483648=small;"), std::string::npos) << names;
}

}  // namespace

// Runs that share a budget share its processor time: a series of runaway scripts, each
// allowed three seconds of its own, stops once for the budget, not once for each script.
// A refill gives the whole back.
TEST(LuaTimeBudgetTest, RunsSharingABudgetStopOnceForAll) {
  LuaTimeBudget budget(200);
  CLuaWrapper::Limits ownLimits;
  ownLimits.instructions = UINT64_MAX;
  ownLimits.cpuMilliseconds = 3000;
  const uint64_t startNs = platform::ThreadCpuNs();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CLuaWrapper lua;
    ASSERT_TRUE(lua.Open());
    lua.SetLimits(ownLimits);
    lua.SetSharedBudget(&budget);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lua.DoString("while true do end"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("processor time budget exhausted"),
              std::string::npos);
  }
  // Alone, each run would take its three seconds; a loaded machine stretches processor time
  // little.
  EXPECT_LT(platform::ThreadCpuNs() - startNs, uint64_t(1500) * 1000000u);
  EXPECT_EQ(budget.LeftNs(), 0u);

  budget.Refill();
  CLuaWrapper lua;
  ASSERT_TRUE(lua.Open());
  lua.SetSharedBudget(&budget);
  EXPECT_TRUE(lua.DoString("local n = 0 for i = 1, 200000 do n = n + i end total = n"));
  EXPECT_LT(budget.LeftNs(), uint64_t(200) * 1000000u) << "the run's time is taken off";
  EXPECT_GT(budget.LeftNs(), 0u);
}
