#include "lobby/room/room_messages.h"

#include <algorithm>

#include "lobby/room/room_handlers.h"
#include "lobby/room/tables_view.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace lobby {

namespace {

bool TableRoom(int32_t roomType) {
  return roomType >= 1 && roomType <= 3;
}

}  // namespace

void RegisterRoomMessages(CMessageRouter& router, IRoomPlayers& rooms) {
  router.On<MsgTableList>(MSGTABLELIST, [&rooms](const MsgTableList& m, int) {
    rooms.EndWaitScreen();
    if (ITablesView* tables = rooms.Tables())
      OnTableList(m, rooms.RoomType(m.roomId), *tables);
  });
  router.On<MsgPlayerList>(MSGPLAYERLIST, [&rooms](const MsgPlayerList& m, int roomId) {
    const int32_t count = std::clamp(m.count, 0, static_cast<int32_t>(MsgPlayerList::kMax));
    for (int32_t i = 0; i < count; ++i)
      rooms.SetRoomPlayer(roomId, m.users[i]);
    const int32_t type = rooms.RoomType(roomId);
    if (!TableRoom(type))
      return;  // the match room's players go to its game window
    if (ITablesView* tables = rooms.Tables())
      OnPlayerListTables(m, *tables);
    for (int32_t i = 0; i < count; ++i)
      rooms.RefreshPlayerRow(roomId, m.users[i]);
  });
  router.On<MsgPlayerInfoRoom>(MSGPLAYERINFOROOM, [&rooms](const MsgPlayerInfoRoom& m, int) {
    rooms.SetRoomPlayer(m.roomId, m.user);
    if (TableRoom(rooms.RoomType(m.roomId)))
      rooms.RefreshPlayerRow(m.roomId, m.user);
  });
  router.On<MsgTableStatus>(MSGTABLESTATUS, [&rooms](const MsgTableStatus& m, int roomId) {
    if (ITablesView* tables = rooms.Tables())
      OnTableStatus(m, rooms.RoomType(roomId), *tables);
  });
  router.On<MsgTableMultiple>(MSGTABLEMULTIPLE, [&rooms](const MsgTableMultiple& m, int) {
    if (ITablesView* tables = rooms.Tables())
      OnTableMultiple(m, rooms.RoomType(m.value[0]), *tables);
  });
  router.On<MsgPlayerChangeSeat>(
      MSGPLAYERCHANGESEAT, [&rooms](const MsgPlayerChangeSeat& m, int roomId) {
        UserInfo player = rooms.GetRoomPlayer(roomId, m.areaId, m.userId);
        if (player.areaId == 0 && player.userId == 0)
          return;  // a player the room does not list
        player.gameInfo.value[PlayerGameInfo::kTable] = m.wantedTable;
        player.gameInfo.value[PlayerGameInfo::kSeat] = m.wantedSeat;
        rooms.SetPlayerGameInfo(player);
        const int32_t type = rooms.RoomType(roomId);
        if (ITablesView* tables = rooms.Tables())
          OnSeatChangeTables(m, type, player, *tables);
        if (TableRoom(type))
          rooms.RefreshPlayerRow(roomId, player);
      });
  // The game window's messages: read and dropped until it comes.
  router.Accept<MsgGameMsg>(MSGGAMEMSG);
  router.Accept<MsgPlayerAct>(MSGPLAYERACT);
  router.Accept<MsgWatcherLeave>(MSGWATCHERLEAVE);
  router.Accept<MsgGsMatchStart>(MSGGSMATCHSTART);
  router.Accept<MsgMatchStep>(MSGMATCHSTEP);
  router.Accept<MsgMatchData>(MSGMATCHDATA);
  router.Accept<MsgMatchScore>(MSGMATCHSCORE);
  router.Accept<MsgGameResult>(MSGGAMERESULT);
  router.Accept<MsgGsNotifyClient>(MSGGSNOTIFYCLIENT);
}

}  // namespace lobby
