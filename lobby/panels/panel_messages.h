// The messages of the lobby's panels: the match sign-up and the match error. Their windows
// come with their own issues; until then each record is read and dropped, so that a body
// that cannot be read still costs its log line. (Chat, notices, item events and service
// answers are registered by lobby/chat/chat_messages.h.)
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

class CMessageRouter;

namespace lobby {

// The only match-error code that has a handler.
inline constexpr int32_t kMatchErrorNoticeCode = 113008;

// `onMatchError` gets the first value of a match error of code kMatchErrorNoticeCode (may be
// empty).
void RegisterPanelMessages(CMessageRouter& router,
                           std::function<void(int32_t value)> onMatchError = {});

}  // namespace lobby
