// Another program's copy read for a paste: the CLIPBOARD selection's owner is asked for its
// text as UTF8_STRING, then as STRING (Latin-1), and a large answer is taken in parts
// (INCR). Only an answer of the type asked for is pasted, whole or in parts. The user-interface
// thread waits for the answers itself, but never longer than the patience allows: an owner that
// does not answer in time gives nothing to paste. Events of other windows that arrive meanwhile
// stay queued for the thread's own handling.
//
// Include after the Xlib headers. User-interface thread of the display only.
#pragma once

#include <chrono>
#include <string>

#include "platform/x11/clipboard_atoms.h"

namespace platform::x11 {

class ClipboardReader {
 public:
  struct Patience {
    std::chrono::milliseconds answer{2000};  // for each answer: the first and every part
    std::chrono::milliseconds whole{5000};   // for the whole text
  };
  // Texts longer than this are not pasted.
  static constexpr size_t kLargestText = 4 * 1024 * 1024;

  void Attach(::Display* dpy, ::Window root, const ClipboardAtoms& atoms);
  void SetPatience(const Patience& patience) { patience_ = patience; }

  // The owner's text as UTF-8 (asked for with the time of the event that pasted); empty
  // when it has none, refuses, or does not answer in time.
  std::string ReadText(Time time);

 private:
  using Clock = std::chrono::steady_clock;
  enum class Answer { kText, kRefused, kNone };
  // One target asked of the owner into `window`'s property: its bytes, a refusal, or nothing
  // in time (or nothing usable: another type than `target`).
  Answer Ask(::Window window, Atom target, Time time, Clock::time_point end, std::string* bytes);
  // The parts of a large answer until the empty one; false when they stop coming in time,
  // grow too large or are not of the type asked for, `target`.
  bool ReadParts(::Window window, Atom target, Clock::time_point end, std::string* bytes);
  // Takes the property's value and deletes it; false when it is missing, not 8-bit or too
  // large. `type` is its type.
  bool Take(::Window window, Atom* type, std::string* bytes);
  // The next event of `window` of the kind `type` (and, for property notices, of the paste
  // property with a new value), waiting until the answer's deadline or `end`.
  bool WaitFor(::Window window, int type, Clock::time_point end, XEvent* out);

  ::Display* dpy_ = nullptr;
  ::Window root_ = 0;
  ClipboardAtoms atoms_;
  Patience patience_;
};

}  // namespace platform::x11
