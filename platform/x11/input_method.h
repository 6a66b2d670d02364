// Keyboard text through the X input method: an input context per X window, so that a
// running input-method server (fcitx, ibus, named by XMODIFIERS) composes Chinese text,
// and the keyboard's own characters (including keys remapped to Unicode keysyms) arrive as
// UTF-8 otherwise. Without any input method the plain key lookup is used.
//
// The method is opened when the keyboard first reaches one of our windows (its focus or a
// key), not when the display connects: opening it reads the locale's compose table and asks
// the server for the method's atom, work that would otherwise delay the first paint.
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

  // The connection whose keyboard it serves; nothing is opened yet.
  void Attach(::Display* dpy);
  void Close();

  // Whether the method has been opened (the keyboard reached a window) and is there.
  bool IsOpen() const { return im_ != nullptr; }

  // Events the input method takes for itself (part of a composition) are not handled
  // further. Call for every event before handling it: the first focus or key event opens
  // the method.
  bool Filter(XEvent& e);

  // The UTF-8 text a key press types (empty for keys that type nothing) and its keysym.
  std::string Lookup(XKeyEvent& key, KeySym* sym);

  // The window gained or lost the keyboard focus.
  void Focus(::Window xwin, bool in);
  // The window is being destroyed: its input context goes with it.
  void Forget(::Window xwin);

 private:
  // Opens the input method named by XMODIFIERS, else Xlib's built-in one, at the first call
  // only. False when there is none: lookups then go through XLookupString.
  bool EnsureOpen();
  XIC ContextOf(::Window xwin);

  ::Display* dpy_ = nullptr;
  bool tried_ = false;  // EnsureOpen has run since Attach
  XIM im_ = nullptr;
  std::map<::Window, XIC> contexts_;
};

}  // namespace platform::x11
