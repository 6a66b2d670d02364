// Keyboard text through the X input method: an input context per X window, so that a
// running input-method server (fcitx, ibus, named by XMODIFIERS) composes Chinese text,
// and the keyboard's own characters (including keys remapped to Unicode keysyms) arrive as
// UTF-8 otherwise. Without any input method the plain key lookup is used.
//
// Include after the Xlib headers. User-interface thread of the display only.
#pragma once

#include <map>
#include <string>

namespace platform::x11 {

class InputMethod {
 public:
  InputMethod() = default;
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // Opens the input method named by XMODIFIERS, else Xlib's built-in one. False when there
  // is none: lookups then go through XLookupString.
  bool Open(::Display* dpy);
  void Close();

  // Events the input method takes for itself (part of a composition) are not handled
  // further. Call for every event before handling it.
  bool Filter(XEvent& e);

  // The UTF-8 text a key press types (empty for keys that type nothing) and its keysym.
  std::string Lookup(XKeyEvent& key, KeySym* sym);

  // The window gained or lost the keyboard focus.
  void Focus(::Window xwin, bool in);
  // The window is being destroyed: its input context goes with it.
  void Forget(::Window xwin);

 private:
  XIC ContextOf(::Window xwin);

  ::Display* dpy_ = nullptr;
  XIM im_ = nullptr;
  std::map<::Window, XIC> contexts_;
};

}  // namespace platform::x11
