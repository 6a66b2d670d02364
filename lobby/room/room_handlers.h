// The game server's room messages as they reach the table view: the table list, the player
// list, seat changes, table statuses and multiples. The store of the room's players and the
// game window are the lobby's; these functions keep the 2-D view in step with them.
//
// Table and seat numbers come from the server and are checked against the room's tables
// before they index anything; a message for a table out of range changes nothing.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/records_recv.h"

namespace lobby {

class ITablesView;

int64_t PlayerKey(const UserInfo& player);
int32_t PlayerState(const UserInfo& player);
int32_t PlayerTable(const UserInfo& player);
int32_t PlayerSeat(const UserInfo& player);

// MSGTABLELIST: locks, captions ("%d倍" above multiple 1, the name in rooms of type 3),
// names and their stake levels; then the view is laid out again, made ready and its stake
// list filled. (The lobby ends the wait screen before it hands the list on.)
void OnTableList(const MsgTableList& msg, int32_t roomType, ITablesView& view);

// MSGPLAYERLIST in a room with tables: seats every listed player with a seat (but state 5)
// and marks his table playing (state 4, 6, 11) or not; the last part lays the view out.
void OnPlayerListTables(const MsgPlayerList& msg, ITablesView& view);

// MSGTABLESTATUS, rooms of type 2 only.
void OnTableStatus(const MsgTableStatus& msg, int32_t roomType, ITablesView& view);

// MSGPLAYERCHANGESEAT in a room of type 2 or 3: `player` is the room's record of the player
// (already carrying the new table and seat). A new seat outside the room's tables changes
// nothing at all.
void OnSeatChangeTables(const MsgPlayerChangeSeat& msg, int32_t roomType, const UserInfo& player,
                        ITablesView& view);

// MSGTABLEMULTIPLE, rooms of type 2: the table's caption.
void OnTableMultiple(const MsgTableMultiple& msg, int32_t roomType, ITablesView& view);

// The caption of a table of `multiple`: "%d倍" above 1, else empty.
std::string MultipleCaption(int32_t multiple);

}  // namespace lobby
