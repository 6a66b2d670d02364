// The ports of the windows the chat and service handlers feed, in two halves:
//   - IChatWindows (LobbyViews::chat): the main window's side: its ticker, its online
//     count, its boxes and quit, the room side panel, the receipts and the wheel's winner
//     list.
//   - IChatRoomWindows (LobbyViews::chatRooms): the rooms' side, set by whoever holds the
//     room windows and the room-id -> game window map: the game windows and the room
//     list's rows. (A round's recording belongs to the game window and the room's
//     messages, lobby/room/game_messages.h.)
// A port that is not set, or a window it does not have, skips the step that needs it.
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
  virtual IRoomRightPanel* RoomRight() { return nullptr; }
  virtual void AddTickerText(const std::string& text) {}
  virtual void SetOnlineCount(int32_t total) {}
  virtual void RunSystemMessageBox(const std::string& caption, const std::string& text) {}
  virtual void PostQuit() {}
  virtual void ShowReceipt(const GiveReceipt& receipt, bool gold) {}
  virtual bool AddWheelWinner(const RouletteText& text, int flag) { return false; }
};

class IChatRoomWindows {
 public:
  virtual ~IChatRoomWindows() = default;
  virtual std::vector<IChatGameDlg*> GameDlgs() { return {}; }
  virtual IChatGameDlg* FindGameDlg(int32_t roomId) { return nullptr; }
  // The room list's row of the room shows its new count, and the match list is rebuilt.
  virtual void UpdateRoomOnline(int32_t roomId, int32_t count) {}
};

}  // namespace lobby::chat
