// The main window's side of the bank panel (IBankHost) and of the game windows' bank dialogs
// (IGameBankHost): the player's values and safe-password flag from the session, the main
// window's look and boxes, and the bank's requests on the lobby server's link (a game
// window's withdrawal on its room's game link).
//
// User-interface thread only.
#pragma once

#include "lobby/bank/bank_host.h"

namespace lobby {

class CLobbyDlg;

class CLobbyBankHost : public IBankHost, public IGameBankHost {
 public:
  explicit CLobbyBankHost(CLobbyDlg& lobby) : lobby_(lobby) {}

  int32_t Gold() const override;
  int32_t BankGold() const override;
  bool HasSafePassword() const override;
  bool IsInGame() const override;
  BankTransferConfig TransferConfig() const override;
  bool RedSkin() const override;
  bool SmallLayout() const override;
  void ShowMsgBox(int32_t kind, const std::string& text) override;
  void RequestBankInOut(int32_t type, int32_t amount, const std::string& digest) override;
  void RequestBankTransfer(int32_t step, int32_t receiverId, int32_t amount,
                           const std::string& digest, const std::string& nickname) override;
  void RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                             const std::string& newDigest) override;
  void RequestRefreshInfo(int32_t mask, int32_t flag) override;
  void RequestGetVerifyCode(int32_t channel) override;
  void RequestVerifyCode(const std::string& code) override;
  void RequestResetSafePassword(const std::string& digest,
                                const std::string& repeatedDigest) override;
  uint32_t RefreshIntervalMs() const override;
  void ShowRoomWindow() override;
  void PressLobbyButton(int id) override;
  std::string ConfigText(const std::string& section, const std::string& key) const override;
  void OpenLink(const std::string& url) override;
  std::string MainSkinFolder() const override;
  void RequestBankOut(int32_t roomId, int32_t amount, const std::string& digest) override;

 private:
  CLobbyDlg& lobby_;
};

}  // namespace lobby
