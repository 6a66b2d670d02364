#include "utility/files/lua_bounded_calls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "utility/files/lua_library.h"
#include "utility/files/lua_pattern_work.h"

namespace Utility {

namespace {

// Far above any bound, far below overflow.
constexpr double kSaturated = 1e30;

// Lua's pattern specials: a pattern without any of them is searched for as plain bytes.
constexpr char kSpecials[] = "^$*+?.([%-";

bool HasSpecials(const char* pattern, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    if (pattern[i] != '\0' && std::strchr(kSpecials, pattern[i]))
      return true;
  return false;
}

// The end of the character class starting at `i` (one item: "%a", "[...]", ".", "x"),
// as Lua's matcher finds it; the pattern's end when the class is not closed.
size_t ClassEnd(const char* p, size_t m, size_t i) {
  if (p[i] == '%')
    return std::min(m, i + 2);
  if (p[i] != '[')
    return i + 1;
  size_t j = i + 1;
  if (j < m && p[j] == '^')
    ++j;
  do {  // the first ']' of a set belongs to it
    if (j >= m)
      return m;
    if (p[j++] == '%' && j < m)
      ++j;
  } while (j < m && p[j] != ']');
  return std::min(m, j + 1);
}

}  // namespace

double PatternWorstCase(const char* p, size_t m, size_t n, bool plain) {
  const double positions = double(n) + 1;
  if (plain || !HasSpecials(p, m))
    return double(n) * double(std::max<size_t>(m, 1));
  size_t i = 0;
  double cost = positions;
  if (m > 0 && p[0] == '^') {  // anchored: one start
    cost = 1;
    i = 1;
  }
  while (i < m && cost < kSaturated) {
    const char c = p[i];
    if (c == '(' || c == ')' || (c == '$' && i + 1 == m)) {
      ++i;
      continue;
    }
    if (c == '%' && i + 1 < m) {
      const char kind = p[i + 1];
      if (kind == 'b') {  // a balanced run scans the subject
        cost *= positions;
        i += 4;
        continue;
      }
      if (kind == 'f') {  // a frontier tests one position
        i = i + 2 < m ? ClassEnd(p, m, i + 2) : m;
        continue;
      }
      if (kind >= '0' && kind <= '9') {  // a capture again compares up to its length
        cost *= positions;
        i += 2;
        continue;
      }
    }
    const size_t end = ClassEnd(p, m, i);
    if (end < m && (p[end] == '*' || p[end] == '+' || p[end] == '-')) {
      cost *= positions;
      i = end + 1;
    } else if (end < m && p[end] == '?') {
      cost *= 2;
      i = end + 1;
    } else {
      i = end;
    }
  }
  return std::min(cost, kSaturated);
}

namespace {

// Bytes copied in one instruction's time.
constexpr double kBytesPerInstruction = 64;

void Charge(lua_State* L, double instructions) {
  void* ud = nullptr;
  Lua().getallocf(L, &ud);
  static_cast<LuaWorkMeter*>(ud)->Charge(L, instructions);
}

// Calls the original function (upvalue 1) with this call's arguments and returns its
// results.
int CallOriginal(lua_State* L) {
  Lua().pushvalue(L, lua_upvalueindex(1));
  Lua().insert(L, 1);
  Lua().call(L, Lua().gettop(L) - 1, LUA_MULTRET);
  return Lua().gettop(L);
}

// string.find, match, gmatch and gsub: (subject, pattern, ...). Arguments of other types
// go to the original, which reports them as it always did. A call whose worst case is
// within the bound runs at once; any other is walked first, step by step, and refused
// when its real work passes the bound.
template <PatternCall kCall>
int BoundedPattern(lua_State* L) {
  double steps = 1;
  if (Lua().type(L, 1) == LUA_TSTRING || Lua().type(L, 1) == LUA_TNUMBER) {
    if (Lua().type(L, 2) == LUA_TSTRING || Lua().type(L, 2) == LUA_TNUMBER) {
      size_t n = 0, m = 0;
      const char* subject = Lua().tolstring(L, 1, &n);
      const char* pattern = Lua().tolstring(L, 2, &m);
      const bool plain = kCall == PatternCall::kFind && Lua().toboolean(L, 4);
      const double worst = PatternWorstCase(pattern, m, n, plain);
      steps = double(n) + double(m) + 1;
      if (plain || !HasSpecials(pattern, m)) {
        steps = std::max(steps, worst);  // a plain search costs its worst
        Charge(L, steps / kPatternStepsPerInstruction);
        if (worst > kMaxPatternSteps)
          return Lua().auxError(L, "pattern too complex for a subject of %d bytes", int(n));
        return CallOriginal(L);
      }
      if (worst > kMeasuredPatternSteps) {
        const int extra = kCall == PatternCall::kGsub ? 4 : 3;
        const bool given = Lua().type(L, extra) == LUA_TNUMBER;
        const long long init = kCall == PatternCall::kFind || kCall == PatternCall::kMatch
                                   ? (given ? (long long)Lua().tointeger(L, extra) : 1)
                                   : 1;
        const long long most = kCall == PatternCall::kGsub && given
                                   ? (long long)Lua().tointeger(L, extra)
                                   : (long long)n + 1;
        const PatternWork work =
            MeasurePatternWork(subject, n, pattern, m, kCall, init, most, kMaxPatternSteps);
        // The walk took as long as the call will: both count, refused or not.
        steps = std::max(steps, 2 * work.steps);
        Charge(L, steps / kPatternStepsPerInstruction);
        if (work.exhausted)
          return Lua().auxError(L, "pattern too complex for a subject of %d bytes", int(n));
        return CallOriginal(L);
      }
    }
  }
  Charge(L, steps / kPatternStepsPerInstruction);
  return CallOriginal(L);
}

// string.rep (s, n) built with whole-block copies; a result larger than the state may hold
// is refused at once instead of after seconds of growing.
int BoundedRep(lua_State* L) {
  size_t bytes = 0;
  const char* text = Lua().auxCheckLString(L, 1, &bytes);
  const lua_Integer count = Lua().auxCheckInteger(L, 2);
  if (count <= 0 || bytes == 0) {
    Lua().pushstring(L, "");
    return 1;
  }
  const size_t most = *static_cast<const size_t*>(Lua().touserdata(L, lua_upvalueindex(1)));
  if (uint64_t(count) > most / bytes)
    return Lua().auxError(L, "not enough memory for string.rep");
  const size_t total = bytes * size_t(count);
  Charge(L, double(total) / kBytesPerInstruction);
  // The state's own memory holds the work buffer, so its cap counts it.
  char* buffer = static_cast<char*>(Lua().newuserdata(L, total));
  std::memcpy(buffer, text, bytes);
  for (size_t done = bytes; done < total;) {
    const size_t copy = std::min(done, total - done);
    std::memcpy(buffer + done, buffer, copy);
    done += copy;
  }
  Lua().pushlstring(L, buffer, total);
  return 1;
}

// table.sort (t [, comp]): a comparison function runs under the instruction budget, but
// the built-in comparisons of a huge table would not, nor would a C function's.
int BoundedSort(lua_State* L) {
  if (Lua().iscfunction(L, 2))
    return Lua().auxError(L, "table.sort with a built-in function as its comparison");
  if (Lua().type(L, 1) == LUA_TTABLE) {
    const size_t n = Lua().objlen(L, 1);
    if (n > kMaxSortedElements)
      return Lua().auxError(L, "table.sort of more than %d elements", int(kMaxSortedElements));
    double comparisons = double(n);
    for (size_t k = n; k > 1; k >>= 1)
      comparisons += double(n);
    Charge(L, comparisons);
  }
  return CallOriginal(L);
}

// table.maxn (t): the largest positive number key, found by visiting every entry, each
// visit counted.
int BoundedMaxn(lua_State* L) {
  Lua().auxCheckType(L, 1, LUA_TTABLE);
  constexpr int kVisitsPerCharge = 4096;
  lua_Number most = 0;
  int visits = 0;
  Lua().pushnil(L);
  while (Lua().next(L, 1)) {
    Lua().pop(L, 1);
    if (Lua().type(L, -1) == LUA_TNUMBER) {
      const lua_Number key = Lua().tonumber(L, -1);
      if (key > most)
        most = key;
    }
    if (++visits == kVisitsPerCharge) {
      Charge(L, visits);
      visits = 0;
    }
  }
  Charge(L, visits + 1);
  Lua().pushnumber(L, most);
  return 1;
}

// table.insert (t, [pos,] v) and table.remove (t [, pos]) move every element after the
// position: each move counts. `position` is the argument naming it, when given.
void ChargeShift(lua_State* L, int position) {
  if (Lua().type(L, 1) != LUA_TTABLE)
    return;
  const double n = double(Lua().objlen(L, 1));
  double from = n;
  if (Lua().type(L, position) == LUA_TNUMBER)
    from = std::max(1.0, std::min(n, double(Lua().tonumber(L, position))));
  Charge(L, n - from + 1);
}

int BoundedInsert(lua_State* L) {
  if (Lua().gettop(L) == 3)
    ChargeShift(L, 2);
  else
    Charge(L, 1);
  return CallOriginal(L);
}

int BoundedRemove(lua_State* L) {
  ChargeShift(L, 2);
  return CallOriginal(L);
}

// Replaces library.name by `bounded`, given the original (or `upvalue`) as its upvalue.
void Replace(lua_State* L, const char* library, const char* name, lua_CFunction bounded,
             void* upvalue = nullptr) {
  Lua().getfield(L, LUA_GLOBALSINDEX, library);
  if (Lua().type(L, -1) != LUA_TTABLE) {
    Lua().pop(L, 1);
    return;
  }
  if (upvalue)
    Lua().pushlightuserdata(L, upvalue);
  else
    Lua().getfield(L, -1, name);
  Lua().pushcclosure(L, bounded, 1);
  Lua().setfield(L, -2, name);
  Lua().pop(L, 1);
}

}  // namespace

void BoundExpensiveCalls(lua_State* L, const size_t* maxResultBytes) {
  Replace(L, "string", "rep", BoundedRep, const_cast<size_t*>(maxResultBytes));
  Replace(L, "string", "find", BoundedPattern<PatternCall::kFind>);
  Replace(L, "string", "match", BoundedPattern<PatternCall::kMatch>);
  Replace(L, "string", "gmatch", BoundedPattern<PatternCall::kGmatch>);
  Replace(L, "string", "gsub", BoundedPattern<PatternCall::kGsub>);
  Replace(L, "table", "sort", BoundedSort);
  Replace(L, "table", "maxn", BoundedMaxn);
  Replace(L, "table", "insert", BoundedInsert);
  Replace(L, "table", "remove", BoundedRemove);
}

}  // namespace Utility
