// The messages of rooms, tables, seats and the games played in them (the game links). The
// table messages keep the room's players in the store and the room window's table view in
// step; the seat, action and game messages reach the room's game window and its game
// object; a round's recording stream is kept by the game window and written when it ends.
//
// User-interface thread only.
#pragma once

#include "lobby/room/room_players_port.h"

class CMessageRouter;

namespace lobby {

void RegisterRoomMessages(CMessageRouter& router, IRoomPlayers& rooms);

}  // namespace lobby
