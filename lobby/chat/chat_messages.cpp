/*
 * Connects message ids of the chat and service records to their handlers. RegisterChatMessages
 * runs once over the router; later the router calls the stored lambda with the record it has read
 * and a room id. The lambdas add nothing but the view, and they hand the room id on for chat lines
 * and item refreshes, while the others drop it.
 */
#include "lobby/chat/chat_messages.h"

#include "lobby/chat/chat_handlers.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"

namespace lobby::chat {

void RegisterChatMessages(CMessageRouter& router, IChatView& view) {
  // The lambdas capture this pointer by value and outlive the call, so the view must live as long
  // as the router can still deliver messages.
  IChatView* v = &view;
  router.On<MsgChat>(MSGCHAT, [v](const MsgChat& m, int room) { OnMSGCHAT(*v, m, room); });
  router.On<MsgOnline>(MSGONLINE, [v](const MsgOnline& m, int) { OnMSGONLINE(*v, m); });
  // Record type, id and handler are paired by hand. The compiler checks the type against the
  // lambda and the handler, but a wrong id beside a right type would still compile.
  router.On<MsgRefreshPlayerItem>(
      MSGREFRESHPLAYERITEM,
      [v](const MsgRefreshPlayerItem& m, int room) { OnMSGREFRESHPLAYERITEM(*v, m, room); });
  router.On<MsgSysLootItem>(MSGSYSLOOTITEM,
                            [v](const MsgSysLootItem& m, int) { OnMSGSYSLOOTITEM(*v, m); });
  router.On<MsgSsAward>(MSGSSAWARD, [v](const MsgSsAward& m, int) { OnMSGSSAWARD(*v, m); });
  router.On<MsgSszActivityRecord>(MSGSSZACTIVITYRECORD, [v](const MsgSszActivityRecord& m, int) {
    OnMSGSSZACTIVITYRECORD(*v, m);
  });
  router.On<MsgTickDownUser>(TickDownUserMsg,
                             [v](const MsgTickDownUser& m, int) { OnTickDownUserMsg(*v, m); });
  router.On<MsgSysMsgbox>(SysMsgboxMsg, [v](const MsgSysMsgbox& m, int) { OnSysMsgboxMsg(*v, m); });
  router.On<MsgWeiXinRegRes>(WeiXinRegRes,
                             [v](const MsgWeiXinRegRes& m, int) { OnWeiXinRegRes(*v, m); });
  router.On<MsgResBankTransfer>(
      MSGRESBANKTRANSFER, [v](const MsgResBankTransfer& m, int) { OnMSGRESBANKTRANSFER(*v, m); });
  router.On<MsgLsReGetNickname>(
      MSGLSREGETNICKNAME, [v](const MsgLsReGetNickname& m, int) { OnMSGLSREGETNICKNAME(*v, m); });
  router.On<RouletteText>(MSGLSROULETTETEXT,
                          [v](const RouletteText& m, int) { OnMSGLSROULETTETEXT(*v, m); });
  router.On<MsgLsRouletteTextList>(MSGLSROULETTETEXTLIST, [v](const MsgLsRouletteTextList& m, int) {
    OnMSGLSROULETTETEXTLIST(*v, m);
  });
  router.On<MsgLsReTicket>(MSGLSRETICKET,
                           [v](const MsgLsReTicket& m, int) { OnMSGLSRETICKET(*v, m); });
  router.On<MsgLsResQueryTreasureLog>(
      MSGLSRESQUERYTREASURELOG,
      [v](const MsgLsResQueryTreasureLog& m, int) { OnMSGLSRESQUERYTREASURELOG(*v, m); });
  router.On<MsgGmResPlayerInfo>(
      MSGGMRESPLAYERINFO, [v](const MsgGmResPlayerInfo& m, int) { OnMSGGMRESPLAYERINFO(*v, m); });
  router.On<MsgGmResPlayerBalanceScore>(
      MSGGMRESPLAYERBALANCESCORE,
      [v](const MsgGmResPlayerBalanceScore& m, int) { OnMSGGMRESPLAYERBALANCESCORE(*v, m); });
  router.On<MsgGmResModfiyBalanceScore>(
      MSGGMRESMODFIYBALANCESCORE,
      [v](const MsgGmResModfiyBalanceScore& m, int) { OnMSGGMRESMODFIYBALANCESCORE(*v, m); });
}

}  // namespace lobby::chat
