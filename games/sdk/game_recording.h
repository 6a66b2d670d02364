// Game recording files (.rp): written by the lobby when a game server ends a round of a game
// that keeps recordings, read back by the save manager.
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
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// One player slot of a recording as read back.
struct ReplayPlayerRecord {
  int32_t areaId = 0;
  int32_t userId = 0;
  std::string name;
  int32_t value[6] = {};  // value[2] is the player's seat
};

// A recording read back from its file's bytes: the header's fields and the recorded data,
// which lies in those bytes (it lives as long as they do).
struct ReplayFile {
  int32_t roomType = 0;
  int32_t tally = 0;
  int32_t seat = 0;
  std::vector<ReplayPlayerRecord> players;  // the used slots, in order
  std::string publisher;
  std::string version;
  std::string title;
  std::string gameKey;
  std::string description;
  std::span<const uint8_t> data;
};

// Reads a recording from its file's bytes. Nothing for a damaged file: one shorter than the
// header, a text without its terminator in its field (the description may take the
// reserved block behind it), or a used player slot after an empty one.
std::optional<ReplayFile> ReadReplayFile(std::span<const uint8_t> file);

}  // namespace lobby::game
