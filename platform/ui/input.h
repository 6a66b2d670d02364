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
// KeyEvent::repeat). A repeat reaches the windows only while the top-level window that was
// active at the key's press is the active one: a key held from before a box came up is no
// answer to it (nor to the same box shown anew), while a key held in a window goes on once
// the keyboard is back from a passing notice.
void KeyDown(uint32_t key, bool repeat = false);
// A key's release; `code` as in KeyStroke.
void KeyUp(uint32_t key, uint32_t code = 0);
// The key `code` (as in KeyStroke) was pressed or let go while another program had the
// keyboard: its repeats reach no window of ours until it is pressed anew.
void KeyPressedElsewhere(uint32_t code);
// What the display backend hands on for one press of a key, or for its auto-repeat.
struct KeyStroke {
  uint32_t key = 0;     // its Key value; 0 for a key without one, which only types
  std::string text;     // what it types, in GBK; empty when it types nothing
  bool repeat = false;  // its auto-repeat while it is held
  uint32_t code = 0;    // the key on the keyboard (the backend's code); 0: `key` tells it
};
// The key's KeyDown, then its text's Char: a repeat that reaches no window takes its text
// with it.
void Press(const KeyStroke& stroke);
// Typed text in GBK that no key's press typed (an input method's composition), or a test's.
void Char(const std::string& gbkText);
// Test hook: the auto-repeats handed in since the last Reset, and how many of them reached
// no window, so that a test can wait for the repeats that it means to be ignored.
struct RepeatCount {
  uint64_t received = 0;
  uint64_t dropped = 0;
};
RepeatCount Repeats();
// The modifier keys held (KeyModifiers).
void SetModifiers(uint32_t modifiers);
// Forgets buttons, modifiers, capture, a drag and the focus and active windows, and puts
// the cursor at (0, 0) (test set-up).
void Reset();

}  // namespace Input

}  // namespace platform
