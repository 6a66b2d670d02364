/*
 * Binds the sign-up server's answers to the match code: five messages go to CMatchAnswers, and the
 * match error goes to the caller's callback after a filter on its code. Nothing is handled here;
 * the lambdas run when the router dispatches a message.
 */
#include "lobby/matches/match_messages.h"

#include <utility>

#include "lobby/matches/match_answers.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace lobby {

void RegisterMatchMessages(CMessageRouter& router, CMatchAnswers& matches,
                           std::function<void(int32_t)> onMatchError) {
  // The handlers keep this bare pointer, so `matches` must outlive their registration in the
  // router.
  CMatchAnswers* m = &matches;
  router.On<MsgSsMatchStatus>(MSGSSMATCHSTATUS,
                              [m](const MsgSsMatchStatus& r, int) { m->OnMSGSSMATCHSTATUS(r); });
  router.On<MsgSsMatchList>(MSGSSMATCHLIST,
                            [m](const MsgSsMatchList& r, int) { m->OnMSGSSMATCHLIST(r); });
  router.On<MsgSsSignUpNumber>(MSGSSSIGNUPNUMBER,
                               [m](const MsgSsSignUpNumber& r, int) { m->OnMSGSSSIGNUPNUMBER(r); });
  router.On<MsgSsResMatchIO>(MSGSSRESMATCHIO,
                             [m](const MsgSsResMatchIO& r, int) { m->OnMSGSSRESMATCHIO(r); });
  router.On<MsgValue>(MSGSSJOINMS, [m](const MsgValue& r, int) { m->OnMSGSSJOINMS(r.value); });
  router.On<MsgMatchError>(MSGMatchError,
                           [on = std::move(onMatchError)](const MsgMatchError& m, int) {
                             // value[1] is the code and value[0] what the callback gets: {7,
                             // 113008} calls on(7), another code is dropped. Testing `on` matters
                             // because calling an empty std::function throws.
                             if (m.value[1] == kMatchErrorNoticeCode && on)
                               on(m.value[0]);
                           });
}

}  // namespace lobby
