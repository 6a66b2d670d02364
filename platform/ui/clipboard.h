// The clipboard of the user-interface: one text or one picture shared by every window of
// the process; setting either empties the clipboard first, as the system clipboard does.
// The display backend may mirror it to the display's selection; headless it is simply a
// process-wide value. Text is GBK. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/surface.h"

namespace platform {

void SetClipboardText(std::string_view gbkText);
std::string GetClipboardText();
bool ClipboardHasText();
void ClearClipboard();

// A copy of `picture` becomes the clipboard's content.
void SetClipboardPicture(const Surface& picture);
// The clipboard's picture; false (and `picture` untouched) when it holds none.
bool GetClipboardPicture(Surface* picture);
bool ClipboardHasPicture();

}  // namespace platform
