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
  // one held since before that window took the keyboard: for each key, the top-level window
  // that was active at its press. Its repeats count while that window is active, also after
  // another one had the keyboard for a while; a window that leaves the screen forgets its
  // keys, so that shown anew (a box used again) it is a new window for them.
  struct Keys {
    std::map<uint64_t, WindowHandle> down;  // HeldKey() -> the window active at its press
    uint64_t repeats = 0;                   // auto-repeats handed in (Input::Repeats)
    uint64_t dropped = 0;                   // of them, those that reached no window
  } keys;
  struct Drag {
    WindowHandle window = kNoWindow;
    Point start;
    Point startTopLeft;
  } drag;
};

// The window `h` left the screen (the desktop's lock is held): the keys pressed while it was
// active no longer repeat into it.
inline void ForgetKeysPressedIn(Desktop& d, WindowHandle h) {
  std::erase_if(d.keys.down, [h](const auto& held) { return held.second == h; });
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
