#include "utility/files/lua_bounded_calls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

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

// Calls the original function (upvalue 1) with this call's arguments and returns its
// results.
int CallOriginal(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// string.find, match, gmatch and gsub: (subject, pattern, ...). Arguments of other types
// go to the original, which reports them as it always did. A call whose worst case is
// within the bound runs at once; any other is walked first, step by step, and refused
// when its real work passes the bound.
template <PatternCall kCall>
int BoundedPattern(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
    if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER) {
      size_t n = 0, m = 0;
      const char* subject = lua_tolstring(L, 1, &n);
      const char* pattern = lua_tolstring(L, 2, &m);
      const bool plain = kCall == PatternCall::kFind && lua_toboolean(L, 4);
      if (PatternWorstCase(pattern, m, n, plain) > kMaxPatternSteps) {
        bool refused = plain || !HasSpecials(pattern, m);  // a plain search costs its worst
        if (!refused) {
          const int extra = kCall == PatternCall::kGsub ? 4 : 3;
          const bool given = lua_type(L, extra) == LUA_TNUMBER;
          const long long init = kCall == PatternCall::kFind || kCall == PatternCall::kMatch
                                     ? (given ? (long long)lua_tointeger(L, extra) : 1)
                                     : 1;
          const long long most = kCall == PatternCall::kGsub && given
                                     ? (long long)lua_tointeger(L, extra)
                                     : (long long)n + 1;
          refused = MeasurePatternWork(subject, n, pattern, m, kCall, init, most, kMaxPatternSteps)
                        .exhausted;
        }
        if (refused)
          return luaL_error(L, "pattern too complex for a subject of %d bytes", int(n));
      }
    }
  }
  return CallOriginal(L);
}

// string.rep (s, n) built with whole-block copies; a result larger than the state may hold
// is refused at once instead of after seconds of growing.
int BoundedRep(lua_State* L) {
  size_t bytes = 0;
  const char* text = luaL_checklstring(L, 1, &bytes);
  const lua_Integer count = luaL_checkinteger(L, 2);
  if (count <= 0 || bytes == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  const size_t most = *static_cast<const size_t*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (uint64_t(count) > most / bytes)
    return luaL_error(L, "not enough memory for string.rep");
  const size_t total = bytes * size_t(count);
  // The state's own memory holds the work buffer, so its cap counts it.
  char* buffer = static_cast<char*>(lua_newuserdata(L, total));
  std::memcpy(buffer, text, bytes);
  for (size_t done = bytes; done < total;) {
    const size_t copy = std::min(done, total - done);
    std::memcpy(buffer + done, buffer, copy);
    done += copy;
  }
  lua_pushlstring(L, buffer, total);
  return 1;
}

// table.sort (t [, comp]): a comparison function runs under the instruction budget, but
// the built-in comparisons of a huge table would not.
int BoundedSort(lua_State* L) {
  if (lua_type(L, 1) == LUA_TTABLE && lua_objlen(L, 1) > kMaxSortedElements)
    return luaL_error(L, "table.sort of more than %d elements", int(kMaxSortedElements));
  return CallOriginal(L);
}

// Replaces library.name by `bounded`, given the original (or `upvalue`) as its upvalue.
void Replace(lua_State* L, const char* library, const char* name, lua_CFunction bounded,
             void* upvalue = nullptr) {
  lua_getfield(L, LUA_GLOBALSINDEX, library);
  if (lua_type(L, -1) != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  if (upvalue)
    lua_pushlightuserdata(L, upvalue);
  else
    lua_getfield(L, -1, name);
  lua_pushcclosure(L, bounded, 1);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

}  // namespace

void BoundExpensiveCalls(lua_State* L, const size_t* maxResultBytes) {
  Replace(L, "string", "rep", BoundedRep, const_cast<size_t*>(maxResultBytes));
  Replace(L, "string", "find", BoundedPattern<PatternCall::kFind>);
  Replace(L, "string", "match", BoundedPattern<PatternCall::kMatch>);
  Replace(L, "string", "gmatch", BoundedPattern<PatternCall::kGmatch>);
  Replace(L, "string", "gsub", BoundedPattern<PatternCall::kGsub>);
  Replace(L, "table", "sort", BoundedSort);
}

}  // namespace Utility
