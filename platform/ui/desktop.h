// Internal: the state the windows of a process share, as one desktop: the top-level z-order,
// the virtual screen, the mouse and keyboard state, focus, activation and capture.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/geometry.h"
#include "platform/ui/types.h"

namespace platform::detail {

struct Desktop {
  std::mutex mutex;                  // guards everything below; never held while a handler runs
  std::vector<WindowHandle> zOrder;  // top-level windows, top first
  Size screen{1920, 1080};
  Rect workArea{0, 0, 1920, 1040};
  Point cursor;
  uint32_t buttons = 0;                  // MouseKeys of the buttons held
  uint32_t modifiers = 0;                // KeyModifiers held
  WindowHandle mouseWindow = kNoWindow;  // the window the mouse is in (for leave notices)
  WindowHandle capture = kNoWindow;
  WindowHandle focus = kNoWindow;
  WindowHandle active = kNoWindow;
  // Top-level windows in the order they were last active, the latest last: where the
  // activation goes back to when the active window leaves the screen.
  std::vector<WindowHandle> activated;
  Cursor cursorShape;
  // The keys held, to tell a key's auto-repeat that is a press for the active window from
  // one held since before that window took the keyboard. Each press and each change of the
  // active window takes the next number.
  struct Keys {
    uint64_t serial = 0;
    uint64_t keyboardSince = 0;         // the number of the last change of the active window
    uint64_t lastPress = 0;             // the latest press of any key (typed text's repeat)
    std::map<uint32_t, uint64_t> down;  // key -> the number of its press
  } keys;
  struct Drag {
    WindowHandle window = kNoWindow;
    Point start;
    Point startTopLeft;
  } drag;
};

// Makes `h` the active window (the desktop's lock is held): a change hands the keyboard to
// another window, and the keys held until then no longer count as its presses.
inline void SetActive(Desktop& d, WindowHandle h) {
  if (d.active == h)
    return;
  d.active = h;
  d.keys.keyboardSince = ++d.keys.serial;
}

// The one desktop (screen.cpp has it).
Desktop& GetDesktop();

// Input helpers used by window.cpp (input.cpp has them).
// Re-evaluates which window the mouse is in (after capture, visibility or z-order changes)
// and sends the leave notice that follows.
void RefreshMouseWindow();
// The window the mouse is in moved to `handle`: the previous one gets its leave notice.
void SetMouseWindow(WindowHandle handle);

}  // namespace platform::detail
