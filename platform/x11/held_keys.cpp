// Xlib last: its macros must not meet the layer's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/x11/held_keys.h"

namespace platform::x11 {

namespace {

// The core protocol's keycodes start at 8; below are the input method's commits.
constexpr unsigned int kFirstKeycode = 8;

}  // namespace

bool HeldKeys::Attach(::Display* dpy, bool detectable) {
  dpy_ = dpy;
  down_.reset();
  Bool supported = False;
  // The call answers whether the server now tells repeats, whatever was asked.
  const bool granted =
      XkbSetDetectableAutoRepeat(dpy, detectable ? True : False, &supported) && supported;
  repeatsInPairs_ = !granted;
  return granted;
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

bool HeldKeys::RepeatFollows(const XKeyEvent& release) const {
  if (!repeatsInPairs_ || !dpy_ || release.type != KeyRelease)
    return false;
  // The server makes both halves at once but may send the press a moment after the release.
  // When nothing has come behind the release, one round trip brings the press if there is
  // one: the server sends what it has made before it answers.
  if (XEventsQueued(dpy_, QueuedAfterReading) == 0) {
    if (roundTrip_)
      roundTrip_();
    else
      XSync(dpy_, False);
    if (XEventsQueued(dpy_, QueuedAlready) == 0)
      return false;
  }
  XEvent next;
  XPeekEvent(dpy_, &next);
  return Paired(release, next);
}

bool HeldKeys::Paired(const XKeyEvent& release, const XEvent& next) {
  return release.type == KeyRelease && next.type == KeyPress &&
         next.xkey.keycode == release.keycode && next.xkey.time == release.time &&
         next.xkey.window == release.window;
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
