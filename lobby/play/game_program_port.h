// The main window's side of the game programs that rooms start: the control messages a
// program sends (tag 1) and the game data it sends for its room's game server (tag 8, relayed
// as the game-data request), and the room -> program window map that the room's game-server
// traffic goes back through.
//
// The platform delivers only copied data from processes of the same user; the readers bound
// every length. User-interface thread of the main window (asserted in debug builds).
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "lobby/room/game_program_bridge.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/types.h"
#include "protocol/records_recv.h"

namespace lobby {

class CGameWindows;
class IPlayHost;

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
  bool RoomTypeAndState(int32_t roomId, int32_t* roomType, int32_t* matchState) override;
  void RequestExeOperMsg(int32_t roomId, int32_t operation) override;

 private:
  IPlayHost& host_;
  CGameWindows& games_;
  std::map<int32_t, platform::WindowHandle> programs_;
  platform::UiThreadAffinity ui_;
};

}  // namespace lobby
