// The process's clipboard text offered to the other programs of the display: while the
// layer's clipboard holds text, a hidden window of ours owns the CLIPBOARD selection and
// answers the programs that paste (TARGETS, UTF8_STRING, STRING where the text is Latin-1,
// TIMESTAMP). A picture or an empty clipboard gives the selection up; so does another
// program's copy (the layer's clipboard keeps its own text for the lobby's own pastes).
//
// Include after the Xlib headers. User-interface thread of the display only.
#pragma once

#include <cstdint>
#include <string>

namespace platform::x11 {

class ClipboardOwner {
 public:
  ClipboardOwner() = default;
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // Makes the selection window on the connection's root window.
  void Attach(::Display* dpy, ::Window root);
  void Close();

  // Notes the server time of a user event: the selection is taken with the time of the
  // press or key that copied, as other programs expect.
  void NoteTime(Time time);
  // Follows the layer's clipboard when it changed since the last call.
  void Sync();
  // Selection requests and clears; true when the event was one.
  bool Handle(const XEvent& e);

  // Whether the selection is ours now.
  bool Owns() const { return owns_; }

 private:
  void Answer(const XSelectionRequestEvent& request);
  // Writes the requested target into the requestor's property; false when it cannot.
  bool Convert(Atom target, ::Window requestor, Atom property);

  ::Display* dpy_ = nullptr;
  ::Window xwin_ = 0;
  Atom clipboard_ = 0, targets_ = 0, utf8String_ = 0, timestamp_ = 0;
  uint64_t serial_ = 0;  // the layer's clipboard as last followed
  bool followed_ = false;
  bool owns_ = false;
  Time ownedSince_ = 0;
  Time lastEventTime_ = 0;
  std::string utf8_;  // the text offered
};

}  // namespace platform::x11
