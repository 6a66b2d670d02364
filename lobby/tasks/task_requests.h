// The tasks' request on the lobby link: an action on a task (take it, claim its reward).
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>

#include "lobby/core/request_base.h"

namespace lobby {

class CTaskRequests : public virtual CRequestBase {
 public:
  CTaskRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  bool RequestTaskAct(int32_t taskId, int32_t action);
};

}  // namespace lobby
