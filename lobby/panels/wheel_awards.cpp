/*
 * Runs the wheel's Lua configuration and collects its awards in a map by id.
 */
#include "lobby/panels/wheel_awards.h"

#include <cstdio>

#include "utility/files/lua_wrapper.h"

namespace lobby {

std::map<int32_t, WheelAward> LoadWheelAwards(const std::string& folder) {
  std::map<int32_t, WheelAward> awards;
  CLuaWrapper lua;
  // A script that fails to run gives an empty map.
  if (!lua.Open() || !lua.DoFile(folder + "config.lua"))
    return awards;
  int count = 0;
  lua.GetInt("awardnum", count);
  for (int i = 1; i <= count; ++i) {
    char key[32];
    const auto field = [&](const char* name) {
      // Entries count from 1, padded to two digits: i = 3 with "angle" asks for
      // "awardinfo03.angle".
      std::snprintf(key, sizeof key, "awardinfo%02d.%s", i, name);
      return std::string(key);
    };
    WheelAward award;
    int id = 0, angle = 0;
    lua.GetInt(field("id"), id);
    lua.GetInt(field("angle"), angle);
    award.id = id;
    award.angle = angle;
    lua.GetString(field("name"), award.name);
    lua.GetString(field("dsp"), award.dsp);
    // A repeated id replaces the earlier award.
    awards[award.id] = award;
  }
  return awards;
}

}  // namespace lobby
