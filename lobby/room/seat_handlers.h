// The room's player messages as they reach the game window and the lobby: the match room's
// player list, a seat change (the own player sitting down, another joining or leaving his
// table, standing up), a player's action (leaving the room, kick, invitation, forced off
// the table or out of the room) and a watcher leaving. The table view's half of these
// messages is in room_handlers.h.
//
// `roomId` is the room of the game link that delivered the message.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "lobby/room/room_players_port.h"

namespace lobby {

// MSGPLAYERLIST in a match room: part 1 empties the game window's player list; every
// listed player gets a row, and those at the own match table reach the game object.
void OnPlayerListGame(IRoomPlayers& rooms, int32_t roomId, const MsgPlayerList& msg);

// MSGPLAYERCHANGESEAT, after the store and the table view took the change: `player` is the
// room's record of the player with his new table and seat.
void OnSeatChangeGame(IRoomPlayers& rooms, int32_t roomId, const MsgPlayerChangeSeat& msg,
                      const UserInfo& player);

// MSGPLAYERACT.
void OnPlayerAct(IRoomPlayers& rooms, int32_t roomId, const MsgPlayerAct& msg);

// MSGWATCHERLEAVE: the player's row shows the message's table and seat; the store keeps
// its own.
void OnWatcherLeave(IRoomPlayers& rooms, int32_t roomId, const MsgWatcherLeave& msg);

}  // namespace lobby
