/*
 * Carries fixed-size payloads to a game program's window and turns the control messages coming
 * back into calls on the lobby port. Both senders go through one helper and differ in tag and in
 * the payload size fixed by their span type. The handler keeps no state; operation 0 hands the
 * sender's window to the port under the room id.
 */
#include "lobby/room/game_program_bridge.h"

#include "lobby/room/game_callback.h"
#include "platform/ipc/copy_data.h"

namespace lobby::game {

namespace {

bool Send(platform::WindowHandle target, uint64_t tag, std::span<const uint8_t> payload,
          platform::WindowHandle sender) {
  if (target == platform::kNoWindow)
    return false;
  return platform::ipc::SendCopyData(target, sender, tag, payload) ==
         platform::ipc::CopyDataStatus::kDelivered;
}

}  // namespace

bool SendCopyDataOper(platform::WindowHandle target, std::span<const uint8_t, 12> payload,
                      platform::WindowHandle sender) {
  return Send(target, kExeOperTag, payload, sender);
}

bool SendCopyDataGame(platform::WindowHandle target, std::span<const uint8_t, 8008> payload,
                      platform::WindowHandle sender) {
  return Send(target, kExeGameTag, payload, sender);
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
    // Both operations go back to the room's program with their number unchanged.
    case 4:
      lobby.RequestExeOperMsg(ctrl.roomId, ctrl.operation);
      break;
    case 5: {
      int32_t type = 0, state = 0;
      lobby.RoomTypeAndState(ctrl.roomId, &type, &state);
      // The room type selects the request: types 2 and 3 ask for table -1, seat -1, type 1 posts
      // state 3, and type 0 derives the state from the match state. Other types do nothing.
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
