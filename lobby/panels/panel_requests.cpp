/*
 * Builds the profile change from the session and the caller's values and sends it, stopping early
 * without a link or when a text is refused.
 */
#include "lobby/panels/panel_requests.h"

#include "base/log_thread.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "protocol/senders.h"

namespace lobby {

using Base::CLogThread;

CPanelRequests::CPanelRequests(CSession& session, CGameStore& store, LobbyViews& views,
                               IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

// ---- lobby link ----

bool CPanelRequests::RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsModifyInfo m;
  FillSession(m, session_);
  // The nickname is tried only after the hash went in; if either fails, nothing is sent.
  if (!Put(m.passwordHash, session_.passwordHash) || !Put(m.nickname, nickname))
    return Refused("CLobbyDlg::RequestModifyInfo");
  m.flag = flag;
  // One value fills both fields whatever `flag` is.
  m.value1 = value;
  m.value2 = value;
  return Send(client, SendMsgLsModifyInfo, m);
}
}  // namespace lobby
