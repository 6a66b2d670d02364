#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/ui/clipboard.h"

// Xlib last: its macros must not meet the layer's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/clipboard_owner.h"

namespace platform::x11 {
namespace {

// The text as Latin-1 (what STRING means); false when it holds other characters.
bool ToLatin1(const std::string& utf8, std::string* out) {
  out->clear();
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    if (unit > 0xFF)
      return false;
    out->push_back(char(unit));
  }
  return true;
}

}  // namespace

ClipboardOwner::~ClipboardOwner() {
  Close();
}

void ClipboardOwner::Attach(::Display* dpy, ::Window root) {
  dpy_ = dpy;
  xwin_ = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
  char* names[] = {const_cast<char*>("CLIPBOARD"), const_cast<char*>("TARGETS"),
                   const_cast<char*>("UTF8_STRING"), const_cast<char*>("TIMESTAMP")};
  Atom atoms[4] = {};
  XInternAtoms(dpy, names, 4, False, atoms);
  clipboard_ = atoms[0];
  targets_ = atoms[1];
  utf8String_ = atoms[2];
  timestamp_ = atoms[3];
}

void ClipboardOwner::Close() {
  if (dpy_ && xwin_)
    XDestroyWindow(dpy_, xwin_);  // gives the selection up
  xwin_ = 0;
  dpy_ = nullptr;
  owns_ = false;
}

void ClipboardOwner::NoteTime(Time time) {
  if (time != CurrentTime)
    lastEventTime_ = time;
}

void ClipboardOwner::Sync() {
  if (!dpy_ || !xwin_)
    return;
  // The serial first: a change after it is seen at the next call.
  const uint64_t serial = ClipboardSerial();
  if (followed_ && serial == serial_)
    return;
  followed_ = true;
  serial_ = serial;
  if (ClipboardHasText()) {
    utf8_ = GbkToUtf8(GetClipboardText());
    ownedSince_ = lastEventTime_;
    XSetSelectionOwner(dpy_, clipboard_, xwin_, ownedSince_);
    owns_ = XGetSelectionOwner(dpy_, clipboard_) == xwin_;
    return;
  }
  utf8_.clear();
  if (owns_ && XGetSelectionOwner(dpy_, clipboard_) == xwin_)
    XSetSelectionOwner(dpy_, clipboard_, None, lastEventTime_);
  owns_ = false;
}

bool ClipboardOwner::Handle(const XEvent& e) {
  if (!xwin_)
    return false;
  if (e.type == SelectionClear && e.xselectionclear.window == xwin_) {
    if (e.xselectionclear.selection == clipboard_)
      owns_ = false;
    return true;
  }
  if (e.type == SelectionRequest && e.xselectionrequest.owner == xwin_) {
    Answer(e.xselectionrequest);
    return true;
  }
  return false;
}

void ClipboardOwner::Answer(const XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  // A request from before we took the selection is not ours to answer; an old client names
  // no property and means the target's name.
  const bool current = request.time == CurrentTime || ownedSince_ == CurrentTime ||
                       long(request.time - ownedSince_) >= 0;
  const Atom property = request.property != None ? request.property : request.target;
  if (owns_ && request.selection == clipboard_ && current &&
      Convert(request.target, request.requestor, property))
    reply.xselection.property = property;
  XSendEvent(dpy_, request.requestor, False, NoEventMask, &reply);
  XFlush(dpy_);
}

bool ClipboardOwner::Convert(Atom target, ::Window requestor, Atom property) {
  std::string latin1;
  const bool isLatin1 = ToLatin1(utf8_, &latin1);
  if (target == targets_) {
    std::vector<Atom> list{targets_, timestamp_, utf8String_};
    if (isLatin1)
      list.push_back(XA_STRING);
    XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    return true;
  }
  if (target == timestamp_) {
    const long time = long(ownedSince_);
    XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  const std::string* text = target == utf8String_             ? &utf8_
                            : target == XA_STRING && isLatin1 ? &latin1
                                                              : nullptr;
  if (!text)
    return false;
  // The text goes in one piece: one that does not fit in a request is refused rather than
  // sent in parts (copied ids and credentials are far smaller).
  const long limit =
      XExtendedMaxRequestSize(dpy_) > 0 ? XExtendedMaxRequestSize(dpy_) : XMaxRequestSize(dpy_);
  if (long(text->size()) > limit * 4 - 1024)
    return false;
  XChangeProperty(dpy_, requestor, property, target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text->data()), int(text->size()));
  return true;
}

}  // namespace platform::x11
