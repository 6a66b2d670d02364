#include "lobby/wheel/wheel_awards.h"

#include <algorithm>
#include <cstdio>

#include "utility/files/lua_wrapper.h"

namespace lobby {

namespace {
// The award count drives the loop below: a count past any real wheel (three-digit entry
// names) is cut, so a broken file cannot keep the lobby reading.
constexpr int kMaxAwards = 999;
// A name or a description fills a line or two of the wheel's window; a longer text is cut,
// so that awards sharing one huge string do not each copy it whole.
constexpr size_t kMaxTextBytes = 1023;
}  // namespace

std::map<int32_t, WheelAward> LoadWheelAwards(const std::string& folder, LuaTimeBudget* scripts) {
  std::map<int32_t, WheelAward> awards;
  CLuaWrapper lua;
  lua.SetSharedBudget(scripts);
  if (!lua.Open() || !lua.DoFile(folder + "config.lua"))
    return awards;
  int count = 0;
  lua.GetInt("awardnum", count);
  count = std::min(count, kMaxAwards);
  for (int i = 1; i <= count; ++i) {
    char key[32];
    const auto field = [&](const char* name) {
      std::snprintf(key, sizeof key, "awardinfo%02d.%s", i, name);
      return std::string(key);
    };
    WheelAward award;
    int id = 0, angle = 0;
    lua.GetInt(field("id"), id);
    lua.GetInt(field("angle"), angle);
    award.id = id;
    award.angle = angle;
    lua.GetString(field("name"), award.name, kMaxTextBytes);
    lua.GetString(field("dsp"), award.dsp, kMaxTextBytes);
    awards[award.id] = award;
  }
  return awards;
}

}  // namespace lobby
