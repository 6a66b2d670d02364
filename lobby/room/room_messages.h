// The messages of rooms, tables, seats and the games played in them (the game links).
// Their windows come with the room window; until then each record is read and dropped, so
// that a body that cannot be read still costs its log line.
//
// User-interface thread only.
#pragma once

class CMessageRouter;

namespace lobby {

void RegisterRoomMessages(CMessageRouter& router);

}  // namespace lobby
