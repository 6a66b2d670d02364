// How a control tells the player about a failure of its own (a skin picture that does not
// load): through the message function the program installs (the lobby shows its message
// box), else only in the log of the error stream. User-interface thread.
#pragma once

#include <functional>
#include <string>

namespace controls {

using NoticeFunction = std::function<void(const std::string& gbkText)>;
void SetNoticeFunction(NoticeFunction function);
void ShowNotice(const std::string& gbkText);

}  // namespace controls
