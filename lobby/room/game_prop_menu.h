// The interaction-prop menu a game asks for on a player: its seven rows with the counts of
// the player's bag, where it opens next to the cursor, and which target a chosen prop is
// used on. User-interface thread; pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lobby/room/cartoon_list_dlg.h"

namespace lobby::game {

// The rows in their order, each text filled with the bag's count of its prop.
std::vector<CartoonItemSource> PropMenuItems(const std::function<int32_t(int32_t propId)>& count);

// The list's top-left: 5 pixels right of and below the cursor, or left of / above it when
// it would pass the game window's right / bottom edge (screen coordinates).
platform::Point PlacePropMenu(platform::Point cursor, platform::Size list,
                              const platform::Rect& gameWindow);

// Props 1, 2, 3 and 7 are used on the chosen player; every other prop on key 0.
bool PropTakesTarget(int32_t propId);

}  // namespace lobby::game
