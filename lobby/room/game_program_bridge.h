// The main window's copied-data channel with game programs: the operation message (tag 1,
// {room id, operation, 0}) and the game-data message (tag 8, {room id, length, 8000 bytes})
// that relay a room's game-server traffic to the program that plays the room's game, and
// the control messages the program sends back (tag 1, {room id, operation}).
//
// Neither payload is scrambled. User-interface thread.
#pragma once

#include <cstdint>
#include <span>

#include "games/sdk/program_channel.h"
#include "platform/ui/types.h"

namespace lobby::game {

// The sending step: nothing when the target's process is gone. True when delivered.
bool SendCopyDataOper(platform::WindowHandle target, std::span<const uint8_t, 12> payload,
                      platform::WindowHandle sender);
bool SendCopyDataGame(platform::WindowHandle target, std::span<const uint8_t, 8008> payload,
                      platform::WindowHandle sender);

// What the control handler needs of the main window.
class GameProgramLobbyPort {
 public:
  virtual ~GameProgramLobbyPort() = default;
  virtual void HideWaitScreen() = 0;
  virtual void RegisterGameProgram(int32_t roomId, platform::WindowHandle program) = 0;
  virtual void RequestGameLoaded(int32_t roomId) = 0;  // 13130
  virtual void RequestTableOper(int32_t roomId) = 0;   // 13090
  virtual void RequestSitDown(int32_t roomId, int32_t table, int32_t seat) = 0;
  virtual void PostRoomState(int32_t roomId, int32_t state) = 0;  // 11031
  // The room's type and match state. A room the store does not hold reads as an empty
  // record (type 0, state 0): the classes that run as programs list no rooms of their own.
  virtual void RoomTypeAndState(int32_t roomId, int32_t* roomType, int32_t* matchState) = 0;
  // Operation message back to the room's program (RequestExeOperMsg).
  virtual void RequestExeOperMsg(int32_t roomId, int32_t operation) = 0;
};

void OnGameProgramCtrl(GameProgramLobbyPort& lobby, platform::WindowHandle sender,
                       const GameProgramCtrl& ctrl);

}  // namespace lobby::game
