/*
 * Fills a MsgTaskAct with the action, the session's fields and the task id, then sends it on the
 * lobby link and returns Send's result.
 */
#include "lobby/tasks/task_requests.h"

#include "protocol/senders.h"

namespace lobby {

CTaskRequests::CTaskRequests(CSession& session, CGameStore& store, LobbyViews& views,
                             IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

bool CTaskRequests::RequestTaskAct(int32_t taskId, int32_t action) {
  MsgTaskAct m;
  m.action = action;
  FillSession(m, session_);
  m.taskId = taskId;
  return Send(LobbyLink(), SendMsgTaskAct, m);
}

}  // namespace lobby
