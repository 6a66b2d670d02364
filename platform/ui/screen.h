// The desktop the windows live on: the virtual screen, the cursor, the modifier keys, focus,
// activation, capture and the order of the top-level windows, as the windows, the input
// routing and the display backend read and set them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/ui/types.h"

namespace platform {

// ---- the virtual screen (any thread) ----
Size ScreenSize();
// The screen less the task bar: where windows are centred.
Rect WorkArea();
// Tests and the display backend set the screen; the default is 1920 x 1080 with a
// 40-pixel task bar at the bottom.
void SetScreen(Size size, const Rect& workArea);

// ---- queries (any thread) ----
// The cursor position in screen coordinates. Always true here (the callers keep their
// "cannot be read" branch).
bool GetCursorPos(Point& screen);
// The modifier keys held now (KeyModifiers).
uint32_t GetModifiers();
WindowHandle GetFocus();
WindowHandle GetActiveWindow();
WindowHandle GetCapture();
// Top-level windows, top first.
std::vector<WindowHandle> TopLevelWindows();

// ---- cursor ----
// Makes `cursor` the one shown; the display backend reads CurrentCursor.
void SetCursor(const Cursor& cursor);
Cursor CurrentCursor();

}  // namespace platform
