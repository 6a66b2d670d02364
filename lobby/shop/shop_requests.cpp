/*
 * Fills the lobby messages for purchases, ticket exchange, prop use and gifts, and sends them over
 * the lobby link. Purchase, exchange and gift go straight out with the session filled in, while
 * the use of a prop is first sorted by kind and may end without a message.
 */
#include "lobby/shop/shop_requests.h"

#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/shop/bag_view.h"
#include "protocol/senders.h"
#include "utility/text/fields.h"

namespace lobby {

CShopRequests::CShopRequests(CSession& session, CGameStore& store, LobbyViews& views,
                             IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

bool CShopRequests::RequestBuyItem(int32_t goodsId, int16_t count, int32_t v2, int32_t v3) {
  MsgBuyItem m;
  m.goodsId = goodsId;
  m.count = count;
  FillSession(m, session_);
  m.value2 = v2;
  m.value3 = v3;
  return Send(LobbyLink(), SendMsgBuyItem, m);
}

bool CShopRequests::RequestTicketToGold(int32_t count) {
  MsgLsTicketToGold m;
  FillSession(m, session_);
  m.count = count;
  return Send(LobbyLink(), SendMsgLsTicketToGold, m);
}

bool CShopRequests::RequestLobbyUseProp(int32_t propId, int32_t count, int32_t v1, int32_t v2,
                                        int32_t v3) {
  if (propId == 1 || IsLobbyUsableProp(propId)) {
    // With no bag view the held count is 0, so a request for even one piece leads to the buy
    // prompt instead of a message.
    const int32_t held = views_.bag ? views_.bag->PropCount(propId) : 0;
    if (held < count) {
      ShowBuyPrompt(0, propId);
      return false;
    }
    return Send(LobbyLink(), SendMsgPlayerItemAct, MakeItemAct(propId, {count, v1, v2, v3}),
                "RequestLobbyUseProp send MSGPLAYERITEMACT");
  }
  // From here on no item message is sent, so the result is false even when a web page opens. The
  // notice is for props that match none of the kinds above.
  if (IsPhoneCharge(propId)) {
    OpenWebPage(ConfigLink("phonecharges"), Utility::UrlEncode(WebToken()));
    return false;
  }
  if (IsCreateProp(propId)) {
    OpenWebPage(ConfigLink("createprop"), WebToken());
    return false;
  }
  if (views_.main)
    views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "该道具在大厅不能使用，\n给您带来不便还请谅解!"});
  return false;
}

bool CShopRequests::RequestGiveProp(int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
  MsgLsGiveProp m;
  m.value = 1;
  FillSession(m, session_);
  m.values[0] = v0;
  m.values[1] = v1;
  m.values[2] = v2;
  m.values[3] = v3;
  return Send(LobbyLink(), SendMsgLsGiveProp, m);
}

}  // namespace lobby
