// The keys held on the server's keyboard, to tell a held key's auto-repeat from a press. The
// connection asks for detectable auto-repeat (XKB): a repeat then comes as one more press of
// a key that was not released, where a server without it sends each repeat as a release and
// a press (which then count as presses, as before).
//
// The rule the layer above applies to what this tells: a repeat counts as a press for a box
// (the active window) only when the key was pressed while that same box already had the
// keyboard. A key held from before the box came up, from another window of ours or from
// another program, is no answer to it; only a key pressed anew is.
//
// Our windows select the keymap state: right after each of them gets the keyboard focus (or
// the pointer) the server sends the keys down at that moment. A key pressed while another
// program's window had the keyboard (the web view's browser, a game) is thereby known as
// held, so its first repeat that reaches us is no press of its own; and a key pressed or let
// go there is one whose press no window of ours saw.
//
// Include after the Xlib headers. User-interface thread of the display only.
#pragma once

#include <bitset>

namespace platform::x11 {

class HeldKeys {
 public:
  // Asks the server for detectable auto-repeat; false when it cannot give it.
  bool Attach(::Display* dpy);
  // A press of `keycode`: true when it is the auto-repeat of the key already held. Keycodes
  // below 8 are no keys: the input method hands on each text it commits as a press of
  // keycode 0, never released, and each of those is a press.
  bool Press(unsigned int keycode);
  void Release(unsigned int keycode);
  // The keys down now, a KeymapNotify's bit vector (bit n of byte n / 8 for keycode n): it
  // replaces what the presses and releases told, since some of them went to another
  // program's window. Returns the keys it found pressed or let go meanwhile.
  std::bitset<256> Seed(const char (&keys)[32]);

 private:
  std::bitset<256> down_;
};

}  // namespace platform::x11
