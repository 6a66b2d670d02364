// The wheel's sectors from the config.lua of its folder: awardnum, then awardinfo01 ...
// with id, angle, name and dsp. A later award with an id already read replaces it.
//
// Any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "lobby/wheel/wheel_spin.h"

class LuaTimeBudget;

namespace lobby {

// The awards by id; empty when the file is missing or does not run. The run draws on
// `scripts` when it is given (the sign-in's budget).
std::map<int32_t, WheelAward> LoadWheelAwards(const std::string& folder,
                                              LuaTimeBudget* scripts = nullptr);

}  // namespace lobby
