// The administrators' answer to MSGRESULT: an operation on a player done or failed.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include "lobby/core/result_base.h"

namespace lobby {

class CGmResults : public virtual CResultBase {
 public:
  CGmResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnGm(const MsgResult& m);  // 15
};

}  // namespace lobby
