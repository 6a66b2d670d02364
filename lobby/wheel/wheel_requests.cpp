/*
 * Sends the wheel's two requests over the lobby link; a spin is first checked against the tickets
 * in the bag.
 */
#include "lobby/wheel/wheel_requests.h"

#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/shop/bag_view.h"
#include "lobby/wheel/wheel_view.h"
#include "protocol/senders.h"

namespace lobby {

CWheelRequests::CWheelRequests(CSession& session, CGameStore& store, LobbyViews& views,
                               IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

bool CWheelRequests::RequestRouletteText() {
  MsgLsGetRouletteText m;
  FillSession(m, session_);
  return Send(LobbyLink(), SendMsgLsGetRouletteText, m);
}

bool CWheelRequests::RequestSpinWheel() {
  // Without a bag view the count is 0, so the player is offered the purchase and nothing is sent.
  // False therefore covers both a missing ticket and a missing link.
  const int32_t held = views_.bag ? views_.bag->PropCount(kLuckyTicket) : 0;
  if (held <= 0) {
    if (views_.main)
      views_.main->ShowNotice({17, 0, 1, kMsgBtnBuy | kMsgBtnCancel, kWheelTickets});
    return false;
  }
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  return SendMsgLsBigWheel(*client);
}

}  // namespace lobby
