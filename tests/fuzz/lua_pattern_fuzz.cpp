// The walk that weighs a pattern call against the library's own matcher: the input is a
// pattern, a zero byte and a subject. Whatever the walk does not give up on, the library
// must find at the same place; the walk itself must never read outside either text.
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_target.h"
#include "utility/files/lua_pattern_work.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = [] {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    return state;
  }();
  const char* text = reinterpret_cast<const char*>(data);
  // An empty input may come with no buffer at all.
  const void* zero = size ? std::memchr(data, 0, size) : nullptr;
  const size_t patternBytes = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
  const char* subject = text + patternBytes + (zero ? 1 : 0);
  const size_t subjectBytes = size - patternBytes - (zero ? 1 : 0);
  // Copies, so that reading past either end is caught.
  const std::string pattern(text, patternBytes), haystack(subject, subjectBytes);
  for (auto call : {Utility::PatternCall::kFind, Utility::PatternCall::kMatch,
                    Utility::PatternCall::kGmatch, Utility::PatternCall::kGsub}) {
    Utility::MeasurePatternWork(haystack.data(), haystack.size(), pattern.data(), pattern.size(),
                                call, 1, 1 << 20, 1e6);
  }
  // Small enough a walk for the library to take as well.
  const auto work =
      Utility::MeasurePatternWork(haystack.data(), haystack.size(), pattern.data(), pattern.size(),
                                  Utility::PatternCall::kFind, 1, 0, 1e5);
  if (work.exhausted)
    return 0;
  lua_settop(L, 0);
  lua_getglobal(L, "pcall");
  lua_getglobal(L, "string");
  lua_getfield(L, -1, "find");
  lua_remove(L, -2);
  lua_pushlstring(L, haystack.data(), haystack.size());
  lua_pushlstring(L, pattern.data(), pattern.size());
  lua_call(L, 3, 3);
  if (lua_toboolean(L, 1)) {
    const size_t start = lua_isnumber(L, 2) ? size_t(lua_tointeger(L, 2)) : 0;
    const size_t end = lua_isnumber(L, 3) ? size_t(lua_tointeger(L, 3)) : 0;
    if (start != work.firstStart || end != work.firstEnd)
      std::abort();  // the walk weighed another match than the one the library runs
  }
  lua_settop(L, 0);
  // gsub's loop too: as many replacements as the library makes.
  const auto replaced =
      Utility::MeasurePatternWork(haystack.data(), haystack.size(), pattern.data(), pattern.size(),
                                  Utility::PatternCall::kGsub, 1, 1 << 20, 1e5);
  if (replaced.exhausted)
    return 0;
  lua_getglobal(L, "pcall");
  lua_getglobal(L, "string");
  lua_getfield(L, -1, "gsub");
  lua_remove(L, -2);
  lua_pushlstring(L, haystack.data(), haystack.size());
  lua_pushlstring(L, pattern.data(), pattern.size());
  lua_pushliteral(L, "");
  lua_call(L, 4, 3);
  if (lua_toboolean(L, 1) && lua_tointeger(L, 3) != replaced.matches)
    std::abort();  // the walk weighed another number of matches than the library makes
  lua_settop(L, 0);
  return 0;
}
