// The process's clipboard offered to the other programs of the display: while the layer's
// clipboard holds text or a picture, a hidden window of ours owns the CLIPBOARD selection and
// answers the programs that paste: TARGETS and TIMESTAMP, and for text UTF8_STRING (and
// STRING where the text is Latin-1), for a picture "image/png". An answer larger than one
// request goes in parts (INCR), each part when the reader has taken the one before. An
// empty clipboard gives the selection up; another program's copy takes it.
//
// Include after the Xlib headers. User-interface thread of the display only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/x11/clipboard_atoms.h"

namespace platform::x11 {

class ClipboardOwner {
 public:
  ClipboardOwner() = default;
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // Makes the selection window on the connection's root window.
  void Attach(::Display* dpy, ::Window root, const ClipboardAtoms& atoms);
  void Close();

  // Notes the server time of a user event: the selection is taken (and another program's
  // asked for) with the time of the press or key that copied or pasted, as programs expect.
  void NoteTime(Time time);
  Time LastEventTime() const { return lastEventTime_; }
  // Follows the layer's clipboard when it changed since the last call.
  void Sync();
  // Selection requests and clears, and the readers' progress through a large answer; true
  // when the event was one of them.
  bool Handle(const XEvent& e);

  // Whether the selection is ours now, and the window that holds it.
  bool Owns() const { return owns_; }
  ::Window SelectionWindow() const { return xwin_; }

 private:
  using Bytes = std::shared_ptr<const std::string>;
  // One large answer on its way to a reader, a part each time the reader deletes the last.
  struct Transfer {
    ::Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    Bytes data;
    size_t sent = 0;
    std::chrono::steady_clock::time_point lastMove;
  };

  // The server's time now, by a change of our window's property (CurrentTime when the
  // server does not tell it).
  Time ServerTime();
  // The time the selection is claimed with.
  Time ClaimTime();
  void Answer(const XSelectionRequestEvent& request);
  // Writes the requested target into the requestor's property; false when it cannot.
  bool Convert(Atom target, ::Window requestor, Atom property);
  // `data` whole, or its first step of a transfer in parts when it is larger than a request.
  void Put(::Window requestor, Atom property, Atom type, Bytes data);
  // The next part of a transfer after its reader took the last; false when the event was
  // none of ours.
  bool Continue(const XPropertyEvent& e);
  void EndTransfer(size_t index);
  void DropStaleTransfers();
  // The picture as PNG, made at the first request for it.
  Bytes Png();
  size_t PartSize() const;

  ::Display* dpy_ = nullptr;
  ::Window xwin_ = 0;
  ClipboardAtoms atoms_;
  uint64_t serial_ = 0;  // the layer's clipboard as last followed
  bool followed_ = false;
  bool owns_ = false;
  Time ownedSince_ = 0;
  Time lastEventTime_ = 0;
  std::chrono::steady_clock::time_point notedAt_;  // when lastEventTime_ came
  // What is offered: the text (UTF-8) or the picture, and the picture's PNG once made.
  Bytes utf8_;
  std::shared_ptr<const Surface> picture_;
  Bytes png_;
  std::vector<Transfer> transfers_;
};

}  // namespace platform::x11
