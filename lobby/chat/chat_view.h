// What the chat, notice, item-event and service handlers act on: the main window's message
// box, its ticker and online count, the room side panel, the bag, the game windows, the
// wheel and the receipts. The main window implements it (each call skips what is missing:
// a window that does not exist simply does nothing); tests record the calls.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/bank/give_receipt.h"
#include "lobby/core/lobby_windows.h"
#include "protocol/records_recv.h"

namespace lobby::chat {

// The room side panel with the room's chat text.
class IRoomRightPanel {
 public:
  virtual ~IRoomRightPanel() = default;
  virtual int32_t RoomId() const = 0;
  // The room window shows its game view or has a separately started game attached.
  virtual bool ShowsGame() const = 0;
  // False without the chat text.
  virtual bool AddChatMsg(const std::string& text, uint32_t colour) = 0;
};

class IChatView {
 public:
  virtual ~IChatView() = default;

  // ---- the session ----
  virtual int32_t OwnAreaId() const = 0;
  virtual int32_t OwnUserId() const = 0;
  virtual std::string OwnNickname() const = 0;

  // ---- the main window ----
  virtual void ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                          const std::string& text, int32_t value, const std::string& text1,
                          const std::string& text2) = 0;
  // A modal system message box owned by the main window (OK only).
  virtual void RunSystemMessageBox(const std::string& caption, const std::string& text) = 0;
  // The chat text with the shielded words replaced (UTF-8 in and out).
  virtual std::string FilterWords(const std::string& utf8) = 0;
  virtual uint32_t ChatColor(int32_t kind) = 0;
  virtual void AddTickerText(const std::string& text) = 0;
  virtual void SetOnlineCount(int32_t total) = 0;
  // A room's player count changed: its record and its row of the room list follow.
  virtual void UpdateRoomOnline(int32_t roomId, int32_t count) = 0;
  // After a round of counts: the match list, when it exists, is built again.
  virtual void RebuildMatchList() = 0;
  virtual void PostQuit() = 0;
  virtual void Log(const std::string& text) = 0;

  // ---- other windows (null or false when missing) ----
  virtual std::vector<IChatGameDlg*> GameDlgs() = 0;
  virtual IChatGameDlg* FindGameDlg(int32_t roomId) = 0;
  virtual IRoomRightPanel* RoomRight() = 0;
  // The nickname of a player of a room, empty when the room does not know them.
  virtual std::string RoomPlayerNickname(int32_t roomId, int32_t areaId, int32_t userId) = 0;
  virtual bool HasBag() = 0;
  virtual void BagAddProp(int32_t propId, int32_t count) = 0;
  virtual void BagSubProp(int32_t propId, int32_t count) = 0;
  virtual std::string PropName(int32_t propId) = 0;
  // Modal: returns when the player closes it.
  virtual void ShowReceipt(const GiveReceipt& receipt, bool gold) = 0;
  // False without the wheel window.
  virtual bool AddWheelWinner(const RouletteText& text, int flag) = 0;
  // The administrators' console's balance-score list: a new row (numeric id, nickname and
  // four values), and the row of `userId` with three new values. Dropped without the
  // console's window.
  virtual void AddBalanceRow(const std::vector<std::string>& texts) = 0;
  virtual void UpdateBalanceRow(int32_t userId, const std::vector<std::string>& texts) = 0;
};

}  // namespace lobby::chat
