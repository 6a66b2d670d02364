/*
 * Turns each administrator action into one protocol message for the lobby link. The methods fill
 * the message from their arguments and the session's area id, convert day and hour counts into
 * points in time, and pass it to the base class's Send or, for two player operations, to a shared
 * helper. They return only a bool, so an answer has to arrive by another route.
 */
#include "lobby/admin/gm_requests.h"

#include "protocol/senders.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

int32_t NowSeconds() {
  return static_cast<int32_t>(GetLocalTimeMs() / 1000);
}

// A game-master operation of kind 2 on one player; the user operation and the added right
// differ only in `subOperation`.
bool SendGmPlayerOperation(IMsgClient& client, int32_t areaId, int32_t subOperation,
                           int32_t targetId, int32_t value) {
  // Reason and end time are not set for these operations; RequestGmOperate is the way to send
  // them.
  MsgGmOperate m;
  m.kind = 2;
  m.subOperation = subOperation;
  m.areaId = areaId;
  m.targetId = targetId;
  m.value = value;
  return SendMsgGmOperate(client, m);
}

}  // namespace

// CRequestBase is a virtual base, so this initializer takes effect only when CGmRequests is the
// complete object; a class derived from it must construct CRequestBase itself.
CGmRequests::CGmRequests(CSession& session, CGameStore& store, LobbyViews& views,
                         IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

bool CGmRequests::RequestGmOperate(int32_t days, const GmOperation& op) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgGmOperate m;
  m.kind = op.kind;
  m.subOperation = op.subOperation;
  m.areaId = session_.areaId;
  m.targetId = op.targetId;
  if (!Put(m.reason, op.reason))
    return Refused("CLobbyDlg::RequestGmOperate");
  // The sum is formed in 64 bits because days * 86400 leaves the 32-bit range from 24856 days on.
  // For 3 days the end lies 259200 seconds from now.
  m.endTime = static_cast<int32_t>(static_cast<int64_t>(NowSeconds()) + int64_t(days) * 86400);
  return Send(client, SendMsgGmOperate, m);
}

bool CGmRequests::RequestGmUserOp(int32_t targetId, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  // The helper takes the link by reference, hence the null check before this call.
  return SendGmPlayerOperation(*client, session_.areaId, 3, targetId, value);
}

bool CGmRequests::RequestGmAddRight(int32_t targetId, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  return SendGmPlayerOperation(*client, session_.areaId, 2, targetId, value);
}

bool CGmRequests::RequestTreasureLog(int32_t hours, int32_t value) {
  MsgLsQueryTreasureLog m;
  const int32_t now = NowSeconds();
  m.areaId = session_.areaId;
  m.value = value;
  // Both ends use the one clock reading above, so 24 hours span exactly 86400 seconds.
  m.startTime = static_cast<int32_t>(int64_t(now) - int64_t(hours) * 3600);
  m.endTime = now;
  return Send(LobbyLink(), SendMsgLsQueryTreasureLog, m);
}

bool CGmRequests::RequestGmQueryPlayer(int32_t value, const std::string& text1,
                                       const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgGmQueryPlayerInfo m;
  m.areaId = session_.areaId;
  m.value = value;
  // Both texts must be accepted by Put before anything is sent.
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestGmQueryPlayer");
  return Send(client, SendMsgGmQueryPlayerInfo, m);
}

bool CGmRequests::RequestGmBalanceScore(int32_t targetId) {
  MsgGmQueryBalanceScore m;
  m.targetId = targetId;
  m.areaId = session_.areaId;
  return Send(LobbyLink(), SendMsgGmQueryBalanceScore, m);
}

bool CGmRequests::RequestGmSetBalanceScore(int32_t targetId, int32_t score, int32_t rounds,
                                           int32_t seconds) {
  MsgGmModifyBalanceScore m;
  m.areaId = session_.areaId;
  m.targetId = targetId;
  // Score, rounds and seconds share one type, so swapped arguments would still compile; keep the
  // order.
  m.score = score;
  m.rounds = rounds;
  m.seconds = seconds;
  return Send(LobbyLink(), SendMsgGmModifyBalanceScore, m);
}

}  // namespace lobby
