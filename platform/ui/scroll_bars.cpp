/*
 * Keeps the state of a window's two scroll bars, works out their geometry and turns mouse input on
 * them into scroll messages. Attach ties the object to the window as a property and as its frame
 * hook; the free functions at the end find it again through Of. Range, page, position and shown
 * flags live in arrays indexed by "vertical", and BarLayout derives the geometry from them afresh
 * for hit tests, redraws and drags. A press runs through Press, then Drag or RepeatTick, then
 * Release. None of these moves the position itself: the window must answer the messages by setting
 * it.
 */
#include "platform/ui/scroll_bars.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// Only the letters A to Z are folded, whatever the locale; other bytes must match exactly.
bool EqualsNoCase(const std::string& a, const char* b) {
  const std::string_view other(b);
  if (a.size() != other.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(other[i])))
      return false;
  }
  return true;
}

// Inside with the right and bottom edges counted in.
bool ContainsInclusive(const Rect& r, Point p) {
  // The empty test comes first because, with all edges counted in, a hidden bar's empty rectangle
  // at 0,0 would otherwise still contain the point 0,0.
  return !r.IsEmpty() && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool IsBar(int bar) {
  return bar == kSbHorz || bar == kSbVert;
}

}  // namespace

// Computes a * b / c with a 64-bit product, rounding halves away from zero: 5 * 1 / 2 gives 3 and
// -5 * 1 / 2 gives -3. Half the divisor is added to the magnitude and the sign put back
// afterwards. A zero divisor gives -1.
int MulDiv(int a, int b, int c) {
  if (c == 0)
    return -1;
  const int64_t product = int64_t(a) * b;
  const int64_t magnitude = (std::llabs(product) + std::llabs(int64_t(c)) / 2) / std::llabs(c);
  return int((product < 0) != (c < 0) ? -magnitude : magnitude);
}

// ---- attaching ------------------------------------------------------------------------

ScrollBars::ScrollBars(Window& window, std::unique_ptr<ScrollBarPainter> painter)
    : window_(window), painter_(std::move(painter)) {
  for (ScrollInfo& info : info_)
    info.mask = kSifAll | kSifTrackPos;  // 0x1F, as a fresh record carries
  // Decides in Drag whether thumb moves are reported as tracking or as final positions.
  richEdit_ = EqualsNoCase(window.ClassName(), "RichEdit20A") ||
              EqualsNoCase(window.ClassName(), "RichEdit20W");
}

ScrollBars::~ScrollBars() = default;

// Returns null, and the painter is destroyed, when the window is not created, already has bars or
// has another frame hook. Otherwise the new object belongs to the window: Detach or OnFrameDestroy
// deletes it, so the caller must not.
ScrollBars* ScrollBars::Attach(Window& window, std::unique_ptr<ScrollBarPainter> painter) {
  if (!window.IsCreated() || window.HasProperty(kScrollBarsProperty) || window.GetFrameHook())
    return nullptr;
  auto* bars = new ScrollBars(window, std::move(painter));
  window.SetProperty(kScrollBarsProperty, reinterpret_cast<intptr_t>(bars));
  window.SetFrameHook(bars);
  bars->FrameChanged();
  return bars;
}

ScrollBars* ScrollBars::Of(const Window& window) {
  return reinterpret_cast<ScrollBars*>(window.GetProperty(kScrollBarsProperty));
}

// Pointers got from Attach or Of are invalid afterwards. The timers and the capture are given up
// while the object still exists; the capture is released only during a press on a bar, so one the
// window took for itself stays. The final repaint lets the content use the strips the bars
// occupied.
bool ScrollBars::Detach(Window& window) {
  ScrollBars* bars = Of(window);
  if (!bars)
    return false;
  bars->StopRepeat();
  if (bars->pressed_ && window.HasCapture())
    window.ReleaseCapture();
  window.SetFrameHook(nullptr);
  window.RemoveProperty(kScrollBarsProperty);
  delete bars;
  window.InvalidateAll(true);
  return true;
}

// The property goes first, so that Of no longer finds the object; nothing may touch a member after
// the delete.
void ScrollBars::OnFrameDestroy(Window& window) {
  window.RemoveProperty(kScrollBarsProperty);
  delete this;
}

void ScrollBars::SetLeftScrollBar(bool left) {
  if (leftBar_ == left)
    return;
  leftBar_ = left;
  FrameChanged();
}

void ScrollBars::SetBehaviour(const Behaviour& behaviour) {
  behaviour_ = behaviour;
  for (bool vertical : {false, true})
    if (shown_[vertical])
      RedrawBar(vertical);
}

// ---- geometry -------------------------------------------------------------------------

Rect ScrollBars::ClientArea() const {
  // A shown bar takes its strip only when the window is larger than the strip. BarLayout repeats
  // these tests, and the two must agree or content and bars would overlap. If kThickness were 16,
  // a 200 x 100 window showing both bars would keep 184 x 84.
  Rect r = window_.ClientRect();
  if (shown_[kSbHorz] && r.Height() > kThickness)
    r.bottom -= kThickness;
  if (shown_[kSbVert] && r.Width() > kThickness) {
    if (leftBar_)
      r.left += kThickness;
    else
      r.right -= kThickness;
  }
  return r;
}

// Works out one bar's rectangle, arrows and thumb along its axis. For a hidden bar the rectangle
// stays empty although the thumb fields may still be filled, so callers look at the rectangle
// first. Example: range 0..99, page 20 and a track of 200 give a thumb of 40 (if minThumb is no
// larger) and 80 steps; position 40 puts it 80 pixels into the track, and position 80, the last
// one, 160 pixels in, flush with the end.
ScrollBars::Layout ScrollBars::BarLayout(bool vertical) const {
  Layout l;
  const Rect client = ClientArea();
  const Rect whole = window_.ClientRect();
  if (vertical) {
    if (shown_[kSbVert] && whole.Width() > kThickness)
      l.bar = leftBar_ ? Rect{client.left - kThickness, client.top, client.left, client.bottom}
                       : Rect{client.right, client.top, client.right + kThickness, client.bottom};
    l.start = l.bar.top;
    l.end = l.bar.bottom;
  } else {
    if (shown_[kSbHorz] && whole.Height() > kThickness)
      l.bar = {client.left, client.bottom, client.right, client.bottom + kThickness};
    l.start = l.bar.left;
    l.end = l.bar.right;
  }
  l.firstArrowEnd = l.start + kThickness;
  l.secondArrowStart = l.end - kThickness;
  const ScrollInfo& info = info_[vertical];
  if (info.page != 0 && info.max > info.min) {
    const int track = l.TrackLength();
    const int span = info.max - info.min + 1;
    const int length = std::max(behaviour_.minThumb, MulDiv(int(info.page), track, span));
    // The number of steps the position can take from min; 0 when the page covers the whole range,
    // and the thumb then stays at the start.
    const int divisor = info.max - info.min - int(info.page) + 1;
    int offset = divisor == 0 ? 0 : MulDiv(info.pos - info.min, track - length, divisor);
    // SetPos stores positions unchecked, so the offset is limited here and again by the end of the
    // track below.
    if (offset < 0)
      offset = 0;
    l.hasThumb = true;
    l.thumbStart = l.firstArrowEnd + std::min(offset, track - length);
    l.thumbEnd = l.thumbStart + length;
  }
  return l;
}

// The corner where the vertical bar's column crosses the horizontal bar's row. It is empty unless
// both bars are shown and have room.
Rect ScrollBars::SizeBox() const {
  if (!shown_[kSbHorz] || !shown_[kSbVert])
    return {};
  const Layout h = BarLayout(false);
  const Layout v = BarLayout(true);
  if (h.bar.IsEmpty() || v.bar.IsEmpty())
    return {};
  return {v.bar.left, h.bar.top, v.bar.right, h.bar.bottom};
}

// The order of the tests decides the shared edges. With the first arrow ending at 16, the thumb at
// 96..136 and the second arrow from 216: 10 is the first arrow, 16 nothing, 50 page back, 96 and
// 136 the thumb, 180 page forward and 216 the second arrow. Once any arrow of the bar is disabled,
// only the thumb still answers. The vertical mark is added to real parts only, so "none" stays
// recognisable for both bars.
int ScrollBars::HitTestBar(bool vertical, Point p) const {
  const Layout l = BarLayout(vertical);
  if (!ContainsInclusive(l.bar, p))
    return kPartNone;
  const int v = Along(vertical, p);
  const bool disabled = ArrowBits(vertical) != 0;
  const int mark = vertical ? kPartVertical : 0;
  int part;
  if (v < l.firstArrowEnd)
    part = disabled ? kPartNone : kPartFirstArrow;
  else if (l.hasThumb && l.firstArrowEnd < v && v < l.thumbStart)
    part = disabled ? kPartNone : kPartPageBack;
  else if (l.hasThumb && l.thumbStart <= v && v <= l.thumbEnd)
    part = kPartThumb;
  else if (l.hasThumb && v == l.firstArrowEnd && l.thumbStart > v)
    part = kPartNone;
  else if (disabled)
    part = kPartNone;
  else
    part = v < l.secondArrowStart ? kPartPageForward : kPartSecondArrow;
  return part == kPartNone ? kPartNone : part | mark;
}

int ScrollBars::HitTest(Point p) const {
  if (int part = HitTestBar(true, p))
    return part;
  return HitTestBar(false, p);
}

// One disabled arrow makes every part of that bar look disabled. The pressed look also needs the
// part to be hot, so a held arrow looks normal while the pointer is off it.
int ScrollBars::PartLook(int part) const {
  if (ArrowBits((part & kPartVertical) != 0) != 0)
    return kPartDisabled;
  if (hot_ == part && part != kPartNone)
    return pressed_ ? kPartPressed : kPartHot;
  return kPartNormal;
}

// The low four bits name the kind of part. Without a thumb both page parts span the whole track;
// kPartNone gives an empty rectangle, which RedrawPart skips.
Rect ScrollBars::PartRect(int part) const {
  const bool vertical = (part & kPartVertical) != 0;
  const Layout l = BarLayout(vertical);
  int from = 0, to = 0;
  switch (part & 0xF) {
    case kPartFirstArrow:
      from = l.start, to = l.firstArrowEnd;
      break;
    case kPartSecondArrow:
      from = l.secondArrowStart, to = l.end;
      break;
    case kPartThumb:
      from = l.thumbStart, to = l.thumbEnd;
      break;
    case kPartPageBack:
      from = l.firstArrowEnd, to = l.hasThumb ? l.thumbStart : l.secondArrowStart;
      break;
    case kPartPageForward:
      from = l.hasThumb ? l.thumbEnd : l.firstArrowEnd, to = l.secondArrowStart;
      break;
    default:
      return {};
  }
  return vertical ? Rect{l.bar.left, from, l.bar.right, to}
                  : Rect{from, l.bar.top, to, l.bar.bottom};
}

// ---- redrawing ------------------------------------------------------------------------

void ScrollBars::FrameChanged() {
  // The content area moved: the window lays itself out from ClientArea() at its next paint.
  window_.InvalidateAll(true);
}

// Only flips the flag. The content area changes with it, and FrameChanged is what makes the window
// lay itself out again.
void ScrollBars::SetShown(bool vertical, bool shown) {
  shown_[vertical] = shown;
}

void ScrollBars::RedrawBar(bool vertical) {
  const Rect bar = BarLayout(vertical).bar;
  if (!bar.IsEmpty())
    window_.Invalidate(bar, false);
}

void ScrollBars::RedrawPart(int part) {
  const Rect r = PartRect(part);
  if (!r.IsEmpty())
    window_.Invalidate(r, false);
}

// Both parts are redrawn after hot_ has changed, because PartLook takes the look of each from it.
void ScrollBars::SetHot(int part) {
  if (hot_ == part)
    return;
  const int old = hot_;
  hot_ = part;
  RedrawPart(old);
  RedrawPart(part);
}

// ---- the scroll functions -------------------------------------------------------------

int ScrollBars::SetInfo(int bar, const ScrollInfo& given, bool redraw) {
  // Merges the fields chosen by the mask into the stored record, limits page and position to the
  // range, then decides whether the bar is needed and what to redraw.
  if (bar == kSbCtl)
    return 0;
  const bool vertical = bar == kSbVert;
  ScrollInfo& info = info_[vertical];
  redraw = redraw && window_.IsVisible();
  const bool shown = shown_[vertical];
  uint32_t mask = given.mask;
  // A hidden bar listens only to calls that bring a range; a page or position alone is dropped.
  if (!(mask & kSifRange) && !shown)
    return 0;
  const int before = info.pos;
  bool changed = false;
  uint32_t page = given.page;
  int pos = given.pos;
  if (mask & kSifRange) {
    const int min = given.min;
    const int max = std::max(given.max, given.min);
    if (min != info.min || max != info.max) {
      info.min = min;
      info.max = max;
      // A new range can leave the stored page or position outside it, so both are sent through the
      // checks below with their present values. A page of 50 under a range cut to 0..9 becomes 10,
      // and the position then becomes 0.
      if (!(mask & kSifPage)) {
        mask |= kSifPage;
        page = info.page;
      }
      if (!(mask & kSifPos)) {
        mask |= kSifPos;
        pos = info.pos;
      }
      changed = true;
    }
  }
  if (mask & kSifPage) {
    const uint32_t length = uint32_t(std::abs(int64_t(info.max) - info.min)) + 1;
    page = std::min(page, length);
    if (page != info.page) {
      info.page = page;
      if (!(mask & kSifPos)) {
        mask |= kSifPos;
        pos = info.pos;
      }
      changed = true;
    }
  }
  // The last position is the one that shows the last page: in 0..99 with page 20, a given 95
  // becomes 80. A page of 0 counts as 1, so there the limit is max itself.
  if (mask & kSifPos) {
    if (pos < info.min)
      pos = info.min;
    else
      pos = std::min<int64_t>(pos, int64_t(info.max) - (int64_t(std::max(info.page, 1u)) - 1));
    if (pos != info.pos) {
      info.pos = pos;
      changed = true;
    }
  }
  if ((mask & kSifTrackPos) && given.trackPos != info.trackPos) {
    info.trackPos = given.trackPos;
    changed = true;
  }
  const int64_t spread = int64_t(info.max) - info.min;
  // The bar is needed when the range holds more than a page: 0..99 needs one for page 99 but not
  // for page 100. A call with neither range nor page keeps the present state.
  bool needed;
  if (mask & kSifRange)
    needed = info.min != info.max && spread >= int64_t(info.page);
  else if (mask & kSifPage)
    needed = spread >= int64_t(info.page);
  else
    needed = shown;

  bool redrawn = false;
  // Evaluated at each return, so it sees the final redrawn flag. It tests the caller's mask, not
  // the widened one: the old position comes back only if a position was given and the bar was not
  // redrawn.
  auto result = [&] { return (given.mask & kSifPos) && !redrawn ? before : info.pos; };
  if (!changed && !(mask & kSifDisableNoScroll)) {
    if (shown && redraw) {
      RedrawBar(vertical);
      redrawn = true;
    }
    return result();
  }
  // With this flag a shown bar stays when the content fits, and its arrows are disabled instead.
  if (mask & kSifDisableNoScroll) {
    if (shown)
      ArrowUpdate(vertical ? kSbVert : kSbHorz, needed ? kEsbEnableBoth : kEsbDisableBoth);
    else
      SetShown(vertical, needed);
    if (needed && redraw) {
      RedrawBar(vertical);
      redrawn = true;
    }
    return result();
  }
  // Showing or hiding the bar moves the content area, so the whole window is repainted rather than
  // the bar alone.
  if (needed != shown) {
    SetShown(vertical, needed);
    FrameChanged();
    return result();
  }
  if (needed && redraw) {
    RedrawBar(vertical);
    redrawn = true;
  }
  return result();
}

// The caller must fill in size and mask first. Fields not asked for are left untouched, and a mask
// naming none of the four gives false.
bool ScrollBars::GetInfo(int bar, ScrollInfo& out) const {
  if (out.size != ScrollInfo::kSize || !IsBar(bar))
    return false;
  const ScrollInfo& info = info_[bar == kSbVert];
  if (out.mask & kSifPage)
    out.page = info.page;
  if (out.mask & kSifPos)
    out.pos = info.pos;
  if (out.mask & kSifTrackPos)
    out.trackPos = info.trackPos;
  if (out.mask & kSifRange) {
    out.min = info.min;
    out.max = info.max;
  }
  return (out.mask & (kSifRange | kSifPage | kSifPos | kSifTrackPos)) != 0;
}

int ScrollBars::SetPos(int bar, int pos, bool redraw) {
  if (!IsBar(bar))
    return 0;
  ScrollInfo& info = info_[bar == kSbVert];
  const int previous = info.pos;
  info.pos = pos;  // stored as given: the window's own code keeps it in range
  if (redraw)
    RedrawBar(bar == kSbVert);
  return previous;
}

int ScrollBars::GetPos(int bar) const {
  return IsBar(bar) ? info_[bar == kSbVert].pos : 0;
}

// Page and position stay as they are. The range 0..0 hides a shown bar, but a wider range does not
// bring it back here; that takes ShowBar or SetInfo.
bool ScrollBars::SetRange(int bar, int min, int max, bool redraw) {
  if (!IsBar(bar))
    return false;
  const bool vertical = bar == kSbVert;
  info_[vertical].min = min;
  info_[vertical].max = max;
  if (min == 0 && max == 0 && shown_[vertical]) {
    SetShown(vertical, false);
    FrameChanged();
  }
  if (redraw)
    RedrawBar(vertical);
  return true;
}

bool ScrollBars::GetRange(int bar, int& min, int& max) const {
  if (!IsBar(bar))
    return false;
  min = info_[bar == kSbVert].min;
  max = info_[bar == kSbVert].max;
  return true;
}

// kSbCtl means the window itself rather than a bar. With kSbBoth the layout is renewed once, after
// both flags are set.
bool ScrollBars::ShowBar(int bar, bool show) {
  if (bar == kSbCtl) {
    window_.Show(show ? ShowMode::kShow : ShowMode::kHide);
    return true;
  }
  bool changed = false;
  for (bool vertical : {false, true}) {
    if (bar != kSbBoth && bar != (vertical ? kSbVert : kSbHorz))
      continue;
    if (shown_[vertical] != show) {
      SetShown(vertical, show);
      changed = true;
    }
  }
  if (changed)
    FrameChanged();
  return true;
}

// The answer is whether anything changed, so disabling an arrow that is already disabled gives
// false.
bool ScrollBars::EnableArrows(int bars, uint32_t arrows) {
  if (bars == kSbCtl)
    return false;
  return ArrowUpdate(bars, arrows) != 0;
}

// Two bits per bar are kept in disabledArrows_: bits 0 and 1 for the horizontal bar, 2 and 3 for
// the vertical one. For the vertical bar, arrows 1 gives binary 0100, and arrows 2 after that
// gives 1100.
int ScrollBars::ArrowUpdate(int bars, uint32_t arrows) {
  bool any = false;
  for (bool vertical : {false, true}) {
    if (bars != kSbBoth && bars != (vertical ? kSbVert : kSbHorz))
      continue;
    const int shift = vertical ? 2 : 0;
    const uint32_t old = disabledArrows_;
    disabledArrows_ &= ~(3u << shift);
    // Bits are only ever added: enabling one arrow again takes an enable-all first.
    if (arrows != kEsbEnableBoth)
      disabledArrows_ |= (((old >> shift) & 3) | (arrows & 3)) << shift;
    if (disabledArrows_ != old) {
      any = true;
      if (shown_[vertical])
        RedrawBar(vertical);
    }
  }
  return any ? 1 : 0;
}

// ---- the mouse ------------------------------------------------------------------------

bool ScrollBars::Send(bool vertical, uint32_t code, int pos) {
  // The handle is copied first because the handler may destroy the window and, through
  // OnFrameDestroy, this object. False means they are gone and no member may be touched.
  const WindowHandle self = window_.Handle();
  // The position has only 16 bits in the message: 70000 arrives as 4464. Drag keeps the full value
  // in trackPos before it sends.
  const WParam w = WParam(code & 0xFFFF) | (WParam(uint16_t(pos)) << 16);
  SendMessage(self, vertical ? kMsgVScroll : kMsgHScroll, w, 0);
  return IsWindow(self);
}

void ScrollBars::Press(int part, Point p) {
  const bool vertical = (part & kPartVertical) != 0;
  const int kind = part & 0xF;
  pressedPart_ = part;
  pressed_ = true;
  RedrawPart(part);
  if (!window_.HasCapture())
    window_.SetCapture();
  // Taking hold of the thumb sends nothing yet. The distance from the pointer to the thumb's start
  // is kept so that the thumb does not jump: a press at 70 on a thumb starting at 56 keeps 14.
  if (kind == kPartThumb) {
    const Layout l = BarLayout(vertical);
    trackPos_ = info_[vertical].pos;
    info_[vertical].trackPos = trackPos_;
    dragOffset_ = Along(vertical, p) - l.thumbStart;
    dragPress_ = p;
    dragStartThumb_ = l.thumbStart;
    return;
  }
  const uint32_t code = kind == kPartFirstArrow    ? kSbLineUp
                        : kind == kPartSecondArrow ? kSbLineDown
                        : kind == kPartPageBack    ? kSbPageUp
                                                   : kSbPageDown;
  repeatVertical_ = vertical;
  repeatCode_ = code;
  // The timer is set before the first step is sent, since this object may no longer exist when
  // Send returns.
  window_.SetTimer(kRepeatDelayTimer, behaviour_.repeatDelayMs);
  Send(vertical, code);
}

// Turns the pointer back into a position, the reverse of BarLayout. With the track starting at 16,
// 160 free pixels, range 0..99 and page 20, a grip of 14 and the pointer at 110 put the thumb at
// 96, 80 pixels in, which is position 40. Nothing is sent while the result equals the stored
// position.
void ScrollBars::Drag(Point p) {
  const bool vertical = (pressedPart_ & kPartVertical) != 0;
  const Layout l = BarLayout(vertical);
  const ScrollInfo& info = info_[vertical];
  const int free = l.secondArrowStart - l.firstArrowEnd - (l.thumbEnd - l.thumbStart);
  // Strayed too far across the bar, the thumb goes back to where the drag started.
  const bool strayed =
      behaviour_.snapBackAcross > 0 &&
      std::abs(Across(vertical, p) - Across(vertical, dragPress_)) >= behaviour_.snapBackAcross;
  const int along = strayed ? dragStartThumb_ : Along(vertical, p) - dragOffset_;
  const int offset = std::clamp(along - l.firstArrowEnd, 0, std::max(free, 0));
  // As many steps as BarLayout's divisor; with none, or with no free track, the position is min.
  const int range = info.max - info.min + 1 - int(info.page);
  const int pos = (range <= 0 || free <= 0) ? info.min : info.min + MulDiv(offset, range, free);
  if (pos == info.pos)
    return;
  trackPos_ = pos;
  info_[vertical].trackPos = pos;
  // A rich edit follows only final positions, so it is told each one as final.
  Send(vertical, richEdit_ ? kSbThumbPosition : kSbThumbTrack, pos);
}

// Ends a press, whether the button went up, the release was missed or the capture was lost. The
// press state is cleared only after the closing messages, so it still stands while the window
// handles them.
void ScrollBars::Release(Point p) {
  const WindowHandle self = window_.Handle();
  const bool vertical = (pressedPart_ & kPartVertical) != 0;
  const int kind = pressedPart_ & 0xF;
  if (window_.HasCapture())
    window_.ReleaseCapture();
  if (kind == kPartThumb) {
    // The second message is skipped if the first destroyed the window.
    if (!Send(vertical, kSbThumbPosition, trackPos_) || !Send(vertical, kSbEndScroll))
      return;
    // Dragging does not update hot_, so it is found anew; for the other parts the mouse moves kept
    // it current.
    hot_ = HitTest(p);
  } else {
    StopRepeat();
    if (!Send(vertical, kSbEndScroll))
      return;
  }
  if (!IsWindow(self))
    return;
  dragOffset_ = 0;
  repeatCode_ = 0;
  pressedPart_ = kPartNone;
  pressed_ = false;
  trackPos_ = 0;
  RedrawBar(vertical);
}

void ScrollBars::StopRepeat() {
  window_.KillTimer(kRepeatDelayTimer);
  window_.KillTimer(kRepeatTimer);
}

// Repeats the step of a held arrow or page area, as long as the press, the capture and the pointer
// position still allow it.
void ScrollBars::RepeatTick() {
  if (!pressed_) {
    window_.KillTimer(kRepeatTimer);
    return;
  }
  if (!window_.HasCapture()) {
    // Another window took the mouse: the press is over, as if released where it is.
    Point cursor;
    GetCursorPos(cursor);
    Release(window_.ScreenToClient(cursor));
    return;
  }
  if (hot_ != pressedPart_)
    return;  // the pointer left the part: wait until it comes back
  const int kind = pressedPart_ & 0xF;
  if (kind == kPartPageBack || kind == kPartPageForward) {
    Point cursor;
    if (!GetCursorPos(cursor))
      return;
    const Point at = window_.ScreenToClient(cursor);
    const Layout l = BarLayout(repeatVertical_);
    const int v = Along(repeatVertical_, at);
    // Paging stops once the thumb has reached the pointer.
    const bool go = kind == kPartPageBack ? v < l.thumbStart : v > l.thumbEnd;
    // Killing the timer ends the paging for this press, while leaving the part only pauses it.
    if (!go) {
      window_.KillTimer(kRepeatTimer);
      return;
    }
  }
  Send(repeatVertical_, repeatCode_);
}

// The delay timer fires once and hands over to the repeat timer, so the first repeat comes after
// both intervals.
bool ScrollBars::OnFrameTimer(Window& window, uint32_t id) {
  if (id == kRepeatDelayTimer) {
    window.KillTimer(kRepeatDelayTimer);
    window.SetTimer(kRepeatTimer, kRepeatMs);
    return true;
  }
  if (id == kRepeatTimer) {
    RepeatTick();
    return true;
  }
  return false;
}

bool ScrollBars::OnFrameMouseMove(Window& window, const MouseEvent& e) {
  if (pressed_ && !(e.keys & kMouseLeft)) {
    // The release went elsewhere: end the press here.
    Release(e.point);
    return true;
  }
  if (pressed_) {
    if ((pressedPart_ & 0xF) == kPartThumb) {
      Drag(e.point);
    } else if (HitTest(e.point) == pressedPart_) {
      hot_ = pressedPart_;
      RedrawPart(pressedPart_);
    } else if (hot_ != kPartNone) {
      SetHot(kPartNone);
    }
    return true;
  }
  const bool onVertical = ContainsInclusive(BarLayout(true).bar, e.point);
  const bool onHorizontal = ContainsInclusive(BarLayout(false).bar, e.point);
  // With edges counted in, the corner box shares its border with the bars, and there the bars win.
  if (ContainsInclusive(SizeBox(), e.point) && !onVertical && !onHorizontal) {
    SetHot(kPartNone);
    return true;
  }
  if (onVertical || onHorizontal) {
    const bool vertical = onVertical;
    // A bar without a thumb swallows the move but lights nothing.
    if (!BarLayout(vertical).hasThumb)
      return true;
    const int part = HitTestBar(vertical, e.point);
    if (part != kPartNone)
      SetHot(part);
    return true;
  }
  // Back in the content: the bars are left.
  if (!pressed_)
    SetHot(kPartNone);
  return false;
}

// Every button press on a bar or in the corner box is kept from the content, but only a single
// left click on a bar with a thumb starts an action.
bool ScrollBars::OnFrameButtonDown(Window& window, MouseButton button, bool doubleClick,
                                   const MouseEvent& e) {
  const bool onVertical = ContainsInclusive(BarLayout(true).bar, e.point);
  const bool onHorizontal = ContainsInclusive(BarLayout(false).bar, e.point);
  if (!onVertical && !onHorizontal)
    return ContainsInclusive(SizeBox(), e.point);
  if (button != MouseButton::kLeft || doubleClick)
    return true;  // double clicks on the bars are swallowed
  const bool vertical = onVertical;
  if (!BarLayout(vertical).hasThumb)
    return true;
  const int part = HitTestBar(vertical, e.point);
  if (part != kPartNone) {
    // Set before Press, whose redraw shows the part as pressed only if it is hot; RepeatTick needs
    // it too.
    hot_ = part;
    Press(part, e.point);
  }
  return true;
}

bool ScrollBars::OnFrameButtonUp(Window& window, MouseButton button, const MouseEvent& e) {
  if (button == MouseButton::kLeft && pressed_) {
    Release(e.point);
    return true;
  }
  // A release over a bar is swallowed even without a press, as button presses there are.
  return HitTest(e.point) != kPartNone || ContainsInclusive(BarLayout(true).bar, e.point) ||
         ContainsInclusive(BarLayout(false).bar, e.point);
}

void ScrollBars::OnFrameMouseLeave(Window& window) {
  // During a press the move handler looks after hot_, so leaving the window changes nothing.
  if (!pressed_)
    SetHot(kPartNone);
}

void ScrollBars::OnFramePaint(Window& window, DeviceContext& dc) {
  // The painter is optional: without one nothing is drawn, while geometry and mouse handling still
  // work.
  if (painter_)
    painter_->PaintBars(dc, *this);
}

// ---- for any window -------------------------------------------------------------------

int SetScrollInfo(Window& window, int bar, const ScrollInfo& info, bool redraw) {
  // In a window without attached bars, this and the functions below change nothing and answer 0 or
  // false.
  ScrollBars* bars = ScrollBars::Of(window);
  return bars ? bars->SetInfo(bar, info, redraw) : 0;
}

bool GetScrollInfo(const Window& window, int bar, ScrollInfo& info) {
  ScrollBars* bars = ScrollBars::Of(window);
  return bars && bars->GetInfo(bar, info);
}

int SetScrollPos(Window& window, int bar, int pos, bool redraw) {
  ScrollBars* bars = ScrollBars::Of(window);
  return bars ? bars->SetPos(bar, pos, redraw) : 0;
}

int GetScrollPos(const Window& window, int bar) {
  ScrollBars* bars = ScrollBars::Of(window);
  return bars ? bars->GetPos(bar) : 0;
}

bool SetScrollRange(Window& window, int bar, int min, int max, bool redraw) {
  ScrollBars* bars = ScrollBars::Of(window);
  return bars && bars->SetRange(bar, min, max, redraw);
}

bool GetScrollRange(const Window& window, int bar, int& min, int& max) {
  ScrollBars* bars = ScrollBars::Of(window);
  return bars && bars->GetRange(bar, min, max);
}

bool ShowScrollBar(Window& window, int bar, bool show) {
  // Even kSbCtl, which shows or hides the whole window, has no effect unless bars are attached.
  ScrollBars* bars = ScrollBars::Of(window);
  return bars && bars->ShowBar(bar, show);
}

bool EnableScrollBar(Window& window, int bars, uint32_t arrows) {
  // False can mean that no bars are attached, that kSbCtl was given or that the arrows were
  // already in that state.
  ScrollBars* model = ScrollBars::Of(window);
  return model && model->EnableArrows(bars, arrows);
}

}  // namespace platform
