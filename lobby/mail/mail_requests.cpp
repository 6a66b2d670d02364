/*
 * Fills a mark message with the session's fields, a mail id and a value, sends it on the lobby
 * link and returns what the send reports.
 */
#include "lobby/mail/mail_requests.h"

#include "protocol/senders.h"

namespace lobby {

CMailRequests::CMailRequests(CSession& session, CGameStore& store, LobbyViews& views,
                             IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

bool CMailRequests::RequestMarkMail(int32_t mailId, int16_t value) {
  MsgMarkMail m;
  m.value = value;
  FillSession(m, session_);
  m.mailId = mailId;
  return Send(LobbyLink(), SendMsgMarkMail, m, "RequestMarkMail send MSGMARKMAIL");
}

}  // namespace lobby
