#include "lobby/room/game_program_bridge.h"

#include <cstring>

#include "lobby/room/game_callback.h"
#include "platform/ipc/copy_data.h"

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

bool Send(platform::WindowHandle target, uint64_t tag, std::span<const uint8_t> payload,
          platform::WindowHandle sender) {
  if (target == platform::kNoWindow)
    return false;
  return platform::ipc::SendCopyData(target, sender, tag, payload) ==
         platform::ipc::CopyDataStatus::kDelivered;
}

}  // namespace

std::array<uint8_t, 12> BuildExeOperPayload(int32_t roomId, int32_t operation) {
  std::array<uint8_t, 12> out{};
  PutInt(out.data(), roomId);
  PutInt(out.data() + 4, operation);
  return out;
}

std::optional<std::array<uint8_t, 8008>> BuildExeGamePayload(int32_t roomId, int32_t length,
                                                             const void* data) {
  if (length < 0 || length > kExeGameDataMax || (length > 0 && !data))
    return std::nullopt;
  std::array<uint8_t, 8008> out{};
  PutInt(out.data(), roomId);
  PutInt(out.data() + 4, length);
  if (length > 0)
    std::memcpy(out.data() + 8, data, size_t(length));
  return out;
}

bool SendCopyDataOper(platform::WindowHandle target, std::span<const uint8_t, 12> payload,
                      platform::WindowHandle sender) {
  return Send(target, kExeOperTag, payload, sender);
}

bool SendCopyDataGame(platform::WindowHandle target, std::span<const uint8_t, 8008> payload,
                      platform::WindowHandle sender) {
  return Send(target, kExeGameTag, payload, sender);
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
  if (length < 0 || length > kExeGameDataMax || data.size() - 8 < size_t(length))
    return std::nullopt;
  return ExeGameData{GetInt(data.data()), data.subspan(8, size_t(length))};
}

void OnGameProgramCtrl(GameProgramLobbyPort& lobby, platform::WindowHandle sender,
                       const GameProgramCtrl& ctrl) {
  switch (ctrl.operation) {
    case 0:
      lobby.HideWaitScreen();
      lobby.RegisterGameProgram(ctrl.roomId, sender);
      break;
    case 2:
      lobby.HideWaitScreen();
      lobby.RequestGameLoaded(ctrl.roomId);
      lobby.RequestTableOper(ctrl.roomId);
      break;
    case 3:
    case 4:
      lobby.RequestExeOperMsg(ctrl.roomId, ctrl.operation);
      break;
    case 5: {
      int32_t type = -1, state = 0;
      if (!lobby.RoomTypeAndState(ctrl.roomId, &type, &state))
        break;
      if (type == 2 || type == 3)
        lobby.RequestSitDown(ctrl.roomId, -1, -1);
      else if (type == 1)
        lobby.PostRoomState(ctrl.roomId, 3);
      else if (type == 0)
        lobby.PostRoomState(ctrl.roomId, MatchLeaveState(state));
      break;
    }
    default:
      break;
  }
}

}  // namespace lobby::game
