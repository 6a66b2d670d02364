// What the main window does with a choice of the room's player menu (add a friend, black
// list, kick from the table, invite to play) for a player of the room it shows: a notice, a
// player action to the room's game server, or nothing.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/records_shared.h"

namespace lobby {

// The menu's entries.
inline constexpr int32_t kPlayerActionFriend = 1;
inline constexpr int32_t kPlayerActionBlackList = 3;
inline constexpr int32_t kPlayerActionKick = 5;
inline constexpr int32_t kPlayerActionInvite = 6;

struct PlayerMenuOutcome {
  enum Kind { kNothing, kNotice, kRequest };
  Kind kind = kNothing;
  int32_t face = 0;  // kNotice
  std::string text;  // kNotice
  int32_t act = 0;   // kRequest: the player action to send (2 kick, 3 invite)
};

// `action` the menu entry's id, `self` whether the chosen player is the local one, `target`
// and `own` their records in the room (absent players have table -1).
PlayerMenuOutcome DecidePlayerMenuAction(int32_t action, bool self, const UserInfo& target,
                                         const UserInfo& own);

}  // namespace lobby
