// The room messages' view of the lobby: the store's rooms and players, the room window's
// player rows and table view, and the wait screen (lobby/room/room_messages.h).
//
// User-interface thread only.
#pragma once

#include "lobby/room/room_messages.h"

namespace lobby {

class CGameStore;
struct LobbyViews;

class CRoomPlayers : public IRoomPlayers {
 public:
  CRoomPlayers(CGameStore& store, LobbyViews& views) : store_(store), views_(views) {}
  int32_t RoomType(int32_t roomId) override;
  void SetRoomPlayer(int32_t roomId, const UserInfo& player) override;
  UserInfo GetRoomPlayer(int32_t roomId, int32_t areaId, int32_t userId) override;
  void SetPlayerGameInfo(const UserInfo& player) override;
  void RefreshPlayerRow(int32_t roomId, const UserInfo& player) override;
  void EndWaitScreen() override;
  ITablesView* Tables() override;

 private:
  CGameStore& store_;
  LobbyViews& views_;
};

}  // namespace lobby
