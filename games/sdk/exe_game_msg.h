// The records a game that runs as its own program and the room window exchange as copied
// data with tag 156. Every record is little-endian and travels scrambled whole
// (ScrambleData), header included: {int32 command, int32 the sender's clock in seconds}.
//
// Shared by the lobby and the game programs (the sample program is built against it).
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lobby::game {

constexpr uint64_t EXEGAME_COPYDATA_TAG = 156;

constexpr int32_t EXEGAME_HELLO = 6001;    // both ways
constexpr int32_t EXEGAME_DETACH = 6002;   // to the program
constexpr int32_t EXEGAME_GOLD = 6003;     // to the program
constexpr int32_t EXEGAME_SETGOLD = 8002;  // from the program
constexpr int32_t EXEGAME_REFRESH = 8003;  // from the program
constexpr int32_t EXEGAME_OVER = 8004;     // from the program

// The marker a program's hello carries (21 characters), and the marker that opens a game
// program's command line (17 characters). Build settings shared with the game programs.
constexpr char kExeGameHelloMarker[] = "GameCentreExeHello-v1";
constexpr char kExeGameStartMarker[] = "GameCentreProgram";
static_assert(sizeof kExeGameHelloMarker == 22 && sizeof kExeGameStartMarker == 18);

// Records of this size or larger are not taken: no record of the channel comes near it.
constexpr size_t kExeGameMaxRecord = 4096;
// A record older than this many seconds (or dated in the future) is dropped.
constexpr uint32_t kExeGameMaxAge = 29;

// The records, built and scrambled, ready to send.
std::vector<uint8_t> BuildExeHelloReply(uint32_t now, const std::string& account,
                                        const std::string& hash);  // 104 bytes
std::vector<uint8_t> BuildExeDetach(uint32_t now);                 // 12 bytes
std::vector<uint8_t> BuildExeGold(uint32_t now, int32_t gold);     // 16 bytes
// The program's side: hello with the marker, set-gold, refresh, game over.
std::vector<uint8_t> BuildExeHello(uint32_t now, const char* marker = kExeGameHelloMarker);
std::vector<uint8_t> BuildExeSetGold(uint32_t now, int32_t mode, int32_t amount);
std::vector<uint8_t> BuildExeRefresh(uint32_t now, int32_t flags);
std::vector<uint8_t> BuildExeOver(uint32_t now);

// A received record, unscrambled. The fields past the header are read only when the record
// is long enough for them; `size` tells how long it was.
struct ExeGameRecord {
  int32_t command = 0;
  uint32_t time = 0;
  size_t size = 0;
  std::vector<uint8_t> bytes;  // the whole unscrambled record
  int32_t Int(size_t offset) const;
  // The zero-terminated text at `offset`, cut at the record's end.
  std::string Text(size_t offset, size_t maxBytes) const;
};

// Unscrambles a copy of `data`; nothing for a record shorter than its header or of
// kExeGameMaxRecord bytes or more.
std::optional<ExeGameRecord> ReadExeGameRecord(std::span<const uint8_t> data);

// Whether a record dated `time` is fresh at `now`: 0 to 29 seconds old, as an unsigned
// 32-bit difference.
inline bool IsFreshExeGameRecord(uint32_t time, uint32_t now) {
  return uint32_t(now - time) <= kExeGameMaxAge;
}

// The refresh mask of a program's refresh flags.
inline int32_t ExeRefreshMask(int32_t flags) {
  return ((flags & 2) ? 3 : 2) | ((flags & 4) ? 8 : 0) | ((flags & 8) ? 16 : 0);
}

}  // namespace lobby::game
