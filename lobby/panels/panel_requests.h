// The panels' requests: the wheel, the allowance, mail, the use and gift of props from the
// bag, the gift bag, tasks and the player-data page's profile on the lobby link.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>

#include "lobby/core/request_base.h"

namespace lobby {

class CPanelRequests : public virtual CRequestBase {
 public:
  CPanelRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  // ---- lobby link ----
  // The profile of the player-data page: nickname, head and sex.
  bool RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value);
};

}  // namespace lobby
