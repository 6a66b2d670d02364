// The bank's withdrawal page (tab 10010): bank gold comes back to the player under the safe
// password, which leaves the page only as its digest. A player without a safe password is
// sent to set one first.
//
// User-interface thread only.
#pragma once

#include "lobby/bank/bank_money_page.h"

namespace lobby {

enum TakeOutButton : int {
  kTakeOutConfirm = 10011,
  kTakeOutFirstQuick = 10012,
  kTakeOutAll = 10018
};

class CTakeOutWnd : public CBankMoneyPage {
 public:
  explicit CTakeOutWnd(IBankHost& host);

 protected:
  int32_t AllAmount() const override { return Host().BankGold(); }
  void Confirm() override;
};

}  // namespace lobby
