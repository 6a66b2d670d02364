// The recording stream a game window keeps for its round, ready for the recording file's
// writer (games/sdk/game_recording.h).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

namespace lobby::game {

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
