// The keys held on the server's keyboard, to tell a held key's auto-repeat from a press. The
// connection asks for detectable auto-repeat (XKB): a repeat then comes as one more press of
// a key that was not released. A server that refuses it sends each repeat as a release and a
// press of the same key stamped with the same time, the press right behind the release; such
// a release is no release (the key stays held), so the press after it is the repeat too.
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
#include <functional>
#include <utility>

namespace platform::x11 {

class HeldKeys {
 public:
  // Asks the server for detectable auto-repeat; false when it cannot give it. With
  // `detectable` false it asks the server for the repeats as releases and presses, as a
  // server without it sends them (for the tests of that case).
  bool Attach(::Display* dpy, bool detectable = true);
  // How RepeatFollows makes its round trip to the server (XSync unless set): the display's
  // own, which reads what comes meanwhile as the user-interface thread's.
  void SetRoundTrip(std::function<void()> roundTrip) { roundTrip_ = std::move(roundTrip); }
  // A press of `keycode`: true when it is the auto-repeat of the key already held. Keycodes
  // below 8 are no keys: the input method hands on each text it commits as a press of
  // keycode 0, never released, and each of those is a press.
  bool Press(unsigned int keycode);
  void Release(unsigned int keycode);
  // Whether `release` is the first half of its key's auto-repeat rather than a release: only
  // where the server refused detectable auto-repeat, when the next event is its pair (with
  // nothing queued behind the release, that costs one round trip to the server). Such a
  // release is no release: the key stays held, and the press after it counts as its repeat.
  // Should the input method take that press for itself, the key is still held, as it is on
  // the keyboard, and its final release (no press behind it) lets it go. A key let go and
  // pressed anew within the same millisecond cannot be told from its repeat.
  bool RepeatFollows(const XKeyEvent& release) const;
  // `next` is the press that makes `release` half of an auto-repeat: a press of the same key
  // in the same window with the same time.
  static bool Paired(const XKeyEvent& release, const XEvent& next);
  // The keys down now, a KeymapNotify's bit vector (bit n of byte n / 8 for keycode n): it
  // replaces what the presses and releases told, since some of them went to another
  // program's window. Returns the keys it found pressed or let go meanwhile.
  std::bitset<256> Seed(const char (&keys)[32]);

 private:
  ::Display* dpy_ = nullptr;
  std::function<void()> roundTrip_;
  bool repeatsInPairs_ = false;  // the server sends each repeat as a release and a press
  std::bitset<256> down_;
};

}  // namespace platform::x11
