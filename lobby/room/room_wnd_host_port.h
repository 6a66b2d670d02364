// What the room window needs of the lobby, apart from the window: the host's header includes
// this one, not the room window's.
//
// User-interface thread only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/matches/sign_up_host.h"
#include "lobby/room/room_records.h"
#include "platform/ui/handles.h"

namespace lobby {

struct ModuleCheck;
namespace game {
class ExeGameHost;
}

// What the room window needs of the lobby (its sign-up card's needs among them).
class IRoomWndHost : public SignUpHost {
 public:
  virtual ~IRoomWndHost() = default;
  // The store's class (an empty record for an unknown id) and its rooms in the store's order.
  virtual RoomClass GetGameInfo(int32_t classId) = 0;
  virtual std::vector<RoomRecord> GetGameRooms(int32_t classId) = 0;
  // The update client's answer for the module (Novate's CheckModule, or through without one).
  virtual ModuleCheck CheckModule(const std::string& name, const std::string& key) = 0;
  virtual void ShowNotice(const std::string& text) = 0;
  virtual void RequestMatchList(const std::vector<int32_t>& itemIds) = 0;
  virtual void ShowLuckyWheel() = 0;
  virtual void OpenLink(const std::string& url) = 0;
  virtual void ConnectGameSvr(int32_t roomId) = 0;
  // The load word of a room ("[空闲]" ...).
  virtual std::string LoadText(int32_t online, int32_t total) = 0;
  // The game list's "LobbyConfig.quvo" flag: while it is off, the class "quvo" shows its
  // rooms with the large icons.
  virtual bool LobbyQuvo() = 0;
  // Starts the class's separate game program, which reaches the room window `roomWindow`
  // through its command line; its process id, 0 when it could not be started.
  virtual pid_t StartGameProgram(const RoomClass& game, platform::WindowHandle roomWindow) = 0;
  // "游戏开启失败!", whose answer brings the room window back to its carousel.
  virtual void ShowGameStartFailure() = 0;
  // What the channel with a started game program asks of the lobby; none without a channel.
  virtual game::ExeGameHost* ExeGame() = 0;
};

}  // namespace lobby
