// Xlib last: its macros must not meet the layer's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/x11/held_keys.h"

namespace platform::x11 {

bool HeldKeys::Attach(::Display* dpy) {
  dpy_ = dpy;
  down_.reset();
  Bool detectable = False;
  return XkbSetDetectableAutoRepeat(dpy, True, &detectable) && detectable;
}

bool HeldKeys::Press(unsigned int keycode) {
  if (keycode >= down_.size())
    return false;
  const bool repeat = down_.test(keycode);
  down_.set(keycode);
  return repeat;
}

void HeldKeys::Release(unsigned int keycode) {
  if (keycode < down_.size())
    down_.reset(keycode);
}

void HeldKeys::Refresh() {
  if (!dpy_ || down_.none())
    return;
  // Only what is let go is forgotten: a key pressed now, whose press is still queued, must
  // not turn into a repeat.
  char keys[32] = {};
  XQueryKeymap(dpy_, keys);
  for (unsigned int code = 0; code < down_.size(); ++code)
    if (down_.test(code) && !(keys[code / 8] & (1 << (code % 8))))
      down_.reset(code);
}

}  // namespace platform::x11
