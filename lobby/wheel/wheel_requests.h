// The wheel's requests on the lobby link: its winners' text and a spin, which takes a lucky
// ticket.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include "lobby/core/request_base.h"

namespace lobby {

// Asked when the wheel is spun without a lucky ticket (and answered so by the server).
inline constexpr char kWheelTickets[] = "很抱歉，您的幸运券不足\n现在是否去道具商城购买？";

class CWheelRequests : public virtual CRequestBase {
 public:
  CWheelRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  bool RequestRouletteText();
  bool RequestSpinWheel();
};

}  // namespace lobby
