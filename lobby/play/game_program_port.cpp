#include "lobby/play/game_program_port.h"

#include <memory>

#include "base/log_thread.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/window.h"

#include "lobby/core/main_window_port.h"
#include "lobby/play/game_windows.h"
#include "lobby/play/play_host.h"
#include "lobby/room/game_messages.h"
#include "lobby/sums/lobby_core.h"

namespace lobby {

bool CGameProgramPort::OnCopyData(platform::WindowHandle sender, uint64_t tag,
                                  std::span<const uint8_t> data) {
  ui_.Assert();
  if (tag == game::kExeOperTag) {
    // A program the lobby started registers for its room; after that only the room's own
    // program speaks for it. Any other process of the user is ignored: a registration would
    // hand it the room's game traffic.
    const auto ctrl = game::ReadGameProgramCtrl(data);
    if (ctrl && sender != platform::kNoWindow &&
        (ctrl->operation == 0
             ? !host_.Core()
                    .store.StartedGameProgramKey(int64_t(platform::ProcessOfHandle(sender)))
                    .empty()
             : Program(ctrl->roomId) == sender))
      game::OnGameProgramCtrl(*this, sender, *ctrl);
    return true;
  }
  if (tag == game::kExeGameTag) {
    // Only the room's own program speaks for it: another window naming the room is ignored.
    const auto game = game::ReadExeGameData(data);
    if (game && sender != platform::kNoWindow && Program(game->roomId) == sender)
      games_.RequestGameMsg(game->roomId, int32_t(game->data.size()), game->data.data());
    return true;
  }
  return false;
}

bool CGameProgramPort::RelayToProgram(int32_t roomId, const MsgGameMsg& msg) {
  ui_.Assert();
  const platform::WindowHandle program = Program(roomId);
  return program != platform::kNoWindow &&
         game::RelayGameMsgToProgram(program, host_.Window().Handle(), roomId, msg);
}

platform::WindowHandle CGameProgramPort::Program(int32_t roomId) const {
  const IGameProgram* program = host_.Core().store.FindGameProgram(roomId);
  return program ? program->Window() : platform::kNoWindow;
}

void CGameProgramPort::HideWaitScreen() {
  host_.Main().ShowWaitScreen(false, {});
}

void CGameProgramPort::RegisterGameProgram(int32_t roomId, platform::WindowHandle program) {
  // The program may be ended only when the lobby started it and it lies in its game's own
  // folder: the key is the one it was started with.
  const std::string key =
      host_.Core().store.StartedGameProgramKey(int64_t(platform::ProcessOfHandle(program)));
  // The folder as it stands on disk (the program folder is GBK): the end compares it with
  // the process's own executable.
  const std::string folder =
      IsPlainPathComponent(key)
          ? platform::ResolvePath(host_.ProgramFolder() + "games/" + key + "/")
          : std::string();
  host_.Core().store.AddGameProgram(
      roomId, std::make_unique<CGameProgramWindow>(program, host_.Window().Handle(), folder));
}

void CGameProgramPort::RequestGameLoaded(int32_t roomId) {
  games_.RequestGameLoaded(roomId);
}

void CGameProgramPort::RequestTableOper(int32_t roomId) {
  games_.RequestTableOper(roomId);
}

void CGameProgramPort::RequestSitDown(int32_t roomId, int32_t table, int32_t seat) {
  games_.RequestSitDown(roomId, table, seat);
}

void CGameProgramPort::PostRoomState(int32_t roomId, int32_t state) {
  games_.PostRoomState(roomId, state);
}

void CGameProgramPort::RoomTypeAndState(int32_t roomId, int32_t* roomType, int32_t* matchState) {
  const RoomInfo room = host_.Core().store.GetRoomInfo(roomId);
  *roomType = room.roomtype;
  *matchState = room.status;
}

void CGameProgramPort::RequestExeOperMsg(int32_t roomId, int32_t operation) {
  IGameProgram* program = host_.Core().store.FindGameProgram(roomId);
  if (!program) {
    Base::CLogThread::Write(Base::CLogThread::kInfo,
                            game::NoGameProgramText(false, roomId).c_str());
    return;
  }
  if (!program->SendOperation(roomId, operation))
    host_.Core().store.ForgetGameProgram(roomId);
}

// ---- a registered program ----

CGameProgramWindow::CGameProgramWindow(platform::WindowHandle program, platform::WindowHandle lobby,
                                       std::string folder)
    : program_(program), lobby_(lobby), folder_(std::move(folder)) {}

bool CGameProgramWindow::SendOperation(int32_t roomId, int32_t operation) {
  return game::SendCopyDataOper(program_, game::BuildExeOperPayload(roomId, operation), lobby_);
}

void CGameProgramWindow::Terminate() {
  if (!folder_.empty())
    platform::TerminateOurProcess(pid_t(platform::ProcessOfHandle(program_)), folder_);
}

}  // namespace lobby
