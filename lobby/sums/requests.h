// Every request the lobby sends, in one object: the main window holds one CLobbyRequests
// next to its session and store. The requests themselves live with their features, one
// class each in the feature's folder: lobby/account/account_requests.h (logins, passwords,
// the machine lock, the profile), lobby/bank/bank_requests.h (the bank, the safe password's
// reset, card codes, the allowance, the gift bag), lobby/shop/shop_requests.h (purchases, the
// ticket exchange, the bag's props), lobby/mail/mail_requests.h, lobby/tasks/task_requests.h,
// lobby/matches/match_requests.h, lobby/wheel/wheel_requests.h, lobby/admin/gm_requests.h,
// lobby/room/room_requests.h (rooms, tables, seats, games) and lobby/chat/chat_requests.h;
// what they share is lobby/core/request_base.h.
//
// User-interface thread only.
#pragma once

#include "lobby/account/account_requests.h"
#include "lobby/admin/gm_requests.h"
#include "lobby/bank/bank_requests.h"
#include "lobby/chat/chat_requests.h"
#include "lobby/core/request_base.h"
#include "lobby/mail/mail_requests.h"
#include "lobby/matches/match_requests.h"
#include "lobby/room/room_requests.h"
#include "lobby/shop/shop_requests.h"
#include "lobby/tasks/task_requests.h"
#include "lobby/wheel/wheel_requests.h"

class CMessageRouter;

namespace lobby {

class CLobbyRequests final : public CAccountRequests,
                             public CBankRequests,
                             public CShopRequests,
                             public CMailRequests,
                             public CTaskRequests,
                             public CMatchRequests,
                             public CWheelRequests,
                             public CGmRequests,
                             public CRoomRequests,
                             public chat::CChatRequests {
 public:
  CLobbyRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);
};

// The time sync and the network-type question, routed to `requests`.
void RegisterRequestMessages(CMessageRouter& router, CLobbyRequests& requests);

}  // namespace lobby
