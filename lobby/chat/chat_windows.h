// The port of the windows the chat and service handlers feed that later issues build: the
// game windows, the room side panel, the ticker and online count of the main window, the
// receipt dialogs and the wheel's winner list. The main window sets it in LobbyViews::chat;
// without it those steps are skipped. (A round's recording belongs to the game window and
// the room's messages, lobby/room/game_messages.h.)
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/chat/chat_view.h"

namespace lobby::chat {

class IChatWindows {
 public:
  virtual ~IChatWindows() = default;
  virtual std::vector<IChatGameDlg*> GameDlgs() { return {}; }
  virtual IChatGameDlg* FindGameDlg(int32_t roomId) { return nullptr; }
  virtual IRoomRightPanel* RoomRight() { return nullptr; }
  virtual void AddTickerText(const std::string& text) {}
  virtual void SetOnlineCount(int32_t total) {}
  virtual void UpdateRoomOnline(int32_t roomId, int32_t count) {}
  virtual void RunSystemMessageBox(const std::string& caption, const std::string& text) {}
  virtual void PostQuit() {}
  virtual std::string RoomPlayerNickname(int32_t roomId, int32_t areaId, int32_t userId) {
    return {};
  }
  virtual void ShowReceipt(const GiveReceipt& receipt, bool gold) {}
  virtual bool AddWheelWinner(const RouletteText& text, int flag) { return false; }
};

}  // namespace lobby::chat
