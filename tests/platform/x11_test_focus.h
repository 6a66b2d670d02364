// Serving the program's display in tests against a real X server: until a condition holds,
// or until the keyboard focus reaches a window of ours, so that keys typed through the
// server (xdotool) reach it. Include it after the layer's headers (Xlib's macros).
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_test {

// Runs `serve` (the program's display and queue) until the server has given the keyboard
// focus to a window of the class `className` (a minute at most).
inline bool UntilFocused(const std::string& display, const std::string& className,
                         const std::function<void()>& serve) {
  ::Display* other = XOpenDisplay(display.c_str());
  if (!other)
    return false;
  bool focused = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!focused && std::chrono::steady_clock::now() < deadline) {
    serve();
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(other, &focus, &revert);
    XClassHint hint{};
    if (focus > PointerRoot && XGetClassHint(other, focus, &hint)) {
      focused = hint.res_name && std::string(hint.res_name) == className;
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    if (!focused)
      usleep(10 * 1000);
  }
  XCloseDisplay(other);
  return focused;
}

// Runs `serve` (the program's display and queue) until `done` holds (a minute at most).
inline bool ServeUntil(const std::function<void()>& serve, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    serve();
    if (done())
      return true;
    usleep(5 * 1000);
  }
  return false;
}

// One round of serving the program: the display's events, then the queue's messages.
inline void ServeOnce(platform::x11::Display& display) {
  display.SyncNow();
  platform::MessageQueue::Current().PumpPending();
}

// Serves `display` and the queue until `done` holds (a minute at most).
inline bool ServeUntil(platform::x11::Display& display, const std::function<bool()>& done) {
  return ServeUntil([&display] { ServeOnce(display); }, done);
}

}  // namespace x11_test
