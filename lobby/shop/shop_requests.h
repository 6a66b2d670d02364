// The shop's and the bag's requests on the lobby link: a purchase, the exchange of lottery
// tickets for gold, the use of a prop from the bag and the gift of props.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>

#include "lobby/core/request_base.h"

namespace lobby {

class CShopRequests : public virtual CRequestBase {
 public:
  CShopRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  bool RequestBuyItem(int32_t goodsId, int16_t count, int32_t v2, int32_t v3);
  bool RequestTicketToGold(int32_t count);
  // Shows the buy prompt, opens a web page, or sends MSGPLAYERITEMACT.
  bool RequestLobbyUseProp(int32_t propId, int32_t count, int32_t v1, int32_t v2, int32_t v3);
  bool RequestGiveProp(int32_t v0, int32_t v1, int32_t v2, int32_t v3);
};

}  // namespace lobby
