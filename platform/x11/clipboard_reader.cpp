#include <poll.h>

#include <algorithm>
#include <string>

// Xlib last: its macros must not meet the layer's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/clipboard_reader.h"

namespace platform::x11 {
namespace {

// STRING is Latin-1: each byte is the character of its value.
std::string Latin1ToUtf8(const std::string& latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8.push_back(char(c));
    } else {
      utf8.push_back(char(0xC0 | (c >> 6)));
      utf8.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return utf8;
}

struct Awaited {
  ::Window window;
  int type;
  Atom property;
};

Bool IsAwaited(::Display*, XEvent* e, XPointer arg) {
  const Awaited& a = *reinterpret_cast<const Awaited*>(arg);
  if (e->type != a.type || e->xany.window != a.window)
    return False;
  if (e->type == PropertyNotify)
    return e->xproperty.atom == a.property && e->xproperty.state == PropertyNewValue;
  return True;
}

}  // namespace

void ClipboardReader::Attach(::Display* dpy, ::Window root, const ClipboardAtoms& atoms) {
  dpy_ = dpy;
  root_ = root;
  atoms_ = atoms;
}

std::string ClipboardReader::ReadText(Time time) {
  if (!dpy_)
    return {};
  // A window of this read's own: an answer that comes after we gave up goes to a window that
  // is gone, never into a later paste.
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  const ::Window window = XCreateWindow(dpy_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                        CopyFromParent, CWEventMask, &attrs);
  const Clock::time_point end = Clock::now() + patience_.whole;
  std::string bytes;
  Answer answer = Ask(window, atoms_.utf8String, time, end, &bytes);
  // Only an owner that said no to UTF-8 is asked for Latin-1; one that did not answer in
  // time is not waited for twice.
  if (answer == Answer::kRefused && Ask(window, XA_STRING, time, end, &bytes) == Answer::kText)
    bytes = Latin1ToUtf8(bytes);
  else if (answer != Answer::kText)
    bytes.clear();
  XDestroyWindow(dpy_, window);
  XFlush(dpy_);
  return bytes;
}

ClipboardReader::Answer ClipboardReader::Ask(::Window window, Atom target, Time time,
                                             Clock::time_point end, std::string* bytes) {
  bytes->clear();
  XDeleteProperty(dpy_, window, atoms_.pasteSlot);
  XConvertSelection(dpy_, atoms_.clipboard, target, atoms_.pasteSlot, window, time);
  XEvent e;
  if (!WaitFor(window, SelectionNotify, end, &e))
    return Answer::kNone;
  if (e.xselection.property == None)
    return Answer::kRefused;
  Atom type = None;
  if (!Take(window, &type, bytes))
    return Answer::kNone;
  // Only the type asked for is text of that kind: an owner that answers with another (a
  // picture's bytes for UTF8_STRING) has nothing to paste.
  if (type == atoms_.incr)
    return ReadParts(window, target, end, bytes) ? Answer::kText : Answer::kNone;
  return type == target ? Answer::kText : Answer::kNone;
}

bool ClipboardReader::ReadParts(::Window window, Atom target, Clock::time_point end,
                                std::string* bytes) {
  // Taking the INCR property (deleted by Take) asked for the first part.
  bytes->clear();
  for (;;) {
    XEvent e;
    if (!WaitFor(window, PropertyNotify, end, &e))
      return false;
    std::string part;
    Atom type = None;
    // The notice of the INCR property itself may still be queued: it finds nothing there.
    if (!Take(window, &type, &part) && type != None)
      return false;
    if (type == None)
      continue;
    if (type != target)
      return false;
    if (part.empty())
      return true;
    if (bytes->size() + part.size() > kLargestText)
      return false;
    bytes->append(part);
  }
}

bool ClipboardReader::Take(::Window window, Atom* type, std::string* bytes) {
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // One long more than the largest text: a longer value is refused rather than cut.
  const long longs = long(kLargestText / 4 + 1);
  if (XGetWindowProperty(dpy_, window, atoms_.pasteSlot, 0, longs, True, AnyPropertyType, type,
                         &format, &count, &after, &data) != Success)
    return false;
  bool ok = *type != None && after == 0;
  if (ok && *type == atoms_.incr) {
    bytes->clear();  // the size the owner announces is only a hint
  } else if (ok && format == 8 && count <= kLargestText) {
    bytes->assign(reinterpret_cast<const char*>(data), count);
  } else {
    ok = false;
  }
  if (data)
    XFree(data);
  return ok;
}

bool ClipboardReader::WaitFor(::Window window, int type, Clock::time_point end, XEvent* out) {
  Awaited awaited{window, type, atoms_.pasteSlot};
  const Clock::time_point deadline = std::min(end, Clock::now() + patience_.answer);
  for (;;) {
    // Looks through what is queued, reads what the server sent and flushes our requests.
    if (XCheckIfEvent(dpy_, out, IsAwaited, reinterpret_cast<XPointer>(&awaited)))
      return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline)
      return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    pollfd server{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&server, 1, int(left.count()));
  }
}

}  // namespace platform::x11
