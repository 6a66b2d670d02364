/*
 * Routes each MSGRESULT by its request id to the answer method inherited from the feature that
 * sent the request. Before the routing, OnMSGRESULT drops answers that arrive on a game connection
 * although only the lobby link carries such requests. RegisterResultMessages connects the handler
 * to the router and also stores the relief settings, which arrive as a message of their own.
 */
#include "lobby/sums/handlers_result.h"

#include "base/log_thread.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"

namespace lobby {

namespace {

using Base::CLogThread;

// Request ids routed here.
enum : int32_t {
  kReqGm = 15,
  kReqMarkMail = 26,
  kReqPassword = 40,
  kReqResetSafe = 41,
  kReqBank = 42,
  kReqVerifyCode = 80,
  kReqUseProp = 100,
  kReqBuy = 110,
  kReqTask = 120,
  kReqAuth10040 = 10040,
  kReqLobbyLogin = 11001,
  kReqProfile = 11020,
  kReqLock = 11030,
  kReqAllowance = 11091,
  kReqDailyGift = 11093,
  kReqCardCode = 11120,
  kReqWheel = 11130,
  kReqGetVerifyCode = 11140,
  kReqSignUpLogin = 12001,
  kReqEnterRoom = 13010,
  kReqSitDown = 13080,
  kReqPlayerAct = 13110,
  kReqLeaveRoom = 13130,
};

// The requests below 10000 that go out on the lobby link only (the bank and the use of a
// prop go out on game links too).
bool AnswersLobbyRequest(int32_t request) {
  switch (request) {
    case kReqGm:
    case kReqMarkMail:
    case kReqPassword:
    case kReqResetSafe:
    case kReqVerifyCode:
    case kReqBuy:
    case kReqTask:
      return true;
    // The bank and prop ids end up here, and so do the ids from 10000 up: their answers are
    // accepted from any connection.
    default:
      return false;
  }
}

}  // namespace

// CResultBase is a virtual base shared by the feature classes, so this most derived class has to
// construct it. The arguments the feature classes pass to it themselves are ignored, and all of
// them work on one set of references.
CResultHandler::CResultHandler(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views),
      CAccountResults(session, store, views),
      CBankResults(session, store, views),
      CShopResults(session, store, views),
      CMailResults(session, store, views),
      CTaskResults(session, store, views),
      CWheelResults(session, store, views),
      CGmResults(session, store, views),
      CRoomResults(session, store, views) {}

void CResultHandler::OnMSGRESULT(const MsgResult& m, int32_t roomId) {
  // A purchase answer (110) from room 7 is logged and dropped, while a bank answer (42) from the
  // same room goes on to OnBank. With room id 0 nothing is dropped.
  if (roomId != 0 && AnswersLobbyRequest(m.request)) {
    // Only the lobby server answers these; a game server has no say in them.
    Log(CLogThread::kError,
        Format("MSGRESULT %d from room %d dropped: a lobby answer", m.request, roomId));
    return;
  }
  switch (m.request) {
    case kReqPassword:
      return OnPassword(m);
    case kReqBank:
      return OnBank(m);
    case kReqMarkMail:
      return OnMail(m);
    case kReqResetSafe:
      return OnSafePasswordReset(m);
    case kReqVerifyCode:
      return OnVerifyCode(m);
    case kReqGetVerifyCode:
      return OnGetVerifyCode(m);
    case kReqGm:
      return OnGm(m);
    case kReqBuy:
      return OnBuy(m);
    case kReqUseProp:
      return OnUseProp(m);
    case kReqTask:
      return OnTask(m);
    case kReqLobbyLogin:
      return OnLobbyLogin(m);
    case kReqSignUpLogin:
      return OnSignUpLogin(m);
    case kReqAuth10040:
      return;  // no visible effect
    case kReqProfile:
      return OnProfile(m);
    case kReqLock:
      return OnLock(m);
    case kReqAllowance:
      return OnAllowance(m);
    case kReqDailyGift:
      return OnDailyGift(m);
    case kReqCardCode:
      return OnCardCode(m);
    case kReqWheel:
      return OnWheel(m);
    case kReqEnterRoom:
      // The room answers for entering, sitting down and leaving also need to know which connection
      // they belong to, so the room id goes along.
      return OnEnterRoom(m, roomId);
    case kReqSitDown:
      return OnSitDown(m, roomId);
    case kReqLeaveRoom:
      return OnLeaveRoom(m, roomId);
    case kReqPlayerAct:
      return OnPlayerAct(m);
    default:
      return;
  }
}

// Both lambdas refer to the caller's objects, so `results` and `relief` must outlive the router's
// use of them.
void RegisterResultMessages(CMessageRouter& router, CResultHandler& results, ReliefConfig& relief) {
  CResultHandler* r = &results;
  router.On<MsgResult>(MSGRESULT, [r](const MsgResult& m, int room) { r->OnMSGRESULT(m, room); });
  // Stored in this order: the gold limit, then the claims left.
  router.On<MsgLsSingUpCfg>(MSGLSSINGUPCFG, [&relief](const MsgLsSingUpCfg& m, int) {
    relief.goldLimit = m.threshold;
    relief.claimsLeft = m.count;
  });
}

}  // namespace lobby
