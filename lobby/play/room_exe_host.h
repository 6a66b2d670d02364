// What the room window's game-program channel asks of the lobby: the player's credentials,
// the gold the main window keeps, the refresh of the player's data, and the room window's
// way back to the game classes with its refresh timer.
//
// User-interface thread of the main window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "lobby/room/game_exe_channel.h"

namespace lobby {

class CRoomRoad;
class IPlayHost;

class CRoomExeHost : public game::ExeGameHost {
 public:
  CRoomExeHost(IPlayHost& host, CRoomRoad& road) : host_(host), road_(road) {}

  std::pair<std::string, std::string> Credentials() override;
  void ChangeGold(int32_t mode, int32_t amount) override;
  void RequestRefreshInfo(int32_t mask) override;
  void BackToGameClasses() override;
  void StartRefreshTimer() override;
  void StopRefreshTimer() override;
  // The program panel lives and dies with the room window.
  bool HasProgramPanel() override;
  void HideProgramPanel() override;
  bool Send(platform::WindowHandle target, std::span<const uint8_t> record) override;

 private:
  IPlayHost& host_;
  CRoomRoad& road_;
};

}  // namespace lobby
