// What the bank panel, its pages and its reset dialog need of the main window: what the
// player holds and whether he has a safe password, the skin and the layout, the pooled
// message box, the bank's requests, and the main window's steps the panel's buttons take.
// Passwords reach the requests only as their digests.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/notice.h"
#include "lobby/core/session.h"

namespace lobby {

// The kind of the box that sends a player without a safe password to the page that sets it.
inline constexpr int32_t kNoticeSetSafePassword = 15;

class IBankHost {
 public:
  virtual ~IBankHost() = default;

  // ---- the player ----
  virtual int32_t Gold() const = 0;      // carried
  virtual int32_t BankGold() const = 0;  // in the bank
  virtual bool HasSafePassword() const = 0;
  // The room window shows a game (deposits and withdrawals wait until the player left).
  virtual bool IsInGame() const = 0;
  // The transfer limits the lobby server sent last.
  virtual BankTransferConfig TransferConfig() const = 0;

  // ---- look ----
  virtual bool RedSkin() const = 0;
  virtual bool SmallLayout() const = 0;

  // ---- the player is told ----
  // A pooled box with the OK button: kind 3 a plain notice, kind 15 one whose answer opens
  // the set-safe-password tab.
  virtual void ShowMsgBox(int32_t kind, const std::string& text) = 0;

  // ---- requests (dropped while the lobby server's link is down) ----
  // MSGBANKINOUT: type 0 deposit (empty digest), 1 withdrawal.
  virtual void RequestBankInOut(int32_t type, int32_t amount, const std::string& digest) = 0;
  // MSGBANKTRANSFER: step 0 asks the server to check, step 1 moves the gold.
  virtual void RequestBankTransfer(int32_t step, int32_t receiverId, int32_t amount,
                                   const std::string& digest, const std::string& nickname) = 0;
  // MSGMODIFYPASSWORD: kind 1 the safe password; an empty old digest sets the first one.
  virtual void RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                                     const std::string& newDigest) = 0;
  // MSGREFRESHINFO.
  virtual void RequestRefreshInfo(int32_t mask, int32_t flag) = 0;
  // The safe password's reset: a code to the e-mail address (1024) or the phone (512), the
  // typed code, then the new safe password's digest with its repetition's.
  virtual void RequestGetVerifyCode(int32_t channel) = 0;
  virtual void RequestVerifyCode(const std::string& code) = 0;
  virtual void RequestResetSafePassword(const std::string& digest,
                                        const std::string& repeatedDigest) = 0;

  // ---- the main window ----
  // How long the refresh button stays pressed (config.ini [config] refreshspace).
  virtual uint32_t RefreshIntervalMs() const = 0;
  // Shows the room window (the panel's back button has hidden the panel).
  virtual void ShowRoomWindow() = 0;
  // A lobby button pressed as the player would (30: the quick recharge).
  virtual void PressLobbyButton(int id) = 0;
  // config.ini [section] key of the program folder; empty when missing.
  virtual std::string ConfigText(const std::string& section, const std::string& key) const = 0;
  // Hands an http or https link to the player's browser; anything else is refused.
  virtual void OpenLink(const std::string& url) = 0;
};

// What a game window's bank dialog needs of the main window: the bank gold and the safe
// password's flag, the pooled message box, the main window's skin (its cursor) and the
// withdrawal, sent to the game server of the dialog's room.
class IGameBankHost {
 public:
  virtual ~IGameBankHost() = default;
  virtual int32_t BankGold() const = 0;
  virtual bool HasSafePassword() const = 0;
  // As IBankHost::ShowMsgBox: kind 3 a plain notice, kind 15 the set-safe-password box.
  virtual void ShowMsgBox(int32_t kind, const std::string& text) = 0;
  // The main window's skin root (ends with '/').
  virtual std::string MainSkinFolder() const = 0;
  // MSGBANKINOUT, type 1, on the game link of room `roomId`.
  virtual void RequestBankOut(int32_t roomId, int32_t amount, const std::string& digest) = 0;
};

}  // namespace lobby
