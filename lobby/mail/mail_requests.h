// The mail's request on the lobby link: the mark of a mail (its attachment taken).
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>

#include "lobby/core/request_base.h"

namespace lobby {

class CMailRequests : public virtual CRequestBase {
 public:
  CMailRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  bool RequestMarkMail(int32_t mailId, int16_t value);
};

}  // namespace lobby
