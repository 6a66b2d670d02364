// Hands a record to the lobby core's router as the game link of `roomId` delivers it.
#pragma once

#include <cstdint>
#include <vector>

#include "lobby/sums/lobby_core.h"
#include "net/clients.h"
#include "tests/protocol/encode.h"

namespace lobby_test {

template <typename R>
void Deliver(lobby::LobbyCore& core, int32_t id, const R& record, int roomId) {
  const std::vector<uint8_t> body = testing_records::Encode(record);
  NetMsgHeader h;
  h.id = id;
  h.len = static_cast<int32_t>(body.size());
  h.roomId = roomId;
  h.kind = CLIENT_GAME;  // the room messages come from the game servers
  core.router.Dispatch(h, reinterpret_cast<const char*>(body.data()));
}

}  // namespace lobby_test
