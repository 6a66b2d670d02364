// The messages of rooms, tables, seats and the games played in them (the game links). The
// table messages keep the room's players in the store and the room window's table view in
// step; the others are read and dropped until their windows come (the game window).
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "protocol/records_shared.h"

class CMessageRouter;

namespace lobby {

class ITablesView;

// What the room messages need of the lobby: the store's rooms and players, the room's
// player rows, the wait screen and the table view's port (null while it does not exist).
class IRoomPlayers {
 public:
  virtual ~IRoomPlayers() = default;
  virtual int32_t RoomType(int32_t roomId) = 0;
  virtual void SetRoomPlayer(int32_t roomId, const UserInfo& player) = 0;
  // The room's record of the player; key 0 when the room does not list him.
  virtual UserInfo GetRoomPlayer(int32_t roomId, int32_t areaId, int32_t userId) = 0;
  virtual void SetPlayerGameInfo(const UserInfo& player) = 0;
  virtual void RefreshPlayerRow(int32_t roomId, const UserInfo& player) = 0;
  virtual void EndWaitScreen() = 0;
  virtual ITablesView* Tables() = 0;
};

void RegisterRoomMessages(CMessageRouter& router, IRoomPlayers& rooms);

}  // namespace lobby
