// The chat, notice, item-event and service messages on the core's router: each reaches its
// handler of lobby/chat/chat_handlers.h with the view given (the core's, see
// lobby/sums/core_chat_view.h). The match error comes through the matches' registration
// (lobby/matches/match_messages.h).
//
// User-interface thread only.
#pragma once

#include "lobby/chat/chat_view.h"

class CMessageRouter;

namespace lobby::chat {

void RegisterChatMessages(CMessageRouter& router, IChatView& view);

}  // namespace lobby::chat
