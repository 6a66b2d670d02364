/*
 * Passes WM_COPYDATA traffic between the lobby's main window and the separate game programs.
 * CLobbyDlg::OnCopyData offers each message to the port first, which sorts it by tag: control
 * records go to game::OnGameProgramCtrl with the port itself as the target, game data goes on to
 * the game windows' requests. The map programs_, from room id to program window, serves both
 * directions: it proves who may speak for a room and gives the address for what is sent back.
 */
#include "lobby/game_program_port.h"

#include "lobby/game_windows.h"
#include "lobby/lobby_dlg.h"
#include "lobby/room/game_messages.h"

namespace lobby {

bool CGameProgramPort::OnCopyData(platform::WindowHandle sender, uint64_t tag,
                                  std::span<const uint8_t> data) {
  ui_.Assert();
  if (tag == game::kExeOperTag) {
    if (const auto ctrl = game::ReadGameProgramCtrl(data))
      game::OnGameProgramCtrl(*this, sender, *ctrl);
    // Handled even when the record could not be read: the tag alone decides whose message it is.
    return true;
  }
  if (tag == game::kExeGameTag) {
    // Only the room's own program speaks for it: another window naming the room is ignored.
    const auto game = game::ReadExeGameData(data);
    // Program() gives kNoWindow for an unregistered room, so without the first test a sender of
    // kNoWindow would pass as that room's program.
    if (game && sender != platform::kNoWindow && Program(game->roomId) == sender)
      lobby_.GameWindows().RequestGameMsg(game->roomId, int32_t(game->data.size()),
                                          game->data.data());
    return true;
  }
  return false;
}

bool CGameProgramPort::RelayToProgram(int32_t roomId, const MsgGameMsg& msg) {
  ui_.Assert();
  const platform::WindowHandle program = Program(roomId);
  return program != platform::kNoWindow &&
         game::RelayGameMsgToProgram(program, lobby_.Handle(), roomId, msg);
}

platform::WindowHandle CGameProgramPort::Program(int32_t roomId) const {
  const auto it = programs_.find(roomId);
  return it == programs_.end() ? platform::kNoWindow : it->second;
}

void CGameProgramPort::HideWaitScreen() {
  lobby_.ShowWaitScreen(false, {});
}

void CGameProgramPort::RegisterGameProgram(int32_t roomId, platform::WindowHandle program) {
  // A second registration for the same room replaces the earlier window.
  programs_[roomId] = program;
}

void CGameProgramPort::RequestGameLoaded(int32_t roomId) {
  lobby_.GameWindows().RequestGameLoaded(roomId);
}

void CGameProgramPort::RequestTableOper(int32_t roomId) {
  lobby_.GameWindows().RequestTableOper(roomId);
}

void CGameProgramPort::RequestSitDown(int32_t roomId, int32_t table, int32_t seat) {
  lobby_.GameWindows().RequestSitDown(roomId, table, seat);
}

void CGameProgramPort::PostRoomState(int32_t roomId, int32_t state) {
  lobby_.GameWindows().PostRoomState(roomId, state);
}

// When the room is unknown both outputs stay untouched, so they may be read only after true.
bool CGameProgramPort::RoomTypeAndState(int32_t roomId, int32_t* roomType, int32_t* matchState) {
  const RoomInfo* room = lobby_.GameWindows().CurrentRoom(roomId);
  if (!room)
    return false;
  *roomType = room->roomtype;
  *matchState = room->status;
  return true;
}

void CGameProgramPort::RequestExeOperMsg(int32_t roomId, int32_t operation) {
  const platform::WindowHandle program = Program(roomId);
  if (program == platform::kNoWindow) {
    lobby_.RoomRoad().Log(game::NoGameProgramText(false, roomId));
    return;
  }
  const auto payload = game::BuildExeOperPayload(roomId, operation);
  // A failed send forgets the program; later operations for the room then end in the log line
  // above until it registers again.
  if (!game::SendCopyDataOper(program, payload, lobby_.Handle()))
    programs_.erase(roomId);
}

}  // namespace lobby

namespace lobby {

platform::LResult CLobbyDlg::OnCopyData(platform::WindowHandle sender, uint64_t tag,
                                        std::span<uint8_t> data) {
  if (gamePrograms_.OnCopyData(sender, tag, data))
    return 1;
  return controls::CSkinWnd::OnCopyData(sender, tag, data);
}

}  // namespace lobby
