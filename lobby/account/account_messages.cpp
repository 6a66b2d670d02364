#include "lobby/account/account_messages.h"

#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace lobby {

void RegisterAccountMessages(CMessageRouter& router) {
  router.Accept<MsgResBankTransfer>(MSGRESBANKTRANSFER);
  router.Accept<MsgLsReTicket>(MSGLSRETICKET);
  router.Accept<MsgLsReGetNickname>(MSGLSREGETNICKNAME);
}

}  // namespace lobby
