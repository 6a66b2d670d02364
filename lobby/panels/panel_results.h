// The panels' answers to MSGRESULT: mail attachments, the use of props, tasks, the
// allowance and the daily gift, the wheel, and the profile of the player-data page.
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

// The fixed tables of the panels' answers (the "other" text comes separately).
struct PanelResultTables {
  static const CodeText kAllowanceDaily[];  // request 11093
  static const CodeText kProfile[];         // request 11020
};

class CPanelResults : public virtual CResultBase {
 public:
  CPanelResults(CSession& session, CGameStore& store, LobbyViews& views);

  // The allowance configuration the sign-up configuration message fills.
  void SetRelief(ReliefConfig* relief) { relief_ = relief; }

  void OnAllowance(const MsgResult& m);  // 11091
  void OnDailyGift(const MsgResult& m);  // 11093
  void OnProfile(const MsgResult& m);    // 11020, shown on the player-data page

 private:
  ReliefConfig* relief_ = nullptr;
};

}  // namespace lobby
