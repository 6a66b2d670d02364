// A frame hook: something that owns a strip of a window's edge (scroll bars) and sees the
// window's mouse, timer and paint events before the window does. The window's own handlers
// are untouched; a hook that takes an event keeps it from them.
//
// The window's thread only.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace platform {

class DeviceContext;
class Window;

class FrameHook {
 public:
  virtual ~FrameHook() = default;
  // Mouse events in the window's client coordinates. True: the hook took the event.
  virtual bool OnFrameMouseMove(Window& window, const MouseEvent& e) { return false; }
  virtual bool OnFrameButtonDown(Window& window, MouseButton button, bool doubleClick,
                                 const MouseEvent& e) {
    return false;
  }
  virtual bool OnFrameButtonUp(Window& window, MouseButton button, const MouseEvent& e) {
    return false;
  }
  // The mouse went to another window.
  virtual void OnFrameMouseLeave(Window& window) {}
  // True: the timer was the hook's own.
  virtual bool OnFrameTimer(Window& window, uint32_t id) { return false; }
  // After the window's OnPaint, with the same context and clip.
  virtual void OnFramePaint(Window& window, DeviceContext& dc) {}
  // The window is being destroyed, after its OnDestroy. The hook may delete itself.
  virtual void OnFrameDestroy(Window& window) {}
};

}  // namespace platform
