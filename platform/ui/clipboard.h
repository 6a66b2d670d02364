// The clipboard of the user-interface: one text or one picture shared by every window of
// the process; setting either empties the clipboard first, as the system clipboard does.
// The display backend offers it to the other programs of the display (the X CLIPBOARD
// selection: the text as UTF-8, a picture as PNG) for as long as the program runs, and a
// paste reads another program's copy from there; headless it is simply a process-wide
// value. Text is GBK. Any thread, but pastes on the user-interface thread.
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

// The text a paste inserts: while another program of the display holds the clipboard, its
// copy (asked for with a bounded wait: nothing when it gives no text in time), else the
// process's own text. False when there is nothing to paste. User-interface thread.
bool ReadClipboardText(std::string* gbk);

// How the display backend lets pastes read another program's copy. Called by
// ReadClipboardText outside the clipboard's lock: false when the process's own clipboard is
// what the display holds, true when another program's is (with `gbk` set to its text, empty
// when it gave none). An empty function: none (headless).
using ClipboardReader = std::function<bool(std::string* gbk)>;
void SetClipboardReader(ClipboardReader reader);

// Counts the clipboard's changes (every set and clear), so that the display backend sees
// when its offer to the other programs is out of date.
uint64_t ClipboardSerial();
// Called after every change, on the thread that made it and outside the clipboard's lock;
// the display backend wakes its own thread with it. An empty function: none.
void SetClipboardObserver(std::function<void()> observer);

}  // namespace platform
