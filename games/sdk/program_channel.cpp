/*
 * Packs and unpacks the fixed-layout messages, each starting with a room id and a second integer.
 * The builders return arrays by value, while ReadExeGameData returns a view into the caller's
 * bytes.
 */
#include "games/sdk/program_channel.h"

#include <cstring>

namespace lobby::game {

namespace {

void PutInt(uint8_t* out, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i)
    out[i] = uint8_t(v >> (8 * i));
}

int32_t GetInt(const uint8_t* in) {
  return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                 uint32_t(in[3]) << 24);
}

}  // namespace

std::array<uint8_t, 12> BuildExeOperPayload(int32_t roomId, int32_t operation) {
  // The zero fill supplies the third integer, which is not written below.
  std::array<uint8_t, 12> out{};
  PutInt(out.data(), roomId);
  PutInt(out.data() + 4, operation);
  return out;
}

std::optional<std::array<uint8_t, 8008>> BuildExeGamePayload(int32_t roomId, int32_t length,
                                                             const void* data) {
  // Null data is accepted only with length 0, which gives a block with just the room id set.
  if (length < 0 || length > kExeGameDataMax || (length > 0 && !data))
    return std::nullopt;
  std::array<uint8_t, 8008> out{};
  PutInt(out.data(), roomId);
  PutInt(out.data() + 4, length);
  if (length > 0)
    std::memcpy(out.data() + 8, data, size_t(length));
  return out;
}

std::optional<GameProgramCtrl> ReadGameProgramCtrl(std::span<const uint8_t> data) {
  if (data.size() < 8)
    return std::nullopt;
  return GameProgramCtrl{GetInt(data.data()), GetInt(data.data() + 4)};
}

std::optional<ExeGameData> ReadExeGameData(std::span<const uint8_t> data) {
  if (data.size() < 8)
    return std::nullopt;
  const int32_t length = GetInt(data.data() + 4);
  // The sign is tested before the cast to size_t. A full 8008-byte block with length 5 passes and
  // yields the 5 bytes from offset 8.
  if (length < 0 || length > kExeGameDataMax || data.size() - 8 < size_t(length))
    return std::nullopt;
  return ExeGameData{GetInt(data.data()), data.subspan(8, size_t(length))};
}

}  // namespace lobby::game
