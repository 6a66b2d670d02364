// The main window's copied-data channel with game programs: the operation message (tag 1,
// {room id, operation, 0}) and the game-data message (tag 8, {room id, length, 8000 bytes})
// that relay a room's game-server traffic to the program that plays the room's game, and
// the control messages the program sends back (tag 1, {room id, operation}).
//
// Neither payload is scrambled. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/ui/types.h"

namespace lobby::game {

constexpr uint64_t kExeOperTag = 1;
constexpr uint64_t kExeGameTag = 8;
constexpr int32_t kExeGameDataMax = 8000;

std::array<uint8_t, 12> BuildExeOperPayload(int32_t roomId, int32_t operation);
// The 8008-byte block; nothing for a length outside 0..8000 (a move cut short would be a
// different move, so a longer block is refused whole).
std::optional<std::array<uint8_t, 8008>> BuildExeGamePayload(int32_t roomId, int32_t length,
                                                             const void* data);

// The sending step: nothing when the target's process is gone. True when delivered.
bool SendCopyDataOper(platform::WindowHandle target, std::span<const uint8_t, 12> payload,
                      platform::WindowHandle sender);
bool SendCopyDataGame(platform::WindowHandle target, std::span<const uint8_t, 8008> payload,
                      platform::WindowHandle sender);

// A game program's control message: {room id, operation}; nothing when shorter than 8 bytes.
struct GameProgramCtrl {
  int32_t roomId = 0;
  int32_t operation = 0;
};
std::optional<GameProgramCtrl> ReadGameProgramCtrl(std::span<const uint8_t> data);

// The game data a program sends for its room's game server (tag 8): {room id, length, the
// bytes}; nothing when the length is outside 0..8000 or the message is shorter than it says.
// The data points into `data`.
struct ExeGameData {
  int32_t roomId = 0;
  std::span<const uint8_t> data;
};
std::optional<ExeGameData> ReadExeGameData(std::span<const uint8_t> data);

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
  // The room's type and match state; false when the room is unknown.
  virtual bool RoomTypeAndState(int32_t roomId, int32_t* roomType, int32_t* matchState) = 0;
  // Operation message back to the room's program (RequestExeOperMsg).
  virtual void RequestExeOperMsg(int32_t roomId, int32_t operation) = 0;
};

void OnGameProgramCtrl(GameProgramLobbyPort& lobby, platform::WindowHandle sender,
                       const GameProgramCtrl& ctrl);

}  // namespace lobby::game
