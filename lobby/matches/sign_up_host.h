// What the sign-up card asks of the lobby, apart from the card: the room window's port
// includes this one, not the card's header.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "games/sdk/room_info.h"

namespace lobby {

// What the card asks of the lobby.
class SignUpHost {
 public:
  virtual ~SignUpHost() = default;
  // The main window's record of the match instance (an empty record when unknown).
  virtual RoomInfo GetMatchInfo(int32_t roomId) = 0;
  // The main window's room state for the instance: 4 signs up, 8 withdraws.
  virtual void PostMatchState(int32_t roomId, int32_t bits) = 0;
};

}  // namespace lobby
