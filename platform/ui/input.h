// The input entry points, and the window that input at a point reaches; the state they
// change and read (the screen, the cursor, focus, activation, capture) is in screen.h.
// Tests drive the windows through platform::Input exactly as the display backend will
// forward the player's mouse and keyboard; both call them on the user-interface thread.
//
// Routing: mouse input goes to the capture window when there is one, else to the top-most
// visible top-level window under the point (its shape region respected, and a per-pixel-
// alpha window's fully transparent pixels let the point through; a disabled window
// swallows the input), then down to the deepest visible, enabled child under the point.
// The window the mouse leaves gets OnMouseLeave when it asked for it (TrackMouseLeave).
// A left press on a kCaption point, or after StartDragMove, drags the top-level window.
// Keys and typed text go to the focus window (the active window when nothing has focus);
// Tab, Enter and Escape that it does not take move the focus to the next tab stop or call
// the top-level window's OnOk / OnCancel.
#pragma once

#include <string>

#include "platform/geometry.h"
#include "platform/ui/screen.h"
#include "platform/ui/types.h"

namespace platform {

class Window;

// The window that mouse input at the point would reach, ignoring capture (null when none).
// User-interface thread.
Window* WindowFromPoint(Point screen);

namespace Input {

void MouseMove(Point screen);
void ButtonDown(MouseButton button, Point screen);
void ButtonUp(MouseButton button, Point screen);
// The second press of a double click (the first press and release come before it, the
// release after it); a window created without double clicks gets a plain press.
void DoubleClick(MouseButton button, Point screen);
// Down and up at one point.
void Click(Point screen, MouseButton button = MouseButton::kLeft);
// delta: 120 per notch, positive away from the user.
void Wheel(Point screen, int delta);
// A key's press; `repeat` for its auto-repeat while it is held (the key was down already:
// KeyEvent::repeat). A repeat reaches the windows only when the key was pressed after the
// active window took the keyboard: a key held from before a box came up is no answer to it.
void KeyDown(uint32_t key, bool repeat = false);
void KeyUp(uint32_t key);
// Typed text in GBK (the display backend converts what the keyboard gives it); `repeat` for
// the text of a held key's auto-repeat, dropped like the key's.
void Char(const std::string& gbkText, bool repeat = false);
// The modifier keys held (KeyModifiers).
void SetModifiers(uint32_t modifiers);
// Forgets buttons, modifiers, capture, a drag and the focus and active windows, and puts
// the cursor at (0, 0) (test set-up).
void Reset();

}  // namespace Input

}  // namespace platform
