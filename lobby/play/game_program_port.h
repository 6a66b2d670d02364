// The main window's side of the game programs that rooms start: the control messages a
// program sends (tag 1) and the game data it sends for its room's game server (tag 8, relayed
// as the game-data request), and the programs it registers in the store's game-programs
// map, through which the room's game-server traffic goes back.
//
// The platform delivers only copied data from processes of the same user; the readers bound
// every length. User-interface thread of the main window (asserted in debug builds).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "lobby/core/lobby_windows.h"
#include "lobby/room/game_program_bridge.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/types.h"
#include "protocol/records_recv.h"

namespace lobby {

class CGameWindows;
class IPlayHost;

// A game program that said it has started (control operation 0), as the store's game-programs
// map holds it: its room's game is closed with operation 5 and it is ended when the lobby
// quits, but only while its executable lies in `folder`, its game's own folder (empty: never).
class CGameProgramWindow : public IGameProgram {
 public:
  CGameProgramWindow(platform::WindowHandle program, platform::WindowHandle lobby,
                     std::string folder);

  platform::WindowHandle Window() const override { return program_; }
  bool SendOperation(int32_t roomId, int32_t operation) override;
  void Terminate() override;

 private:
  platform::WindowHandle program_;
  platform::WindowHandle lobby_;  // the sender of the operations
  std::string folder_;
};

class CGameProgramPort : public game::GameProgramLobbyPort {
 public:
  CGameProgramPort(IPlayHost& host, CGameWindows& games) : host_(host), games_(games) {}

  // A copied-data message to the main window; true when its tag is one of the programs'.
  bool OnCopyData(platform::WindowHandle sender, uint64_t tag, std::span<const uint8_t> data);
  // The room's game-server message to its program; false when the room has none or the
  // program is gone.
  bool RelayToProgram(int32_t roomId, const MsgGameMsg& msg);
  // The room's program, kNoWindow without one.
  platform::WindowHandle Program(int32_t roomId) const;

  // ---- GameProgramLobbyPort ----
  void HideWaitScreen() override;
  void RegisterGameProgram(int32_t roomId, platform::WindowHandle program) override;
  void RequestGameLoaded(int32_t roomId) override;
  void RequestTableOper(int32_t roomId) override;
  void RequestSitDown(int32_t roomId, int32_t table, int32_t seat) override;
  void PostRoomState(int32_t roomId, int32_t state) override;
  void RoomTypeAndState(int32_t roomId, int32_t* roomType, int32_t* matchState) override;
  void RequestExeOperMsg(int32_t roomId, int32_t operation) override;

 private:
  IPlayHost& host_;
  CGameWindows& games_;
  platform::UiThreadAffinity ui_;
};

}  // namespace lobby
