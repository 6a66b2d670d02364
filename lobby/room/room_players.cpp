#include "lobby/room/room_players.h"

#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/room_view.h"
#include "lobby/core/session.h"

namespace lobby {

int32_t CRoomPlayers::RoomType(int32_t roomId) {
  return store_.GetRoomInfo(roomId).roomtype;
}

void CRoomPlayers::SetRoomPlayer(int32_t roomId, const UserInfo& player) {
  store_.SetRoomPlayer(roomId, CSession::MakeKey(player.areaId, player.userId), player);
}

UserInfo CRoomPlayers::GetRoomPlayer(int32_t roomId, int32_t areaId, int32_t userId) {
  return store_.GetRoomPlayer(roomId, CSession::MakeKey(areaId, userId));
}

void CRoomPlayers::SetPlayerGameInfo(const UserInfo& player) {
  store_.SetPlayerGameInfo(CSession::MakeKey(player.areaId, player.userId), player.gameInfo);
}

void CRoomPlayers::RefreshPlayerRow(int32_t roomId, const UserInfo& player) {
  if (views_.room)
    views_.room->UpdatePlayerRow(roomId, player);
}

void CRoomPlayers::EndWaitScreen() {
  if (views_.main)
    views_.main->ShowWaitScreen(false, "");
}

ITablesView* CRoomPlayers::Tables() {
  return views_.tables;
}

}  // namespace lobby
