#include "lobby/account/account_messages.h"

#include "net/message_router.h"

namespace lobby {

// The gold-transfer, gift and ticket answers are registered with the chat and service
// handlers (lobby/chat/chat_messages.h).
void RegisterAccountMessages(CMessageRouter&) {}

}  // namespace lobby
