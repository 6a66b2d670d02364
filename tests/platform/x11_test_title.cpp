#include "x11_test_title.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_test {
namespace {

std::string WmName(::Display* dpy, ::Window window) {
  std::string name;
  XTextProperty text{};
  if (!XGetWMName(dpy, window, &text) || !text.value)
    return name;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(dpy, &text, &list, &count) == Success && count > 0)
    name = list[0];
  if (list)
    XFreeStringList(list);
  XFree(text.value);
  return name;
}

std::string NetWmName(::Display* dpy, ::Window window) {
  std::string name;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return name;
}

}  // namespace

ShownTitle ReadTitle(const std::string& display, const std::string& className) {
  ShownTitle shown;
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy)
    return shown;
  ::Window rootReturn = 0, parentReturn = 0, *kids = nullptr;
  unsigned int count = 0;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parentReturn, &kids, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XClassHint hint{};
      if (!XGetClassHint(dpy, kids[i], &hint))
        continue;
      const bool ours = className == hint.res_name;
      XFree(hint.res_name);
      XFree(hint.res_class);
      if (ours)
        shown = {WmName(dpy, kids[i]), NetWmName(dpy, kids[i])};
    }
    if (kids)
      XFree(kids);
  }
  XCloseDisplay(dpy);
  return shown;
}

}  // namespace x11_test
