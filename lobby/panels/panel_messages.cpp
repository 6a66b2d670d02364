#include "lobby/panels/panel_messages.h"

#include <utility>

#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace lobby {

void RegisterPanelMessages(CMessageRouter& router, std::function<void(int32_t)> onMatchError) {
  router.Accept<MsgSysLootItem>(MSGSYSLOOTITEM);
  router.Accept<MsgOnline>(MSGONLINE);
  router.Accept<MsgChat>(MSGCHAT);
  router.Accept<MsgRefreshPlayerItem>(MSGREFRESHPLAYERITEM);
  router.Accept<MsgSszActivityRecord>(MSGSSZACTIVITYRECORD);
  router.Accept<MsgTickDownUser>(TickDownUserMsg);
  router.Accept<MsgSysMsgbox>(SysMsgboxMsg);
  router.Accept<MsgWeiXinRegRes>(WeiXinRegRes);
  router.Accept<RouletteText>(MSGLSROULETTETEXT);
  router.Accept<MsgLsRouletteTextList>(MSGLSROULETTETEXTLIST);
  router.Accept<MsgLsResQueryTreasureLog>(MSGLSRESQUERYTREASURELOG);
  router.Accept<MsgGmResPlayerInfo>(MSGGMRESPLAYERINFO);
  router.Accept<MsgGmResPlayerBalanceScore>(MSGGMRESPLAYERBALANCESCORE);
  router.Accept<MsgGmResModfiyBalanceScore>(MSGGMRESMODFIYBALANCESCORE);
  router.Accept<MsgSsMatchStatus>(MSGSSMATCHSTATUS);
  router.Accept<MsgSsMatchList>(MSGSSMATCHLIST);
  router.Accept<MsgSsSignUpNumber>(MSGSSSIGNUPNUMBER);
  router.Accept<MsgSsResMatchIO>(MSGSSRESMATCHIO);
  router.Accept<MsgValue>(MSGSSJOINMS);
  router.Accept<MsgSsAward>(MSGSSAWARD);
  router.On<MsgMatchError>(MSGMatchError,
                           [on = std::move(onMatchError)](const MsgMatchError& m, int) {
                             if (m.value[1] == kMatchErrorNoticeCode && on)
                               on(m.value[0]);
                           });
}

}  // namespace lobby
