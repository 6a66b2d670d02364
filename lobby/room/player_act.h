// What the lobby shows or does for a game server's MSGPLAYERACT: a player left the room,
// the player was kicked from his table, invited, or forced off his table or out of the room.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

struct PlayerActOutcome {
  enum Kind {
    kNothing,
    kPlayerLeft,   // remove the player's row; for the player himself, leave the room
    kNotice,       // a plain notice (kind 3, icon 1, OK)
    kInvitation,   // box kind 12 with the table as parameter, OK and Cancel
    kShortOfGold,  // the modal box over the game window (only when one is open)
  };
  Kind kind = kNothing;
  std::string text;
  int32_t table = 0;       // kInvitation
  bool offerBank = false;  // kShortOfGold: withdraw from the bank (else recharge/allowance)
};

inline constexpr int32_t kReasonShortOfGold = 113016;

// `roomType` of the message's room; `actor` the acting player's nickname; `bankGold` the
// session's bank gold; `needGold` the room's needgold text; `hasGameWindow` a game window of
// the connection's room.
PlayerActOutcome DecidePlayerAct(int32_t action, int32_t code, int32_t roomType,
                                 const std::string& actor, int32_t bankGold,
                                 const std::string& needGold, bool hasGameWindow);

}  // namespace lobby
