// The clipboard of the user-interface: one text or one picture shared by every window of
// the process; setting either empties the clipboard first, as the system clipboard does.
// The display backend offers its text to the other programs of the display (the X
// CLIPBOARD selection) for as long as the program runs; headless it is simply a
// process-wide value. Text is GBK. Any thread.
#pragma once

#include <cstdint>
#include <functional>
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

// Counts the clipboard's changes (every set and clear), so that the display backend sees
// when its offer to the other programs is out of date.
uint64_t ClipboardSerial();
// Called after every change, on the thread that made it and outside the clipboard's lock;
// the display backend wakes its own thread with it. An empty function: none.
void SetClipboardObserver(std::function<void()> observer);

}  // namespace platform
