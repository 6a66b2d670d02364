// Waiting for the keyboard focus of the test's X server to reach a window of ours, so that
// keys typed through the server (xdotool) reach it. Include it after the layer's headers
// (Xlib's macros).
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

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

}  // namespace x11_test
