/*
 * Registers the panels' records with the router: five are only accepted, while a match error may
 * go on to the caller's callback.
 */
#include "lobby/panels/panel_messages.h"

#include <utility>

#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace lobby {

void RegisterPanelMessages(CMessageRouter& router, std::function<void(int32_t)> onMatchError) {
  router.Accept<MsgSsMatchStatus>(MSGSSMATCHSTATUS);
  router.Accept<MsgSsMatchList>(MSGSSMATCHLIST);
  router.Accept<MsgSsSignUpNumber>(MSGSSSIGNUPNUMBER);
  router.Accept<MsgSsResMatchIO>(MSGSSRESMATCHIO);
  router.Accept<MsgValue>(MSGSSJOINMS);
  router.On<MsgMatchError>(MSGMatchError,
                           [on = std::move(onMatchError)](const MsgMatchError& m, int) {
                             // Values {7, 113008} call on(7); another code does nothing. The `on`
                             // test matters because calling an empty std::function throws.
                             if (m.value[1] == kMatchErrorNoticeCode && on)
                               on(m.value[0]);
                           });
}

}  // namespace lobby
