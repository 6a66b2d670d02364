// The bank's answers to MSGRESULT: money in and out of the bank, the forgotten safe
// password's reset and its verification codes, the card codes, the allowance and the daily
// gift bag.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include <cstdint>

#include "lobby/core/result_base.h"

namespace lobby {

// The relief-fund configuration (MSGLSSINGUPCFG): the allowance may be claimed below the
// gold limit, as many times as claims are left.
struct ReliefConfig {
  int32_t goldLimit = 0;
  int32_t claimsLeft = 0;
};

// The fixed tables of the bank's answers (the "other" text comes separately).
struct BankResultTables {
  static const CodeText kBank[];            // request 42 ("%s" is 存入/取出)
  static const CodeText kSafePassword[];    // requests 41 and 80
  static const CodeText kCardCode[];        // request 11120
  static const CodeText kAllowanceDaily[];  // request 11093
};

class CBankResults : public virtual CResultBase {
 public:
  CBankResults(CSession& session, CGameStore& store, LobbyViews& views);

  // The allowance configuration the sign-up configuration message fills.
  void SetRelief(ReliefConfig* relief) { relief_ = relief; }

  void OnBank(const MsgResult& m);               // 42
  void OnSafePasswordReset(const MsgResult& m);  // 41
  void OnVerifyCode(const MsgResult& m);         // 80
  void OnGetVerifyCode(const MsgResult& m);      // 11140
  void OnCardCode(const MsgResult& m);           // 11120
  void OnAllowance(const MsgResult& m);          // 11091
  void OnDailyGift(const MsgResult& m);          // 11093

 private:
  ReliefConfig* relief_ = nullptr;
};

}  // namespace lobby
