// A window manager small enough for the display tests: it owns the screen's WM_S0 selection,
// maps what asks to be mapped, iconifies a window that asks for it (WM_CHANGE_STATE) and,
// like a task bar, restores one when the test says so. Include it after the layer's headers
// (Xlib's macros).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace x11_test {

// WM_STATE values (ICCCM), without Xutil.h, whose Region would meet the layer's.
inline constexpr long kNormalState = 1, kIconicState = 3;

class MiniWindowManager {
 public:
  ~MiniWindowManager() {
    if (dpy_)
      XCloseDisplay(dpy_);
  }

  bool Start(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_)
      return false;
    root_ = DefaultRootWindow(dpy_);
    wmState_ = XInternAtom(dpy_, "WM_STATE", False);
    changeState_ = XInternAtom(dpy_, "WM_CHANGE_STATE", False);
    XSetSelectionOwner(dpy_, XInternAtom(dpy_, "WM_S0", False), root_, CurrentTime);
    XSelectInput(dpy_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(dpy_, False);
    return true;
  }

  // Handles what the clients asked for so far.
  void Pump() {
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == MapRequest) {
        SetState(e.xmaprequest.window, kNormalState);
        XMapWindow(dpy_, e.xmaprequest.window);
      } else if (e.type == ConfigureRequest) {
        XWindowChanges c{};
        c.x = e.xconfigurerequest.x;
        c.y = e.xconfigurerequest.y;
        c.width = e.xconfigurerequest.width;
        c.height = e.xconfigurerequest.height;
        c.sibling = e.xconfigurerequest.above;
        c.stack_mode = e.xconfigurerequest.detail;
        XConfigureWindow(dpy_, e.xconfigurerequest.window, unsigned(e.xconfigurerequest.value_mask),
                         &c);
      } else if (e.type == ClientMessage && e.xclient.message_type == changeState_ &&
                 e.xclient.data.l[0] == kIconicState) {
        Iconify(e.xclient.window);
      }
    }
    XSync(dpy_, False);
  }

  // What the player does with the window manager's own controls.
  void Iconify(::Window w) {
    SetState(w, kIconicState);
    XUnmapWindow(dpy_, w);
    XSync(dpy_, False);
    iconified_ = w;
  }
  void RestoreFromTaskBar(::Window w) {
    SetState(w, kNormalState);
    XMapWindow(dpy_, w);
    XSync(dpy_, False);
  }

  long StateOf(::Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = 0;
    if (XGetWindowProperty(dpy_, w, wmState_, 0, 2, False, wmState_, &type, &format, &count, &after,
                           &data) == Success &&
        data && count >= 1)
      state = reinterpret_cast<long*>(data)[0];
    if (data)
      XFree(data);
    return state;
  }
  // The last window iconified on a client's request, 0 before any.
  ::Window Iconified() const { return iconified_; }
  ::Display* Connection() const { return dpy_; }

 private:
  void SetState(::Window w, long state) {
    long data[2] = {state, None};
    XChangeProperty(dpy_, w, wmState_, wmState_, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data), 2);
  }

  ::Display* dpy_ = nullptr;
  ::Window root_ = 0;
  Atom wmState_ = 0, changeState_ = 0;
  ::Window iconified_ = 0;
};

}  // namespace x11_test
