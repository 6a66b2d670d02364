// Input that another client of a test's X server sends to our windows, for the display
// tests. Include it after the layer's headers (Xlib's macros).
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace x11_test {

// Moves the pointer to (x, y) on the root window; returns the top-level window now under
// it (0 when there is none).
inline ::Window WarpPointer(::Display* other, int x, int y) {
  ::Window root = DefaultRootWindow(other), rootRet = 0, child = 0;
  XWarpPointer(other, None, root, 0, 0, 0, 0, x, y);
  XSync(other, False);
  int rx, ry, wx, wy;
  unsigned int mask;
  XQueryPointer(other, root, &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
  return child;
}

// Sends `window` a press of the key `sym`.
inline void SendKeyPress(::Display* other, ::Window window, KeySym sym) {
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = other;
  key.xkey.window = window;
  key.xkey.root = DefaultRootWindow(other);
  key.xkey.keycode = XKeysymToKeycode(other, sym);
  key.xkey.same_screen = True;
  XSendEvent(other, window, True, KeyPressMask, &key);
  XSync(other, False);
}

}  // namespace x11_test
