// The lobby's handling of MSGRESULT, the servers' answer to most requests: the request id
// of each answer is routed to its feature's answer, which turns the result code into the
// notice the player sees, and a success into the few changes of state it brings. The
// answers live with their features, one class each in the feature's folder:
// lobby/account/account_results.h, lobby/bank/bank_results.h, lobby/shop/shop_results.h,
// lobby/mail/mail_results.h, lobby/tasks/task_results.h, lobby/wheel/wheel_results.h,
// lobby/admin/gm_results.h and lobby/room/room_results.h. Request ids not routed here are
// ignored.
//
// The code-to-text tables are exposed so that they can be checked row by row.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "lobby/account/account_results.h"
#include "lobby/admin/gm_results.h"
#include "lobby/bank/bank_results.h"
#include "lobby/core/result_base.h"
#include "lobby/mail/mail_results.h"
#include "lobby/room/room_results.h"
#include "lobby/shop/shop_results.h"
#include "lobby/tasks/task_results.h"
#include "lobby/wheel/wheel_results.h"
#include "protocol/records_recv.h"

class CMessageRouter;

namespace lobby {

// The fixed tables of every answer (the "other" text comes separately).
struct ResultTables : AccountResultTables,
                      BankResultTables,
                      ShopResultTables,
                      MailResultTables,
                      TaskResultTables,
                      WheelResultTables,
                      RoomResultTables {};

class CResultHandler final : public CAccountResults,
                             public CBankResults,
                             public CShopResults,
                             public CMailResults,
                             public CTaskResults,
                             public CWheelResults,
                             public CGmResults,
                             public CRoomResults {
 public:
  CResultHandler(CSession& session, CGameStore& store, LobbyViews& views);

  // `roomId`: the game connection that carried the answer (0 from the other servers).
  void OnMSGRESULT(const MsgResult& msg, int32_t roomId);
};

// MSGRESULT, routed to `results`, and the relief-fund configuration, stored in `relief`.
void RegisterResultMessages(CMessageRouter& router, CResultHandler& results, ReliefConfig& relief);

}  // namespace lobby
