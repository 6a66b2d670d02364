// The clipboard of the user-interface: one text shared by every window of the process.
// The display backend may mirror it to the display's selection; headless it is simply a
// process-wide value. Text is GBK. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

void SetClipboardText(std::string_view gbkText);
std::string GetClipboardText();
bool ClipboardHasText();
void ClearClipboard();

}  // namespace platform
