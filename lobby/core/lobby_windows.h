// The game windows as the lobby's store and handlers see them: a room's in-process game
// window, the game object its module makes, and a separately started game program. The
// other windows' ports live with their features and are reached through LobbyViews.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/records_shared.h"

namespace lobby {

struct RoomInfo;

// The game object a game module creates inside a room's game window (only what the data
// handlers call).
class IGameWnd {
 public:
  virtual ~IGameWnd() = default;
  virtual void SetRoomInfo(const RoomInfo& room) {}
  virtual void Show(bool show) {}
  virtual void SetPlayerGameInfo(int64_t key, int flag) {}
  virtual void SetPropCount(int32_t propId, int32_t count) {}
  virtual void UpdatePlayer(const UserInfo& player) {}
};

// A room's in-process game window (owned by the store).
class IGameDlg {
 public:
  virtual ~IGameDlg() = default;
  // The game object, null until the module is loaded.
  virtual IGameWnd* GameObject() { return nullptr; }
  virtual void UpdatePlayer(const UserInfo& player) {}
  virtual void Hide() {}
  virtual void Destroy() {}
  virtual bool HasSettingsDlg() const { return false; }
  // The in-game bank dialog's bank-gold text, repainted.
  virtual void SetBankGoldText(const std::string& text) {}
};

// A separately started game program's window object (the game-programs map of the store).
class IGameProgram {
 public:
  virtual ~IGameProgram() = default;
  // Operation message to the program (5 when its room's game is closed).
  virtual void SendOperation(int32_t roomId, int32_t operation) {}
  virtual void Terminate() {}
};

}  // namespace lobby
