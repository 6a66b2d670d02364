// What the room's table view needs of the lobby, apart from the view: the host's header
// includes this one, not the table view's.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/records_shared.h"

namespace lobby {

// What the table view asks of the lobby: the player's state and the room's game window, the
// notices and the leave question, the sit-down, join and leave requests, and the table
// password dialog.
class ITableHost {
 public:
  virtual ~ITableHost() = default;
  // The player's own state in the room (0 when he is not listed).
  virtual int32_t OwnState(int32_t roomId) = 0;
  virtual int32_t RoomType(int32_t roomId) = 0;
  // The room's in-process game window: exists / is shown, and its leave question.
  virtual bool HasGameWindow(int32_t roomId) = 0;
  virtual bool GameWindowVisible(int32_t roomId) = 0;
  virtual std::string GameLeaveTip(int32_t roomId) = 0;
  // Shows the room's in-process game window again (restored when it was minimised).
  virtual void ShowGameWindow(int32_t roomId) = 0;
  // A plain notice (kind 3, icon 1, OK).
  virtual void ShowNotice(const std::string& text) = 0;
  // The leave question (kind 11 with the room id, OK and Cancel).
  virtual void AskToLeave(int32_t roomId, const std::string& text) = 0;
  // Requests on the room's game link; nothing without one.
  virtual void RequestSitDown(int32_t roomId, int32_t table, int32_t seat, bool watch) = 0;
  virtual void RequestJoinTable(int32_t roomId, int32_t table) = 0;  // 13092, -1 any table
  // The lobby's table password dialog, given its target and shown / hidden.
  virtual void AskTablePassword(int32_t roomId, int32_t table, int32_t seat, bool watch) = 0;
  virtual void HideTablePassword() = 0;
  // Leaves the room (posts 11031 with the room id and 3).
  virtual void LeaveRoom(int32_t roomId) = 0;
  // The room's record of a player: the empty record when it has none.
  virtual UserInfo RoomPlayer(int32_t roomId, int64_t key) = 0;
};

}  // namespace lobby
