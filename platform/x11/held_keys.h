// The keys held on the server's keyboard, to tell a held key's auto-repeat from a press. The
// connection asks for detectable auto-repeat (XKB): a repeat then comes as one more press of
// a key that was not released, where a server without it sends each repeat as a release and
// a press (which then count as presses, as before).
//
// Include after the Xlib headers. User-interface thread of the display only.
#pragma once

#include <bitset>

namespace platform::x11 {

class HeldKeys {
 public:
  // Asks the server for detectable auto-repeat; false when it cannot give it.
  bool Attach(::Display* dpy);
  // A press of `keycode`: true when it is the auto-repeat of the key already held.
  bool Press(unsigned int keycode);
  void Release(unsigned int keycode);
  // The keyboard came (back) to one of our windows: a key let go meanwhile, whose release
  // went to another program's window, is no longer held.
  void Refresh();

 private:
  ::Display* dpy_ = nullptr;
  std::bitset<256> down_;
};

}  // namespace platform::x11
