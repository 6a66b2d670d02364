/*
 * Connects each room message id to its handler and fixes the order in which the parts of the lobby
 * learn of a message. For player lists and seat changes the store is written first, then the table
 * view, then the player rows, so the later steps work with current records. Rooms of type 0 have
 * no table view or rows to update, and their player list goes to the game side instead. Game and
 * match messages are passed straight on to the handlers in the game namespace.
 */
#include "lobby/room/room_messages.h"

#include <algorithm>
#include <cstring>

#include "lobby/core/lobby_windows.h"
#include "lobby/room/game_messages.h"
#include "lobby/room/room_handlers.h"
#include "lobby/room/seat_handlers.h"
#include "lobby/room/tables_view.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

// Types 1 to 3 show tables and player rows; type 0 and anything else do not.
bool TableRoom(int32_t roomType) {
  return roomType >= 1 && roomType <= 3;
}

void OnPlayerList(IRoomPlayers& rooms, const MsgPlayerList& m, int roomId) {
  // The count comes from the server, so it is clamped before it indexes users; -1 becomes 0.
  // OnPlayerListTables receives the whole message and clamps for itself.
  const int32_t count = std::clamp(m.count, 0, static_cast<int32_t>(MsgPlayerList::kMax));
  // All players are stored before anything else runs, so a handler that asks the store about one
  // of them finds the whole message applied.
  for (int32_t i = 0; i < count; ++i)
    rooms.SetRoomPlayer(roomId, m.users[i]);
  const int32_t type = rooms.RoomType(roomId);
  if (type == 0) {
    OnPlayerListGame(rooms, roomId, m);
    return;
  }
  if (!TableRoom(type))
    return;
  if (ITablesView* tables = rooms.Tables())
    OnPlayerListTables(m, *tables);
  for (int32_t i = 0; i < count; ++i)
    rooms.RefreshPlayerRow(roomId, m.users[i]);
  // The game list's players follow the room's own. The player list keys its rows by player
  // and sorts them itself, so one reading of the game list per message shows what one
  // reading after each player's row would.
  if (count > 0)
    rooms.ShowListedPlayers(roomId);
}

void OnPlayerChangeSeat(IRoomPlayers& rooms, const MsgPlayerChangeSeat& m, int roomId) {
  // This is a copy of the store's record. Changes to it reach the store only through the setters
  // below.
  UserInfo player = rooms.GetRoomPlayer(roomId, m.areaId, m.userId);
  if (player.areaId == 0 && player.userId == 0)
    return;  // a player the room does not list
  // The copy takes the new seat before it is handed to the store, the table view, the row and the
  // game. The seat he leaves is still available in m.table and m.seat.
  player.gameInfo.value[PlayerGameInfo::kTable] = m.wantedTable;
  player.gameInfo.value[PlayerGameInfo::kSeat] = m.wantedSeat;
  const int32_t type = rooms.RoomType(roomId);
  if (type == 0)
    rooms.SetPlayerSeatBlock(player);
  else
    rooms.SetPlayerGameInfo(player);
  // The nickname may fill its field without a terminator, so it is copied with a bounded length
  // into a string that %s can read. That temporary lives until the whole call is done.
  rooms.Log(FormatString(
      "CLobbyDlg::OnMSGPLAYERCHANGESEAT nickname = %s, table = %d, seat = %d, matchid = %d",
      std::string(player.nickname, strnlen(player.nickname, sizeof player.nickname)).c_str(),
      m.wantedTable, m.wantedSeat, player.gameInfo.value[PlayerGameInfo::kRoomId]));
  // No type test is needed here, since OnSeatChangeTables ignores rooms other than types 2 and 3.
  if (ITablesView* tables = rooms.Tables())
    OnSeatChangeTables(m, type, player, *tables);
  if (TableRoom(type))
    rooms.RefreshPlayerRow(roomId, player);
  // Runs last and for every room type, when the store and the table view already have the new
  // seat.
  OnSeatChangeGame(rooms, roomId, m, player);
}

}  // namespace

// The handlers hold rooms by reference, so it must outlive every dispatch the router makes to
// them.
void RegisterRoomMessages(CMessageRouter& router, IRoomPlayers& rooms) {
  router.On<MsgTableList>(MSGTABLELIST, [&rooms](const MsgTableList& m, int roomId) {
    // The wait screen ends even when there is no table view to fill.
    rooms.EndWaitScreen();
    if (ITablesView* tables = rooms.Tables())
      OnTableList(m, rooms.RoomType(m.roomId), *tables);
    // Comes after the table view is filled, because the first list of an entry starts the room's
    // game.
    rooms.OnTablesListed(roomId);
  });
  router.On<MsgPlayerList>(MSGPLAYERLIST, [&rooms](const MsgPlayerList& m, int roomId) {
    OnPlayerList(rooms, m, roomId);
  });
  router.On<MsgPlayerInfoRoom>(MSGPLAYERINFOROOM, [&rooms](const MsgPlayerInfoRoom& m, int roomId) {
    // A game server speaks for its own room only.
    if (m.roomId != roomId)
      return;
    rooms.SetRoomPlayer(m.roomId, m.user);
    if (TableRoom(rooms.RoomType(m.roomId)))
      rooms.RefreshPlayerRow(m.roomId, m.user);
  });
  router.On<MsgTableStatus>(MSGTABLESTATUS, [&rooms](const MsgTableStatus& m, int roomId) {
    if (ITablesView* tables = rooms.Tables())
      OnTableStatus(m, rooms.RoomType(roomId), *tables);
  });
  // The table's caption and the game are updated independently: a missing table view does not keep
  // the multiple from the game. NeedGameDlg can still return null and a window may have no game
  // object, in which case the game part is skipped.
  router.On<MsgTableMultiple>(MSGTABLEMULTIPLE, [&rooms](const MsgTableMultiple& m, int roomId) {
    if (ITablesView* tables = rooms.Tables())
      OnTableMultiple(m, rooms.RoomType(m.value[0]), *tables);
    // The game keeps every table's multiple and is told no other way: a room that still
    // owes its game window builds it now rather than lose the message.
    if (IGameDlg* dlg = rooms.NeedGameDlg(roomId))
      if (IGameWnd* game = dlg->GameObject())
        game->SetTableMultiple(game::GameTableMultiple(m));
  });
  router.On<MsgPlayerChangeSeat>(
      MSGPLAYERCHANGESEAT,
      [&rooms](const MsgPlayerChangeSeat& m, int roomId) { OnPlayerChangeSeat(rooms, m, roomId); });
  router.On<MsgPlayerAct>(
      MSGPLAYERACT, [&rooms](const MsgPlayerAct& m, int roomId) { OnPlayerAct(rooms, roomId, m); });
  router.On<MsgWatcherLeave>(MSGWATCHERLEAVE, [&rooms](const MsgWatcherLeave& m, int roomId) {
    OnWatcherLeave(rooms, roomId, m);
  });
  // The game's own messages.
  router.On<MsgGameMsg>(
      MSGGAMEMSG, [&rooms](const MsgGameMsg& m, int roomId) { game::OnGameMsg(rooms, roomId, m); });
  // From here on the handlers only forward. They pass the room id that the router supplies along
  // with the message, and touch neither the store nor the table view themselves.
  router.On<MsgGameResult>(MSGGAMERESULT, [&rooms](const MsgGameResult& m, int roomId) {
    game::OnGameResult(rooms, roomId, m);
  });
  router.On<MsgGsNotifyClient>(MSGGSNOTIFYCLIENT, [&rooms](const MsgGsNotifyClient& m, int roomId) {
    game::OnGsNotify(rooms, roomId, m);
  });
  router.On<MsgGsMatchStart>(MSGGSMATCHSTART, [&rooms](const MsgGsMatchStart& m, int roomId) {
    game::OnMatchStart(rooms, roomId, m);
  });
  router.On<MsgMatchStep>(MSGMATCHSTEP, [&rooms](const MsgMatchStep& m, int roomId) {
    game::OnMatchStep(rooms, roomId, m);
  });
  router.On<MsgMatchData>(MSGMATCHDATA, [&rooms](const MsgMatchData& m, int roomId) {
    game::OnMatchData(rooms, roomId, m);
  });
  router.On<MsgMatchScore>(MSGMATCHSCORE, [&rooms](const MsgMatchScore& m, int roomId) {
    game::OnMatchScore(rooms, roomId, m);
  });
  router.On<MsgGsSaveGame>(MSGGSSAVEGAME, [&rooms](const MsgGsSaveGame& m, int roomId) {
    game::OnSaveGame(rooms, roomId, m);
  });
}

}  // namespace lobby
