// Game recording files (.rp), written when a game server ends a round of a game that keeps
// recordings, and read by the save manager.
//
// Layout, little-endian: a 3324-byte header `ReplayFileHeader` {int32 room type, int32
// tally, int32 the player's seat, 50 x 56-byte `ReplayPlayerRecord`, char[128] publisher,
// char[64] version, char[32] title, char[32] module key, char[128] description, 128 zero
// bytes}, then the recorded data to the end of the file. Every text is zero-terminated and
// zero-filled; a text too long for its field is cut at a character boundary.
//
// Any thread (file layer only).
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

namespace lobby::game {

constexpr size_t kReplayPlayerSlots = 50;
constexpr size_t kReplayPlayerRecordSize = 56;
constexpr size_t kReplayHeaderSize = 3324;

struct RecordingInfo {
  int32_t roomType = 0;
  int32_t tally = 0;
  int32_t seat = 0;
  std::string version;  // the game list's version text
  std::string title;    // the room's game name
  std::string gameKey;
};

// The player's seat: the third integer of the last entry with his key; 0 without one.
int32_t OwnRecordingSeat(const std::vector<SaveGamePlayer>& players, int32_t areaId,
                         int32_t userId);

// The header block of a recording.
std::vector<uint8_t> BuildReplayFileHeader(const RecordingInfo& info,
                                           const std::vector<SaveGamePlayer>& players);

// Writes <save folder>/<title>/<year>年<month>月/<day>号/<hhmmss>.rp for the local time
// `when`, replacing a file of that name. The path written, or empty when nothing was
// written (no save folder, a title that is not one plain path component, a folder or the
// file that could not be made).
std::string SaveRecording(const std::string& saveFolder, const RecordingInfo& info,
                          std::span<const uint8_t> data, const std::vector<SaveGamePlayer>& players,
                          const std::tm& when);

// A game window's recording stream: the data of the save-game messages of a round, up to
// 51200 bytes, and the players of the message that ends the round.
class GameRecordingBuffer {
 public:
  static constexpr size_t kCapacity = 51200;
  // Appends the message's data; true when its flag ends the round (the players are then
  // those of this message).
  bool Append(const MsgGsSaveGame& msg);
  std::span<const uint8_t> Data() const { return data_; }
  const std::vector<SaveGamePlayer>& Players() const { return players_; }
  void Clear();

 private:
  std::vector<uint8_t> data_;
  std::vector<SaveGamePlayer> players_;
};

}  // namespace lobby::game
