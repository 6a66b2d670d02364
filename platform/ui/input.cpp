/*
 * Turns raw mouse and keyboard input into calls on windows. A mouse event goes to the capture
 * window or else the one under the point, a key to the focus window or else the active one, and
 * OnWindow then runs the handler by window handle. Buttons, modifiers, capture, focus and any
 * running drag sit in the desktop record under its mutex. The functions copy what they need inside
 * short locked blocks and release the mutex before window handlers run, because MakeEvent and much
 * else here lock it again.
 */
#include "platform/ui/input.h"

#include <algorithm>
#include <functional>

#include "platform/files.h"
#include "platform/gfx/cursor_file.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/window.h"

namespace platform {

using detail::GetDesktop;
using detail::LookupWindow;
using detail::WindowFriend;

namespace {

uint32_t ButtonBit(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return kMouseLeft;
    case MouseButton::kRight:
      return kMouseRight;
    case MouseButton::kMiddle:
      return kMouseMiddle;
  }
  return 0;
}

// Locks the desktop mutex, which is not recursive, so the caller must not hold it. The button mask
// is read at this moment: in a release, Deliver has already cleared the button that went up.
MouseEvent MakeEvent(const Window& w, Point screen) {
  auto& d = GetDesktop();
  uint32_t keys;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    keys = d.buttons;
    if (d.modifiers & kModShift)
      keys |= kMouseShift;
    if (d.modifiers & kModControl)
      keys |= kMouseControl;
  }
  return {w.ScreenToClient(screen), screen, keys};
}

// Goes through the children from last to first, so the later of two overlapping siblings wins, and
// descends in the child's own coordinates: point (50, 40) over a child at (30, 10) becomes (20,
// 30). A hidden or disabled child is passed over, which lets the point fall to a sibling beneath
// it or to `w` itself.
Window* ChildAt(Window* w, Point client) {
  const auto& children = w->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Window* c = *it;
    if (!c->IsShown() || !c->IsEnabled())
      continue;
    Rect r = c->RectInParent();
    if (!r.Contains(client))
      continue;
    Point inner = client - r.TopLeft();
    if (c->HasRegion() && !c->GetRegion().Contains(inner))
      continue;
    return ChildAt(c, inner);
  }
  return w;
}

// Where mouse input at the point goes: the capture window, else the window under the point
// (null when the point is on no window or on a disabled top-level window).
WindowHandle MouseTarget(Point screen, bool* captured) {
  auto& d = GetDesktop();
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    *captured = d.capture != kNoWindow;
    // Capture wins without any hit test or enabled check, so the capturing window gets input from
    // outside its bounds too.
    if (*captured)
      return d.capture;
  }
  Window* w = WindowFromPoint(screen);
  if (!w || !w->TopLevel()->IsEnabled())
    return kNoWindow;
  return w->Handle();
}

void OnWindow(WindowHandle handle, const std::function<void(Window&)>& action) {
  if (handle == kNoWindow)
    return;
  detail::RunOnWindow(handle, [&](Window& w) -> LResult {
    action(w);
    return 0;
  });
}

void Deliver(MouseButton button, Point screen, bool down, bool dbl) {
  if (down) {
    Point cursor;
    GetCursorPos(cursor);
    // A press at a new point is preceded by a move there, so the mouse window, cursor shape and
    // hover are up to date first. It runs before the button bit is set, so that move does not yet
    // show the button as held.
    if (cursor != screen)
      Input::MouseMove(screen);
  }
  auto& d = GetDesktop();
  bool endDrag = false;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    d.cursor = screen;
    if (down) {
      d.buttons |= ButtonBit(button);
    } else {
      d.buttons &= ~ButtonBit(button);
      // Only a left release ends a drag. Clearing the record here sends later moves back to normal
      // routing.
      if (button == MouseButton::kLeft && d.drag.window != kNoWindow) {
        d.drag = {};
        endDrag = true;
      }
    }
  }
  if (endDrag)
    return;  // the drag swallows its release
  bool captured;
  WindowHandle target = MouseTarget(screen, &captured);
  OnWindow(target, [&](Window& w) {
    // The handle is copied because Activate can run code that destroys the window; afterwards the
    // handle is tested, not the reference.
    WindowHandle self = w.Handle();
    if (down) {
      Window* top = w.TopLevel();
      if (!top->IsNoActivate() && !top->IsActive())
        top->Activate();
      if (!IsWindow(self))
        return;
    }
    MouseEvent e = MakeEvent(w, screen);
    if (!down) {
      WindowFriend::ButtonUp(w, button, e);
      return;
    }
    // A left press on the caption starts a window drag and the window gets no ButtonDown for it.
    // Under capture this is skipped, so the capturing window sees the press itself.
    if (button == MouseButton::kLeft && !captured &&
        WindowFriend::Hit(w, e.point) == HitTest::kCaption) {
      w.StartDragMove();
      return;
    }
    WindowFriend::ButtonDown(w, button, dbl, e);
  });
}

}  // namespace

namespace detail {

// The new window is stored before the old one hears of the leave, so a Leave handler that reads
// the state finds it current. Setting the same window again sends nothing.
void SetMouseWindow(WindowHandle handle) {
  auto& d = GetDesktop();
  WindowHandle previous;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    previous = d.mouseWindow;
    d.mouseWindow = handle;
  }
  if (previous != kNoWindow && previous != handle)
    OnWindow(previous, [](Window& w) { WindowFriend::Leave(w); });
}

// Repeats the targeting at the last known cursor position, for when windows changed under a mouse
// that did not move.
void RefreshMouseWindow() {
  auto& d = GetDesktop();
  Point cursor;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    if (d.capture != kNoWindow)
      return;
    cursor = d.cursor;
  }
  bool captured;
  SetMouseWindow(MouseTarget(cursor, &captured));
}

// A hover that comes due after the mouse went to another window is dropped.
void FireHover(WindowHandle handle) {
  auto& d = GetDesktop();
  Point cursor;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    if (d.mouseWindow != handle)
      return;
    cursor = d.cursor;
  }
  if (Window* w = LookupWindow(handle))
    WindowFriend::Hover(*w, MakeEvent(*w, cursor));
}

}  // namespace detail

Window* WindowFromPoint(Point screen) {
  for (WindowHandle h : TopLevelWindows()) {
    Window* w = LookupWindow(h);
    if (!w || !w->IsVisible() || w->InMinimizedGroup())
      continue;
    Rect r = w->RectInParent();
    if (!r.Contains(screen))
      continue;
    Point client = screen - r.TopLeft();
    if (w->HasRegion() && !w->GetRegion().Contains(client))
      continue;
    // A per-pixel-alpha window is not there where it is fully transparent.
    if (w->GetLayeredMode() == LayeredMode::kPerPixelAlpha &&
        AlphaOf(w->GetSurface().PixelAt(client.x, client.y)) == 0)
      continue;
    // A disabled window is still returned, so it blocks the windows after it in the list;
    // MouseTarget then turns it into no target.
    return w->IsEnabled() ? ChildAt(w, client) : w;
  }
  return nullptr;
}

// An unreadable file still gives a cursor that carries the file name, only without a picture.
Cursor Cursor::FromFile(const std::string& gbkPath) {
  Cursor c;
  c.fromFile_ = true;
  c.file_ = gbkPath;
  auto picture = std::make_shared<CursorPicture>();
  if (ReadCursorFile(ResolvePath(gbkPath), picture.get()))
    c.picture_ = std::move(picture);
  return c;
}

namespace Input {

void MouseMove(Point screen) {
  auto& d = GetDesktop();
  detail::Desktop::Drag drag;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    d.cursor = screen;
    drag = d.drag;
  }
  // The position is worked out from where the drag began, not from the previous move, so lost
  // moves cause no drift. A window at (100, 50) grabbed at (120, 60) stands at (130, 80) once the
  // mouse is at (150, 90).
  if (drag.window != kNoWindow) {
    OnWindow(drag.window,
             [&](Window& w) { w.SetPosition(drag.startTopLeft + (screen - drag.start)); });
    return;
  }
  bool captured;
  WindowHandle target = MouseTarget(screen, &captured);
  detail::SetMouseWindow(target);
  if (target == kNoWindow) {
    SetCursor(Cursor());
    return;
  }
  OnWindow(target, [&](Window& w) {
    WindowHandle self = w.Handle();
    MouseEvent e = MakeEvent(w, screen);
    WindowFriend::RestartHover(w, screen);
    if (!captured && !WindowFriend::SetCursor(w, e.point))
      SetCursor(w.DefaultCursor());
    // The cursor handler above may have destroyed the window, hence the test by handle before the
    // move is delivered.
    if (IsWindow(self))
      WindowFriend::MouseMove(w, e);
  });
}

void ButtonDown(MouseButton button, Point screen) {
  Deliver(button, screen, true, false);
}

void ButtonUp(MouseButton button, Point screen) {
  Deliver(button, screen, false, false);
}

void DoubleClick(MouseButton button, Point screen) {
  Deliver(button, screen, true, true);
}

void Click(Point screen, MouseButton button) {
  ButtonDown(button, screen);
  ButtonUp(button, screen);
}

void Wheel(Point screen, int delta) {
  bool captured;
  WindowHandle target = MouseTarget(screen, &captured);
  OnWindow(target, [&](Window& w) {
    // Unwanted wheel turns climb to the parent, as list views inside panels expect.
    for (Window* at = &w; at; at = at->Parent())
      if (WindowFriend::Wheel(*at, MakeEvent(*at, screen), delta))
        return;
  });
}

namespace {

WindowHandle KeyTarget() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.focus != kNoWindow ? d.focus : d.active;
}

// Lists a parent before its children, in child order, which is the order Tab follows. A hidden or
// disabled window drops out with its whole subtree.
void CollectTabStops(Window* w, std::vector<Window*>& out) {
  for (Window* c : w->Children()) {
    if (!c->IsShown() || !c->IsEnabled())
      continue;
    if (c->IsTabStop())
      out.push_back(c);
    CollectTabStops(c, out);
  }
}

void MoveToNextTabStop(Window& from, bool backwards) {
  std::vector<Window*> stops;
  Window* top = from.TopLevel();
  CollectTabStops(top, stops);
  if (stops.empty())
    return;
  auto at = std::find(stops.begin(), stops.end(), &from);
  size_t n = stops.size();
  size_t index;
  // Starting from a window that is no tab stop, Tab goes to the first stop and Shift+Tab to the
  // last. Otherwise adding n - 1 steps back without going below zero: with four stops, back from 0
  // gives 3 % 4 = 3.
  if (at == stops.end())
    index = backwards ? n - 1 : 0;
  else
    index = (size_t(at - stops.begin()) + (backwards ? n - 1 : 1)) % n;
  stops[index]->SetFocus();
}

}  // namespace

void KeyDown(uint32_t key, bool repeat) {
  auto& d = GetDesktop();
  uint32_t modifiers;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    modifiers = d.modifiers;
    if (!repeat) {
      // Each fresh press takes the next serial number, which orders it against keyboardSince. A
      // key pressed at serial 7 has its repeats ignored once keyboardSince is 8.
      d.keys.down[key] = d.keys.lastPress = ++d.keys.serial;
    } else {
      // The repeat of a key pressed before the active window took the keyboard (a box that
      // came up while the key was held) is no press for that window.
      const auto held = d.keys.down.find(key);
      // A repeat with no recorded press is dropped as well.
      if (held == d.keys.down.end() || held->second < d.keys.keyboardSince)
        return;
    }
  }
  OnWindow(KeyTarget(), [&](Window& w) {
    // The window gets the key first; Tab, Enter and Escape act on the dialog only when it declines
    // them.
    if (WindowFriend::KeyDown(w, {key, modifiers, repeat}))
      return;
    Window* top = w.TopLevel();
    if (key == kKeyTab)
      MoveToNextTabStop(w, (modifiers & kModShift) != 0);
    else if (key == kKeyEnter)
      WindowFriend::Ok(*top);
    else if (key == kKeyEscape)
      WindowFriend::Cancel(*top);
  });
}

void KeyUp(uint32_t key) {
  auto& d = GetDesktop();
  uint32_t modifiers;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    modifiers = d.modifiers;
    // Forgetting the press means a stray repeat after the release is ignored by KeyDown.
    d.keys.down.erase(key);
  }
  OnWindow(KeyTarget(), [&](Window& w) { WindowFriend::KeyUp(w, {key, modifiers, false}); });
}

void Char(const std::string& gbkText, bool repeat) {
  if (gbkText.empty())
    return;
  {
    auto& d = GetDesktop();
    std::lock_guard<std::mutex> guard(d.mutex);
    // Text comes without a key code, so a repeat is judged by the latest press of any key.
    if (!repeat)
      d.keys.lastPress = ++d.keys.serial;
    else if (d.keys.lastPress < d.keys.keyboardSince)
      return;  // typed by a key held since before the active window took the keyboard
  }
  OnWindow(KeyTarget(), [&](Window& w) { WindowFriend::Char(w, gbkText); });
}

void SetModifiers(uint32_t modifiers) {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  d.modifiers = modifiers;
}

// Writes the fields directly, so no window is told that it lost the mouse, the capture or the
// focus.
void Reset() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  d.cursor = {};
  d.buttons = 0;
  d.modifiers = 0;
  d.mouseWindow = kNoWindow;
  d.capture = kNoWindow;
  d.focus = kNoWindow;
  d.active = kNoWindow;
  d.keys = {};
  d.activated.clear();
  d.drag = {};
  d.cursorShape = Cursor();
}

}  // namespace Input

}  // namespace platform
