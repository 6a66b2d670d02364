// The room window as the lobby's handlers, requests and store see it: entering and leaving
// rooms, the player list, the table view and its settings, the game programs and the
// room's sounds. It sets its port in LobbyViews while it exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "protocol/records_shared.h"

namespace lobby {

class IRoomView {
 public:
  virtual ~IRoomView() = default;
  // Room entry: a room with tables opens its room window and asks for its data; a room
  // without tables starts its game; a failed entry is unwound.
  virtual void ContinueRoomEntry(int32_t roomId) = 0;
  virtual void StartRoomGame(int32_t roomId) = 0;
  virtual void LeaveRoomCleanup(int32_t roomId) = 0;
  // The room window is in its game state or has a game program attached.
  virtual bool IsInGame() = 0;
  // A room's player row in the room's player list.
  virtual void UpdatePlayerRow(int32_t roomId, const UserInfo& player) = 0;
  // The table-settings dialog: the current table password is taken over; its VIP options
  // are enabled only for a running VIP; its settings are read again.
  virtual void SyncTableSettings(bool vipActive) = 0;
  // The 2-D table view of a room of type 2: a seat's status, the table redrawn.
  virtual void SetSeatStatus(int32_t roomId, int32_t table, int32_t seat, int32_t status) = 0;
  // Whether the current table of the room's table view is locked.
  virtual bool IsTableLocked(int32_t roomId, int32_t table) = 0;
  // A separately started game program of the room window gets the player's values.
  virtual void SendExeGameGold(const PlayerValue& values) = 0;
  // The sound player runs: the room's sound group is released.
  virtual bool IsSoundRunning() = 0;
  virtual void FreeSoundGroup(int32_t roomId) = 0;
};

}  // namespace lobby
