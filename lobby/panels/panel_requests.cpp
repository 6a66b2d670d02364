#include "lobby/panels/panel_requests.h"

#include "base/log_thread.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/shop/bag_view.h"
#include "protocol/senders.h"
#include "utility/text/fields.h"

namespace lobby {

using Base::CLogThread;

CPanelRequests::CPanelRequests(CSession& session, CGameStore& store, LobbyViews& views,
                               IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

// ---- lobby link ----

bool CPanelRequests::RequestGetLow() {
  MsgLsSingUp m;
  FillSession(m, session_);
  return Send(LobbyLink(), SendMsgLsSingUp, m, "RequestGetLow send MSGLSSINGUP");
}

bool CPanelRequests::RequestLobbyUseProp(int32_t propId, int32_t count, int32_t v1, int32_t v2,
                                         int32_t v3) {
  if (propId == 1 || IsLobbyUsableProp(propId)) {
    const int32_t held = views_.bag ? views_.bag->PropCount(propId) : 0;
    if (held < count) {
      ShowBuyPrompt(0, propId);
      return false;
    }
    return Send(LobbyLink(), SendMsgPlayerItemAct, MakeItemAct(propId, {count, v1, v2, v3}),
                "RequestLobbyUseProp send MSGPLAYERITEMACT");
  }
  if (IsPhoneCharge(propId)) {
    OpenWebPage(ConfigLink("phonecharges") + Utility::UrlEncode(WebToken()));
    return false;
  }
  if (IsCreateProp(propId)) {
    OpenWebPage(ConfigLink("createprop") + WebToken());
    return false;
  }
  if (views_.main)
    views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "该道具在大厅不能使用，\n给您带来不便还请谅解!"});
  return false;
}

bool CPanelRequests::RequestOpenGiftBag() {
  MsgLsOpenGiftBag m;
  FillSession(m, session_);
  return Send(LobbyLink(), SendMsgLsOpenGiftBag, m);
}

bool CPanelRequests::RequestGiveProp(int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
  MsgLsGiveProp m;
  m.value = 1;
  FillSession(m, session_);
  m.values[0] = v0;
  m.values[1] = v1;
  m.values[2] = v2;
  m.values[3] = v3;
  return Send(LobbyLink(), SendMsgLsGiveProp, m);
}

bool CPanelRequests::RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsModifyInfo m;
  FillSession(m, session_);
  if (!Put(m.passwordHash, session_.passwordHash) || !Put(m.nickname, nickname))
    return Refused("CLobbyDlg::RequestModifyInfo");
  m.flag = flag;
  m.value1 = value;
  m.value2 = value;
  return Send(client, SendMsgLsModifyInfo, m);
}
}  // namespace lobby
