// The ports of the windows the chat and service handlers feed, in two halves:
//   - IChatWindows (LobbyViews::chat): the main window's side: its ticker, its online
//     count, its boxes and quit, the room side panel.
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
  // The room side panel; null while it does not exist.
  virtual IRoomRightPanel* RoomRight() = 0;
  virtual void AddTickerText(const std::string& text) = 0;
  virtual void SetOnlineCount(int32_t total) = 0;
  virtual void RunSystemMessageBox(const std::string& caption, const std::string& text) = 0;
  virtual void PostQuit() = 0;
};

class IChatRoomWindows {
 public:
  virtual ~IChatRoomWindows() = default;
  virtual std::vector<IChatGameDlg*> GameDlgs() = 0;
  // Null when the room has no game window.
  virtual IChatGameDlg* FindGameDlg(int32_t roomId) = 0;
  // The room list's row of the room shows its new count.
  virtual void UpdateRoomOnline(int32_t roomId, int32_t count) = 0;
};

// The two receipt dialogs (props, and gold), shown modally: whoever builds them sets the
// port in LobbyViews::receipts.
class IReceiptView {
 public:
  virtual ~IReceiptView() = default;
  // Returns when the player has closed the receipt.
  virtual void ShowReceipt(const GiveReceipt& receipt, bool gold) = 0;
};

}  // namespace lobby::chat
