// A system tray small enough for the tests: it owns _NET_SYSTEM_TRAY_S0 with a window of its
// own at the bottom right of the screen, announces itself on the root window, and embeds
// every icon that asks to dock (reparented into its window, 24 x 24, side by side). Include it
// after the layer's headers (Xlib's macros).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace x11_test {

class MiniTray {
 public:
  static constexpr int kLeft = 1100, kTop = 990, kWidth = 180, kHeight = 30;

  ~MiniTray() {
    if (dpy_)
      XCloseDisplay(dpy_);
  }

  bool Start(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_)
      return false;
    ::Window root = DefaultRootWindow(dpy_);
    XSetWindowAttributes attrs{};
    attrs.background_pixel = 0x404040;
    attrs.override_redirect = True;
    attrs.event_mask = SubstructureNotifyMask;
    window_ =
        XCreateWindow(dpy_, root, kLeft, kTop, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &attrs);
    XMapWindow(dpy_, window_);
    opcode_ = XInternAtom(dpy_, "_NET_SYSTEM_TRAY_OPCODE", False);
    Atom selection = XInternAtom(dpy_, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(dpy_, selection, window_, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = root;
    e.xclient.message_type = XInternAtom(dpy_, "MANAGER", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = long(selection);
    e.xclient.data.l[2] = long(window_);
    XSendEvent(dpy_, root, False, StructureNotifyMask, &e);
    XSync(dpy_, False);
    return XGetSelectionOwner(dpy_, selection) == window_;
  }

  // Docks the icons that asked so far and forgets those that went away. An icon's program
  // can end between its request and the docking: as a real tray, this one shrugs off the
  // error instead of letting Xlib's default handler end the test program.
  void Pump() {
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == ClientMessage && e.xclient.message_type == opcode_ &&
          e.xclient.data.l[1] == 0) {
        ::Window icon = ::Window(e.xclient.data.l[2]);
        XReparentWindow(dpy_, icon, window_, 4 + 28 * int(icons_.size()), 3);
        XResizeWindow(dpy_, icon, 24, 24);
        XMapWindow(dpy_, icon);
        icons_.push_back(icon);
      } else if (e.type == DestroyNotify) {
        std::erase(icons_, e.xdestroywindow.window);
      }
    }
    XSync(dpy_, False);
    XSetErrorHandler(previous);
  }

  // Clicks an icon as the player would (a press and a release of `button`).
  void Click(::Window icon, unsigned int button, Time time) {
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent e{};
      e.xbutton.type = type;
      e.xbutton.display = dpy_;
      e.xbutton.window = icon;
      e.xbutton.root = DefaultRootWindow(dpy_);
      e.xbutton.button = button;
      e.xbutton.time = time;
      e.xbutton.x = e.xbutton.y = 10;
      int rootX = 0, rootY = 0;
      ::Window child = 0;
      XTranslateCoordinates(dpy_, icon, e.xbutton.root, 10, 10, &rootX, &rootY, &child);
      e.xbutton.x_root = rootX;
      e.xbutton.y_root = rootY;
      e.xbutton.same_screen = True;
      XSendEvent(dpy_, icon, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XSync(dpy_, False);
  }

  const std::vector<::Window>& Icons() const { return icons_; }

 private:
  static int IgnoreError(::Display*, XErrorEvent*) { return 0; }

  ::Display* dpy_ = nullptr;
  ::Window window_ = 0;
  Atom opcode_ = 0;
  std::vector<::Window> icons_;
};

}  // namespace x11_test
