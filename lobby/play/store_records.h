// The store's game classes and rooms as the room windows read them: the room list's and the
// carousel's records, copied from what the servers sent.
//
// Any thread (plain copies).
#pragma once

#include "lobby/core/game_store.h"
#include "lobby/room/room_records.h"

namespace lobby {

RoomClass RoomClassOf(const GameInfo& game);
RoomRecord RoomRecordOf(const RoomInfo& room);

}  // namespace lobby
