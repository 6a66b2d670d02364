/*
 * Constructs the object that joins the features' requests and registers the two server messages it
 * answers itself. Sending is left to the inherited feature classes.
 */
#include "lobby/sums/requests.h"

#include "net/message_router.h"
#include "protocol/msg_ids.h"

namespace lobby {

// CRequestBase is a virtual base, so it is constructed here once and shared by all the feature
// classes.
CLobbyRequests::CLobbyRequests(CSession& session, CGameStore& store, LobbyViews& views,
                               IRequestLinks& links)
    : CRequestBase(session, store, views, links),
      CAccountRequests(session, store, views, links),
      CBankRequests(session, store, views, links),
      CShopRequests(session, store, views, links),
      CMailRequests(session, store, views, links),
      CTaskRequests(session, store, views, links),
      CMatchRequests(session, store, views, links),
      CWheelRequests(session, store, views, links),
      CGmRequests(session, store, views, links),
      CRoomRequests(session, store, views, links),
      CChatRequests(session, store, views, links) {}

void RegisterRequestMessages(CMessageRouter& router, CLobbyRequests& requests) {
  CLobbyRequests* r = &requests;
  // The network-type question is registered without a record type, so its handler receives only
  // the connection's number and ignores it.
  router.OnBare(MSGREQNETTYPE, [r](int) { r->OnMSGREQNETTYPE(); });
  router.On<MsgValue>(MSGSYSSYNC, [r](const MsgValue& m, int) { r->OnMSGSYSSYNC(m.value); });
}

}  // namespace lobby
