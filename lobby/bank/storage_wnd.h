// The bank's deposit page (tab 10001): gold carried goes into the bank. No safe password is
// asked for a deposit; an amount of nothing or above the gold carried is refused before a
// request goes out.
//
// User-interface thread only.
#pragma once

#include "lobby/bank/bank_money_page.h"

namespace lobby {

enum StorageButton : int {
  kStorageConfirm = 10002,
  kStorageAll = 10003,
  kStorageFirstQuick = 10004
};

class CStorageWnd : public CBankMoneyPage {
 public:
  explicit CStorageWnd(IBankHost& host);

 protected:
  int32_t AllAmount() const override { return Host().Gold(); }
  void Confirm() override;
};

}  // namespace lobby
