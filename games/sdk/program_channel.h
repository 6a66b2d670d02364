// The messages of the copied-data channel between the lobby's main window and a game that
// runs as its own program: the operation message (tag 1, {room id, operation, 0}), the game
// data of the room's game server (tag 8, {room id, length, 8000 bytes}) and the control
// messages the program sends back (tag 1, {room id, operation}). Little-endian; neither
// payload is scrambled.
//
// Shared by the lobby and the game programs. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace lobby::game {

constexpr uint64_t kExeOperTag = 1;
constexpr uint64_t kExeGameTag = 8;
constexpr int32_t kExeGameDataMax = 8000;

std::array<uint8_t, 12> BuildExeOperPayload(int32_t roomId, int32_t operation);
// The 8008-byte block; nothing for a length outside 0..8000 (a move cut short would be a
// different move, so a longer block is refused whole).
std::optional<std::array<uint8_t, 8008>> BuildExeGamePayload(int32_t roomId, int32_t length,
                                                             const void* data);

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

}  // namespace lobby::game
