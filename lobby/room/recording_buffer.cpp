#include "lobby/room/recording_buffer.h"

#include <algorithm>

namespace lobby::game {

bool GameRecordingBuffer::Append(const MsgGsSaveGame& msg) {
  const size_t length = size_t(std::clamp(msg.length, 0, MsgGsSaveGame::kMaxData));
  const size_t room = kCapacity - data_.size();
  // A stream longer than the buffer keeps its beginning; nothing is written past the end.
  data_.insert(data_.end(), msg.data, msg.data + std::min(length, room));
  if (msg.flag == 0)
    return false;
  const int32_t count = std::clamp(msg.count, 0, MsgGsSaveGame::kMaxPlayers);
  players_.assign(msg.players, msg.players + count);
  return true;
}

void GameRecordingBuffer::Clear() {
  data_.clear();
  players_.clear();
}

}  // namespace lobby::game
