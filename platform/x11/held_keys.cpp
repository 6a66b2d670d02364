// Xlib last: its macros must not meet the layer's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/x11/held_keys.h"

namespace platform::x11 {

namespace {

// The core protocol's keycodes start at 8; below are the input method's commits.
constexpr unsigned int kFirstKeycode = 8;

}  // namespace

bool HeldKeys::Attach(::Display* dpy) {
  down_.reset();
  Bool detectable = False;
  return XkbSetDetectableAutoRepeat(dpy, True, &detectable) && detectable;
}

bool HeldKeys::Press(unsigned int keycode) {
  if (keycode < kFirstKeycode || keycode >= down_.size())
    return false;
  const bool repeat = down_.test(keycode);
  down_.set(keycode);
  return repeat;
}

void HeldKeys::Release(unsigned int keycode) {
  if (keycode < down_.size())
    down_.reset(keycode);
}

std::bitset<256> HeldKeys::Seed(const char (&keys)[32]) {
  std::bitset<256> now;
  for (unsigned int code = kFirstKeycode; code < now.size(); ++code)
    if (static_cast<unsigned char>(keys[code / 8]) & (1u << (code % 8)))
      now.set(code);
  const std::bitset<256> changed = now ^ down_;
  down_ = now;
  return changed;
}

}  // namespace platform::x11
