#include <algorithm>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/clipboard.h"

// Xlib last: its macros must not meet the layer's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/clipboard_owner.h"

namespace platform::x11 {
namespace {

// A reader that takes no part of a large answer for this long has gone away or stalled.
constexpr auto kTransferPatience = std::chrono::seconds(10);
// At most this many large answers at once; a new one ends the oldest.
constexpr size_t kMaxTransfers = 8;
// The largest part of a large answer.
constexpr size_t kLargestPart = 256 * 1024;
// A copy this soon after the user's press or key was made by it.
constexpr auto kFreshEvent = std::chrono::seconds(1);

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

void ClipboardOwner::Attach(::Display* dpy, ::Window root, const ClipboardAtoms& atoms) {
  dpy_ = dpy;
  atoms_ = atoms;
  xwin_ = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
  // Our own property changes tell the server's time when no event of the user's does.
  XSelectInput(dpy, xwin_, PropertyChangeMask);
}

void ClipboardOwner::Close() {
  if (dpy_) {
    for (size_t i = transfers_.size(); i-- > 0;)
      EndTransfer(i);
    if (xwin_)
      XDestroyWindow(dpy_, xwin_);  // gives the selection up
  }
  xwin_ = 0;
  dpy_ = nullptr;
  owns_ = false;
}

void ClipboardOwner::NoteTime(Time time) {
  if (time != CurrentTime) {
    lastEventTime_ = time;
    notedAt_ = std::chrono::steady_clock::now();
  }
}

Time ClipboardOwner::ServerTime() {
  // A change of no length still stamps a PropertyNotify with the server's time; after the
  // round trip it waits in the queue.
  const unsigned char none = 0;
  XChangeProperty(dpy_, xwin_, atoms_.timestamp, XA_INTEGER, 32, PropModeAppend, &none, 0);
  XSync(dpy_, False);
  struct Match {
    ::Window window;
    Atom property;
  } match{xwin_, atoms_.timestamp};
  XEvent e;
  const bool seen = XCheckIfEvent(
      dpy_, &e,
      [](::Display*, XEvent* ev, XPointer arg) -> Bool {
        const auto* m = reinterpret_cast<const Match*>(arg);
        return ev->type == PropertyNotify && ev->xproperty.window == m->window &&
               ev->xproperty.atom == m->property;
      },
      reinterpret_cast<XPointer>(&match));
  return seen ? e.xproperty.time : CurrentTime;
}

Time ClipboardOwner::ClaimTime() {
  // The time of the press or key that copied, when one came just now; otherwise (a copy
  // from another thread or from a web page) the server's own time, so that the claim is
  // not older than another program's and TIMESTAMP tells a real time.
  const bool fresh =
      lastEventTime_ != CurrentTime && std::chrono::steady_clock::now() - notedAt_ < kFreshEvent;
  return fresh ? lastEventTime_ : ServerTime();
}

void ClipboardOwner::Sync() {
  if (!dpy_ || !xwin_)
    return;
  DropStaleTransfers();
  // The serial first: a change after it is seen at the next call.
  const uint64_t serial = ClipboardSerial();
  if (followed_ && serial == serial_)
    return;
  followed_ = true;
  serial_ = serial;
  utf8_.reset();
  picture_.reset();
  png_.reset();
  Surface picture;
  if (ClipboardHasText())
    utf8_ = std::make_shared<const std::string>(GbkToUtf8(GetClipboardText()));
  else if (GetClipboardPicture(&picture))
    picture_ = std::make_shared<const Surface>(std::move(picture));
  if (utf8_ || picture_) {
    ownedSince_ = ClaimTime();
    XSetSelectionOwner(dpy_, atoms_.clipboard, xwin_, ownedSince_);
    owns_ = XGetSelectionOwner(dpy_, atoms_.clipboard) == xwin_;
    if (!owns_) {
      // The event's time was older than another program's copy: the server ignored the
      // claim, and a paste would take that program's text instead of ours.
      ownedSince_ = ServerTime();
      XSetSelectionOwner(dpy_, atoms_.clipboard, xwin_, ownedSince_);
      owns_ = XGetSelectionOwner(dpy_, atoms_.clipboard) == xwin_;
    }
    return;
  }
  if (owns_ && XGetSelectionOwner(dpy_, atoms_.clipboard) == xwin_)
    XSetSelectionOwner(dpy_, atoms_.clipboard, None, lastEventTime_);
  owns_ = false;
}

bool ClipboardOwner::Handle(const XEvent& e) {
  if (!xwin_)
    return false;
  if (e.type == SelectionClear && e.xselectionclear.window == xwin_) {
    if (e.xselectionclear.selection == atoms_.clipboard)
      owns_ = false;
    return true;
  }
  if (e.type == SelectionRequest && e.xselectionrequest.owner == xwin_) {
    Answer(e.xselectionrequest);
    return true;
  }
  if (e.type == PropertyNotify && e.xproperty.window == xwin_)
    return true;  // our own asking for the server's time
  if (e.type == PropertyNotify)
    return Continue(e.xproperty);
  return false;
}

void ClipboardOwner::Answer(const XSelectionRequestEvent& request) {
  DropStaleTransfers();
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
  if (owns_ && request.selection == atoms_.clipboard && current &&
      Convert(request.target, request.requestor, property))
    reply.xselection.property = property;
  XSendEvent(dpy_, request.requestor, False, NoEventMask, &reply);
  XFlush(dpy_);
}

bool ClipboardOwner::Convert(Atom target, ::Window requestor, Atom property) {
  std::string latin1;
  const bool isLatin1 = utf8_ && ToLatin1(*utf8_, &latin1);
  if (target == atoms_.targets) {
    std::vector<Atom> list{atoms_.targets, atoms_.timestamp};
    if (utf8_)
      list.push_back(atoms_.utf8String);
    if (isLatin1)
      list.push_back(XA_STRING);
    if (picture_)
      list.push_back(atoms_.png);
    XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    return true;
  }
  if (target == atoms_.timestamp) {
    const long time = long(ownedSince_);
    XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  Bytes data;
  if (target == atoms_.utf8String)
    data = utf8_;
  else if (target == XA_STRING && isLatin1)
    data = std::make_shared<const std::string>(std::move(latin1));
  else if (target == atoms_.png && picture_)
    data = Png();
  if (!data)
    return false;
  Put(requestor, property, target, std::move(data));
  return true;
}

ClipboardOwner::Bytes ClipboardOwner::Png() {
  if (!png_ && picture_) {
    std::string bytes;
    if (EncodePng(*picture_, &bytes))
      png_ = std::make_shared<const std::string>(std::move(bytes));
  }
  return png_;
}

size_t ClipboardOwner::PartSize() const {
  // Well inside one request, whatever the server's limit (ICCCM: larger answers go in parts).
  const size_t limit = size_t(XMaxRequestSize(dpy_)) * 4;
  return std::min(kLargestPart, limit > 2048 ? limit - 1024 : size_t(1024));
}

void ClipboardOwner::Put(::Window requestor, Atom property, Atom type, Bytes data) {
  if (data->size() <= PartSize()) {
    XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
    return;
  }
  // In parts: the reader's deletion of each property asks for the next part, so we listen to
  // its window's properties first. A second request of the same window and property starts
  // its transfer afresh.
  for (size_t i = transfers_.size(); i-- > 0;)
    if (transfers_[i].requestor == requestor && transfers_[i].property == property)
      EndTransfer(i);
  if (transfers_.size() >= kMaxTransfers)
    EndTransfer(0);
  XSelectInput(dpy_, requestor, PropertyChangeMask);
  const long size = long(data->size());
  XChangeProperty(dpy_, requestor, property, atoms_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(
      {requestor, property, type, std::move(data), 0, std::chrono::steady_clock::now()});
}

bool ClipboardOwner::Continue(const XPropertyEvent& e) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == e.window && t.property == e.atom;
  });
  if (it == transfers_.end())
    return false;
  // Our own writes notify us too; only the reader's deletion asks for more.
  if (e.state != PropertyDelete)
    return true;
  Transfer& t = *it;
  const size_t part = std::min(PartSize(), t.data->size() - t.sent);
  XChangeProperty(dpy_, t.requestor, t.property, t.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(t.data->data() + t.sent), int(part));
  t.sent += part;
  t.lastMove = std::chrono::steady_clock::now();
  // The empty part that ends the transfer is written once the reader took the last.
  if (part == 0)
    EndTransfer(size_t(it - transfers_.begin()));
  XFlush(dpy_);
  return true;
}

void ClipboardOwner::EndTransfer(size_t index) {
  const ::Window requestor = transfers_[index].requestor;
  transfers_.erase(transfers_.begin() + long(index));
  const bool stillListening =
      std::any_of(transfers_.begin(), transfers_.end(),
                  [&](const Transfer& t) { return t.requestor == requestor; });
  if (!stillListening)
    XSelectInput(dpy_, requestor, NoEventMask);
}

void ClipboardOwner::DropStaleTransfers() {
  const auto now = std::chrono::steady_clock::now();
  for (size_t i = transfers_.size(); i-- > 0;)
    if (now - transfers_[i].lastMove > kTransferPatience)
      EndTransfer(i);
}

}  // namespace platform::x11
