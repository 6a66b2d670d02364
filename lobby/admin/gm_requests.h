// The administrators' requests on the lobby link: their operations on players (bans,
// silences, rights), the treasure log, the query of a player and the balance scores.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/request_base.h"

namespace lobby {

// An administrator's operation (message 15).
struct GmOperation {
  int32_t kind = 0;
  int32_t subOperation = 0;
  int32_t targetId = 0;
  std::string reason;
};

class CGmRequests : public virtual CRequestBase {
 public:
  CGmRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  bool RequestGmOperate(int32_t days, const GmOperation& op);
  bool RequestGmUserOp(int32_t targetId, int32_t value);
  bool RequestGmAddRight(int32_t targetId, int32_t value);
  bool RequestTreasureLog(int32_t hours, int32_t value);
  bool RequestGmQueryPlayer(int32_t value, const std::string& text1, const std::string& text2);
  bool RequestGmBalanceScore(int32_t targetId);
  bool RequestGmSetBalanceScore(int32_t targetId, int32_t score, int32_t rounds, int32_t seconds);
};

}  // namespace lobby
