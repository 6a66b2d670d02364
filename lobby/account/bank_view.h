// What the lobby's handlers show in the bank window and in its dialog that resets the safe
// password. Each window sets its port in LobbyViews while it exists.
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
  // The log button 10030 ("btn_log.png" at 395, 174) joins the bank's button group.
  virtual void AddLogButton() = 0;
};

class IResetSafePsdView {
 public:
  virtual ~IResetSafePsdView() = default;
  virtual void CloseAll() = 0;
  virtual void ShowStep(bool second, const std::string& text) = 0;
  virtual void ResetCodeButton(bool keep) = 0;
};

}  // namespace lobby
