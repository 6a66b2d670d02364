// Internal: the state the windows of a process share, as one desktop: the top-level z-order,
// the virtual screen, the mouse and keyboard state, focus, activation and capture.
#pragma once

#include <mutex>
#include <vector>

#include "platform/ui/types.h"
#include "platform/ui/window.h"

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
  struct Drag {
    WindowHandle window = kNoWindow;
    Point start;
    Point startTopLeft;
  } drag;
};

Desktop& GetDesktop();

// Calls into a window's protected handlers for the layer's own code.
struct WindowFriend {
  static void MouseMove(Window& w, const MouseEvent& e);
  static void ButtonDown(Window& w, MouseButton b, bool dbl, const MouseEvent& e);
  static void ButtonUp(Window& w, MouseButton b, const MouseEvent& e);
  static bool Wheel(Window& w, const MouseEvent& e, int delta) { return w.OnMouseWheel(e, delta); }
  static void Hover(Window& w, const MouseEvent& e) { w.OnMouseHover(e); }
  static void Leave(Window& w);
  static bool SetCursor(Window& w, Point client) { return w.OnSetCursor(client); }
  static HitTest Hit(Window& w, Point client) { return w.OnHitTest(client); }
  static bool KeyDown(Window& w, const KeyEvent& e) { return w.OnKeyDown(e); }
  static bool KeyUp(Window& w, const KeyEvent& e) { return w.OnKeyUp(e); }
  static bool Char(Window& w, const std::string& text) { return w.OnChar(text); }
  static void Ok(Window& w) { w.OnOk(); }
  static void Cancel(Window& w) { w.OnCancel(); }
  static LResult CopyData(Window& w, WindowHandle sender, uint64_t tag, std::span<uint8_t> data) {
    return w.OnCopyData(sender, tag, data);
  }
  static void RestartHover(Window& w, Point screen);
  static LResult Dispatch(Window& w, uint32_t id, WParam wparam, LParam lparam);
  static void Timer(Window& w, uint32_t id);
  static void SetModal(Window& w, bool running, bool ended, int code) {
    w.modalRunning_ = running;
    w.modalEnded_ = ended;
    w.modalCode_ = code;
  }
  // Between the start and the end of DestroyWindow.
  static bool Destroying(const Window& w) { return w.destroying_; }
  static bool ModalEnded(Window& w, int* code) {
    if (w.modalEnded_)
      *code = w.modalCode_;
    return w.modalEnded_;
  }
};

// Input helpers used by window.cpp.
// Re-evaluates which window the mouse is in (after capture, visibility or z-order changes)
// and sends the leave notice that follows.
void RefreshMouseWindow();
// The window the mouse is in moved to `handle`: the previous one gets its leave notice.
void SetMouseWindow(WindowHandle handle);

}  // namespace platform::detail
