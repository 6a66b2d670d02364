// The messages of the lobby's panels: chat and notices, item events, activities, the prize
// wheel, the service answers, and the match sign-up. Their windows come with their own
// issues; until then each record is read and dropped, so that a body that cannot be read
// still costs its log line.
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
