// The matches' requests on the sign-up link: the match list and the sign-up or quit of a
// match.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>
#include <vector>

#include "lobby/core/request_base.h"

namespace lobby {

class CMatchRequests : public virtual CRequestBase {
 public:
  CMatchRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  // More than 80 ids are refused (nothing is fetched, no wait screen).
  bool RequestMatchList(int32_t value, const std::vector<int32_t>& ids);
  bool RequestMatchIO(int32_t roomId, int32_t value);
};

}  // namespace lobby
