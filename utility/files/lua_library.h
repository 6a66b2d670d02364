// The Lua 5.1 interpreter, loaded when the first script state opens rather than with the
// program: the login panel runs no script, so a start need not map and relocate it.
//
// Only the script wrapper and its bounded calls (lua_wrapper.cpp, lua_bounded_calls.cpp)
// use it. The functions keep Lua's own types and signatures; the library, once loaded,
// stays for the life of the process. When it cannot be had, the log and the standard error
// say so once and no state opens (every script then fails as a broken one does); what it
// lacked stays at hand for a feature that must tell its user why it cannot go on.
//
// Any thread.
#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Utility {

struct LuaLibrary {
  decltype(&luaL_error) auxError = nullptr;
  decltype(&luaL_loadbuffer) auxLoadBuffer = nullptr;
  decltype(&luaL_checkinteger) auxCheckInteger = nullptr;
  decltype(&luaL_checklstring) auxCheckLString = nullptr;
  decltype(&luaL_checktype) auxCheckType = nullptr;
  decltype(&luaopen_base) openBase = nullptr;
  decltype(&luaopen_math) openMath = nullptr;
  decltype(&luaopen_string) openString = nullptr;
  decltype(&luaopen_table) openTable = nullptr;
  decltype(&lua_atpanic) atpanic = nullptr;
  decltype(&lua_call) call = nullptr;
  decltype(&lua_checkstack) checkstack = nullptr;
  decltype(&lua_close) close = nullptr;
  decltype(&lua_gc) gc = nullptr;
  decltype(&lua_getallocf) getallocf = nullptr;
  decltype(&lua_gettop) gettop = nullptr;
  decltype(&lua_insert) insert = nullptr;
  decltype(&lua_newstate) newstate = nullptr;
  decltype(&lua_next) next = nullptr;
  decltype(&lua_pcall) pcall = nullptr;
  decltype(&lua_pushboolean) pushboolean = nullptr;
  decltype(&lua_pushcclosure) pushcclosure = nullptr;
  decltype(&lua_pushinteger) pushinteger = nullptr;
  decltype(&lua_pushlstring) pushlstring = nullptr;
  decltype(&lua_pushnil) pushnil = nullptr;
  decltype(&lua_pushnumber) pushnumber = nullptr;
  decltype(&lua_pushstring) pushstring = nullptr;
  decltype(&lua_rawget) rawget = nullptr;
  decltype(&lua_rawset) rawset = nullptr;
  decltype(&lua_remove) remove = nullptr;
  decltype(&lua_sethook) sethook = nullptr;
  decltype(&lua_settop) settop = nullptr;
  decltype(&lua_toboolean) toboolean = nullptr;
  decltype(&lua_tolstring) tolstring = nullptr;
  decltype(&lua_tonumber) tonumber = nullptr;
  decltype(&lua_type) type = nullptr;
  decltype(&lua_getfield) getfield = nullptr;
  decltype(&lua_iscfunction) iscfunction = nullptr;
  decltype(&lua_newuserdata) newuserdata = nullptr;
  decltype(&lua_objlen) objlen = nullptr;
  decltype(&lua_pushlightuserdata) pushlightuserdata = nullptr;
  decltype(&lua_pushvalue) pushvalue = nullptr;
  decltype(&lua_setfield) setfield = nullptr;
  decltype(&lua_tointeger) tointeger = nullptr;
  decltype(&lua_touserdata) touserdata = nullptr;

  // The header's macros over the functions above.
  void pop(lua_State* L, int n) const { settop(L, -n - 1); }
  const char* tostring(lua_State* L, int index) const { return tolstring(L, index, nullptr); }
  void pushcfunction(lua_State* L, lua_CFunction f) const { pushcclosure(L, f, 0); }
};

// The loaded library, loading it on the first call; null when it or one of the functions
// above cannot be had.
const LuaLibrary* LoadLuaLibrary();

// The loaded library, for code that runs on a state: a state exists only once the library
// has loaded.
inline const LuaLibrary& Lua() {
  return *LoadLuaLibrary();
}

}  // namespace Utility
