#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/input_method.h"

namespace platform::x11 {

InputMethod::~InputMethod() {
  Close();
}

void InputMethod::Attach(::Display* dpy) {
  Close();
  dpy_ = dpy;
  tried_ = false;
}

bool InputMethod::EnsureOpen() {
  if (tried_ || !dpy_)
    return im_ != nullptr;
  tried_ = true;
  // The server named by XMODIFIERS first; when it is not running, Xlib's own method, which
  // still turns every keysym (Unicode ones included) into text.
  if (XSetLocaleModifiers(""))
    im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
  if (!im_ && XSetLocaleModifiers("@im=none"))
    im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
  return im_ != nullptr;
}

void InputMethod::Close() {
  for (auto& [xwin, ic] : contexts_)
    XDestroyIC(ic);
  contexts_.clear();
  if (im_)
    XCloseIM(im_);
  im_ = nullptr;
}

XIC InputMethod::ContextOf(::Window xwin) {
  if (!EnsureOpen())
    return nullptr;
  auto it = contexts_.find(xwin);
  if (it != contexts_.end())
    return it->second;
  // The window draws nothing of the composition itself: the method shows it in its own
  // window (or not at all).
  XIC ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xwin,
                     XNFocusWindow, xwin, nullptr);
  if (!ic)
    return nullptr;
  long mask = 0;
  if (!XGetICValues(ic, XNFilterEvents, &mask, nullptr) && mask != 0) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy_, xwin, &attrs))
      XSelectInput(dpy_, xwin, attrs.your_event_mask | mask);
  }
  contexts_[xwin] = ic;
  return ic;
}

bool InputMethod::Filter(XEvent& e) {
  const bool keyboard = e.type == FocusIn || e.type == KeyPress || e.type == KeyRelease;
  if (keyboard ? !EnsureOpen() : !im_)
    return false;
  return XFilterEvent(&e, None) == True;
}

std::string InputMethod::Lookup(XKeyEvent& key, KeySym* sym) {
  char buffer[64];
  *sym = 0;
  XIC ic = ContextOf(key.window);
  if (!ic) {
    // Without an input method the lookup gives Latin-1: only its ASCII part is UTF-8.
    int n = XLookupString(&key, buffer, sizeof buffer, sym, nullptr);
    std::string text(buffer, size_t(n > 0 ? n : 0));
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 0x80)
        return std::string();
    return text;
  }
  Status status = 0;
  int n = Xutf8LookupString(ic, &key, buffer, sizeof buffer, sym, &status);
  if (status == XBufferOverflow) {
    // A long commit of the input method.
    std::string text(size_t(n), '\0');
    n = Xutf8LookupString(ic, &key, text.data(), int(text.size()), sym, &status);
    text.resize(size_t(n > 0 ? n : 0));
    return status == XLookupChars || status == XLookupBoth ? text : std::string();
  }
  if (status != XLookupChars && status != XLookupBoth)
    return std::string();
  return std::string(buffer, size_t(n > 0 ? n : 0));
}

void InputMethod::Focus(::Window xwin, bool in) {
  XIC ic = ContextOf(xwin);
  if (!ic)
    return;
  if (in)
    XSetICFocus(ic);
  else
    XUnsetICFocus(ic);
}

void InputMethod::Forget(::Window xwin) {
  auto it = contexts_.find(xwin);
  if (it == contexts_.end())
    return;
  XDestroyIC(it->second);
  contexts_.erase(it);
}

}  // namespace platform::x11
