// What the lobby's handlers show in the bank window, in its dialog that resets the safe
// password and in a game window's bank dialog. The first two set their ports in LobbyViews
// while they exist.
//
// User-interface thread only.
#pragma once

#include <string>

#include "protocol/records_shared.h"

namespace lobby {

struct BankTransferConfig;

class IBankView {
 public:
  virtual ~IBankView() = default;
  virtual void SetHasSafePassword(bool has) = 0;
  // The gold, bank gold, tickets and gold bars.
  virtual void SetBankValues(const PlayerValue& values) = 0;
  virtual void SetTransferConfig(const BankTransferConfig& config) = 0;
  // The log button 10030 ("btn_log.png" at 395, 174) joins the bank's button group, once.
  virtual void AddLogButton() = 0;
  // A tab of the bank, pressed as the player would.
  virtual void PressTab(int id) = 0;
};

// The in-game bank dialog of a game window; the game window holds it while it has one.
class IGameBankView {
 public:
  virtual ~IGameBankView() = default;
  virtual void Show(bool show) = 0;
  // The bank-gold text, repainted.
  virtual void SetBankGoldText(const std::string& text) = 0;
};

class IResetSafePsdView {
 public:
  virtual ~IResetSafePsdView() = default;
  virtual void CloseAll() = 0;
  virtual void ShowStep(bool second, const std::string& text) = 0;
  virtual void ResetCodeButton(bool keep) = 0;
};

}  // namespace lobby
