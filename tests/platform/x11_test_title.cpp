/*
 * Reads back the title and icon that a window has set on a test's X server, as another client sees
 * them. ReadTitle and ReadIcon both go through WithWindow, which opens a connection for that one
 * call, looks for the class among the root's direct children and runs a callback on a match. The
 * callback copies what it reads into standard containers, so the result outlives the connection.
 * With no connection or no match the callback does not run and the caller gets a
 * default-constructed result.
 */
#include "x11_test_title.h"

#include <X11/Xatom.h>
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
  // A positive return counts characters that could not be converted, so such a title reads as
  // empty; a list may exist even then, hence its separate release.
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
  // The length counts 32-bit units: 1024 of them cap the title at 4096 bytes. A property of
  // another type yields no items, so an empty name.
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return name;
}

// The pixmap's size and its pixels, row by row, as the server holds them (XGetImage).
void ReadPixmap(::Display* dpy, Pixmap pixmap, int* width, int* height,
                std::vector<uint32_t>* pixels) {
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(dpy, pixmap, &root, &x, &y, &w, &h, &border, &depth))
    return;
  *width = int(w);
  *height = int(h);
  XImage* image = XGetImage(dpy, pixmap, 0, 0, w, h, AllPlanes, ZPixmap);
  // The size is already stored, so a null image leaves a size without pixels.
  if (!image)
    return;
  for (int row = 0; row < int(h); ++row)
    for (int column = 0; column < int(w); ++column)
      pixels->push_back(uint32_t(XGetPixel(image, column, row)));
  XDestroyImage(image);
}

void ReadIconOf(::Display* dpy, ::Window window, ShownIcon* shown) {
  shown->found = true;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands format 32 back as longs, sign-extended: the 32 bits on the wire are the low
    // half.
    const long* words = reinterpret_cast<const long*>(data);
    // Where long has 64 bits, opaque black 0xFF000000 arrives as 0xFFFFFFFFFF000000; the mask
    // restores it.
    for (unsigned long i = 0; i < items; ++i)
      shown->netWmIcon.push_back(uint64_t(words[i]) & 0xFFFFFFFFu);
  }
  // Freed outside the check above, since a reply of the wrong type or format can allocate too.
  if (data)
    XFree(data);
  if (XWMHints* hints = XGetWMHints(dpy, window)) {
    // The pixmap fields mean something only when their flag is set; otherwise the sizes stay 0.
    if (hints->flags & IconPixmapHint)
      ReadPixmap(dpy, hints->icon_pixmap, &shown->pixmapWidth, &shown->pixmapHeight,
                 &shown->pixmapPixels);
    if (hints->flags & IconMaskHint)
      ReadPixmap(dpy, hints->icon_mask, &shown->maskWidth, &shown->maskHeight, &shown->maskBits);
    XFree(hints);
  }
}

// Calls `read` with the top-level X window whose WM_CLASS instance is `className`.
template <typename Read>
void WithWindow(const std::string& display, const std::string& className, Read read) {
  ::Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy)
    return;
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
      // The search goes on after a match. XQueryTree lists children bottom to top, so with several
      // matches the topmost is read last and its values remain.
      if (ours)
        read(dpy, kids[i]);
    }
    if (kids)
      XFree(kids);
  }
  XCloseDisplay(dpy);
}

}  // namespace

ShownTitle ReadTitle(const std::string& display, const std::string& className) {
  ShownTitle shown;
  WithWindow(display, className, [&](::Display* dpy, ::Window window) {
    shown = {WmName(dpy, window), NetWmName(dpy, window)};
  });
  return shown;
}

ShownIcon ReadIcon(const std::string& display, const std::string& className) {
  ShownIcon shown;
  WithWindow(display, className, [&](::Display* dpy, ::Window window) {
    // Starts afresh for each match, because ReadIconOf appends and two windows' pixels would
    // otherwise run together.
    shown = {};
    ReadIconOf(dpy, window, &shown);
  });
  return shown;
}

}  // namespace x11_test
