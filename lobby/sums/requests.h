// Every request the lobby sends, in one object: the main window holds one CLobbyRequests
// next to its session and store. The requests themselves live with their features:
// lobby/account/account_requests.h (logins, profile, passwords, bank, shop, administrators),
// lobby/panels/panel_requests.h (wheel, allowance, mail, bag, gift bag, tasks, matches),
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
#include "lobby/panels/panel_requests.h"
#include "lobby/room/room_requests.h"
#include "lobby/shop/shop_requests.h"
#include "lobby/tasks/task_requests.h"
#include "lobby/wheel/wheel_requests.h"

class CMessageRouter;

namespace lobby {

class CLobbyRequests final : public CAccountRequests,
                             public CPanelRequests,
                             public CGmRequests,
                             public CBankRequests,
                             public CShopRequests,
                             public CWheelRequests,
                             public CTaskRequests,
                             public CMailRequests,
                             public CMatchRequests,
                             public CRoomRequests,
                             public chat::CChatRequests {
 public:
  CLobbyRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);
};

// The time sync and the network-type question, routed to `requests`.
void RegisterRequestMessages(CMessageRouter& router, CLobbyRequests& requests);

}  // namespace lobby
