/*
 * Opens the Lua shared object at run time and fills one table of function pointers from it by
 * symbol name. LoadLuaLibrary is the way in: platform::LoadLibraryOnce is given FindLua, which
 * takes the library's name from g_luaName. A failed load leaves its reason in g_luaProblem, and
 * LuaLibraryProblem hands that out after making sure the load has been tried. A test that wants
 * another library must therefore set the name before the table is first asked for.
 */
#include "utility/files/lua_library.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/lazy_library.h"
#include "utility/files/library_problems.h"
#include "utility/files/missing_library.h"

namespace Utility {
namespace {

// The shared object of the Lua interface the headers describe (5.1, as Debian builds it).
// The library the headers describe: its stack and types are used as they say.
static_assert(LUA_VERSION_NUM == 501, "liblua5.1.so.0 is Lua 5.1");
constexpr char kLua[] = "liblua5.1.so.0";
constexpr char kLuaPackage[] = "liblua5.1-0";
std::atomic<const char*> g_luaName{kLua};
// What the first load lacked; written only by that load, under LoadLibraryOnce's guard.
platform::LibraryProblem g_luaProblem;

// The && chain stops at the first missing symbol and leaves the later pointers null, so after a
// false result the table must not be used. A pointer added to LuaLibrary needs its own Find here,
// or it stays null after a load that reports success.
bool FindLua(LuaLibrary& l) {
  const char* const name = g_luaName.load();
  const platform::SharedLibrary lua(name);
  const bool found =
      lua.Find("luaL_error", l.auxError) && lua.Find("luaL_loadbuffer", l.auxLoadBuffer) &&
      lua.Find("luaL_checkinteger", l.auxCheckInteger) &&
      lua.Find("luaL_checklstring", l.auxCheckLString) &&
      lua.Find("luaL_checktype", l.auxCheckType) && lua.Find("luaopen_base", l.openBase) &&
      lua.Find("luaopen_math", l.openMath) && lua.Find("luaopen_string", l.openString) &&
      lua.Find("luaopen_table", l.openTable) && lua.Find("lua_atpanic", l.atpanic) &&
      lua.Find("lua_call", l.call) && lua.Find("lua_checkstack", l.checkstack) &&
      lua.Find("lua_close", l.close) && lua.Find("lua_gc", l.gc) &&
      lua.Find("lua_getallocf", l.getallocf) && lua.Find("lua_gettop", l.gettop) &&
      lua.Find("lua_insert", l.insert) && lua.Find("lua_newstate", l.newstate) &&
      lua.Find("lua_next", l.next) && lua.Find("lua_pcall", l.pcall) &&
      lua.Find("lua_pushboolean", l.pushboolean) && lua.Find("lua_pushcclosure", l.pushcclosure) &&
      lua.Find("lua_pushinteger", l.pushinteger) && lua.Find("lua_pushlstring", l.pushlstring) &&
      lua.Find("lua_pushnil", l.pushnil) && lua.Find("lua_pushnumber", l.pushnumber) &&
      lua.Find("lua_pushstring", l.pushstring) && lua.Find("lua_rawget", l.rawget) &&
      lua.Find("lua_rawset", l.rawset) && lua.Find("lua_remove", l.remove) &&
      lua.Find("lua_sethook", l.sethook) && lua.Find("lua_settop", l.settop) &&
      lua.Find("lua_toboolean", l.toboolean) && lua.Find("lua_tolstring", l.tolstring) &&
      lua.Find("lua_tonumber", l.tonumber) && lua.Find("lua_type", l.type) &&
      lua.Find("lua_getfield", l.getfield) && lua.Find("lua_iscfunction", l.iscfunction) &&
      lua.Find("lua_newuserdata", l.newuserdata) && lua.Find("lua_objlen", l.objlen) &&
      lua.Find("lua_pushlightuserdata", l.pushlightuserdata) &&
      lua.Find("lua_pushvalue", l.pushvalue) && lua.Find("lua_setfield", l.setfield) &&
      lua.Find("lua_tointeger", l.tointeger) && lua.Find("lua_touserdata", l.touserdata);
  if (!found) {
    g_luaProblem = lua.Problem(kLuaPackage);
    ReportMissingLibrary(g_luaProblem, "no script is run");
  }
  return found;
}

}  // namespace

const LuaLibrary* LoadLuaLibrary() {
  return platform::LoadLibraryOnce<LuaLibrary, FindLua>();
}

// Loads first because g_luaProblem is filled during the load; read earlier, it would look as if
// nothing were missing.
platform::LibraryProblem LuaLibraryProblem() {
  LoadLuaLibrary();
  return g_luaProblem;
}

// Keeps the pointer, not the text, so the string must stay alive until the first load has read it.
void SetLuaLibraryNameForTesting(const char* soname) {
  g_luaName = soname;
}

}  // namespace Utility
