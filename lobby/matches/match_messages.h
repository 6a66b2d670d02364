// The sign-up server's messages: its answers (to `matches`) and the match error. (Chat,
// notices, item events and service answers are registered by lobby/chat/chat_messages.h.)
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

class CMessageRouter;

namespace lobby {

class CMatchAnswers;

// The only match-error code that has a handler.
inline constexpr int32_t kMatchErrorNoticeCode = 113008;

// `onMatchError` gets the first value of a match error of code kMatchErrorNoticeCode (may be
// empty).
void RegisterMatchMessages(CMessageRouter& router, CMatchAnswers& matches,
                           std::function<void(int32_t value)> onMatchError = {});

}  // namespace lobby
