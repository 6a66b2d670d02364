/*
 * Derives a player's rank level from online time, and from that level the path of its icon.
 */
#include "lobby/main_window/player_level.h"

#include "lobby/core/caches.h"

namespace lobby {

int RankLevelOfHours(int onlineHours) {
  return GetRankLevel(onlineHours).level;
}

// The division drops part hours: 119 minutes count as 1 hour.
std::string LevelIconPath(const std::string& skinRoot, int onlineMinutes) {
  return skinRoot + "lobby/lv/" + std::to_string(RankLevelOfHours(onlineMinutes / 60)) + ".png";
}

}  // namespace lobby
