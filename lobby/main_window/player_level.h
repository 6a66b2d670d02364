// The player's level as the main window shows it: the rank level of the online hours and
// the skin picture of that level.
// Pure functions; user-interface thread (the rank table is a process-wide cache).
#pragma once

#include <string>

namespace lobby {

// The rank level 1..12 of `onlineHours` (the rank table of the level tables).
int RankLevelOfHours(int onlineHours);
// The level icon below the skin root for the online minutes: "lobby/lv/<level>.png".
std::string LevelIconPath(const std::string& skinRoot, int onlineMinutes);

}  // namespace lobby
