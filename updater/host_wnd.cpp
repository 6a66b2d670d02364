/*
 * Hosts a tree of skin widgets in one platform window. Mouse, wheel and key events are turned into
 * SkinEvents and handed to root_, while painting, resizing and skin changes are passed down the
 * same tree. capture_ and buttonDown_ carry a press from ButtonDown through the drags to its end
 * in ButtonUp or OnCaptureLost; moved_ and lastScreen_ filter repeated moves.
 */
#include "updater/host_wnd.h"

#include "platform/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "updater/mem_paint_dc.h"
#include "updater/skin_widgets.h"

CHostWnd::CHostWnd() = default;

// The widgets go first, while the window they belong to still exists.
CHostWnd::~CHostWnd() {
  root_.ClearChildren();
  Destroy();
}

bool CHostWnd::Create(const platform::Rect& rect, platform::Window* owner,
                      const std::string& className, bool toolWindow) {
  CreateParams params;
  // An owner without a window yet is left out, and the window is created unowned.
  params.owner = owner && owner->IsCreated() ? owner : nullptr;
  params.rect = rect;
  params.className = className;
  params.title = className;
  params.toolWindow = toolWindow;
  return Window::Create(params);
}

bool CHostWnd::OnCreate() {
  SetDefaultCursor(platform::Cursor::Standard(platform::StandardCursor::kArrow));
  // Widgets of an earlier creation are dropped, and the root has its size before OnCreateWidgets
  // fills it. A false from there is passed on as the result.
  root_.ClearChildren();
  root_.SetRect(ClientRect());
  return OnCreateWidgets();
}

bool CHostWnd::PostFlushPaint() {
  if (!IsCreated())
    return false;
  // Posted, not sent: the caller returns at once and OnMessage flushes the tree when the queue
  // gets to it.
  platform::PostMessage(Handle(), kMsgFlushPaint);
  return true;
}

void CHostWnd::RedrawArea(const platform::Rect& rect) {
  Invalidate(rect, false);
  UpdateNow();
}

void CHostWnd::SetRegionFromFrame(const SkinFrame& frame) {
  platform::Region region;
  // If the frame yields no region, the window keeps its present shape.
  if (frame.BuildRegion(GetSize(), &region))
    SetRegion(region);
}

void CHostWnd::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Rect area = dc.ClipBounds();
  root_.AddDirty(area);
  CMemPaintDC mem(dc, area);
  mem.Dc().ClipRect(area);
  root_.PaintTree(mem);
}

void CHostWnd::OnSize(platform::Size size) {
  CSkinWnd::OnSize(size);
  root_.SetRect({0, 0, size.width, size.height});
  root_.UpdateLayout();
  InvalidateAll(false);
}

// `button` is added on top of the held keys, so a press or release names its button whether or not
// e.keys contains it. The tick is cut to 32 bits and wraps after about 49.7 days.
SkinEvent CHostWnd::MouseEventOf(int kind, const platform::MouseEvent& e, uint32_t button) const {
  SkinEvent ev;
  ev.kind = kind;
  ev.tick = uint32_t(platform::GetClock().TickMs());
  if (e.keys & platform::kMouseShift)
    ev.flags |= SkinEvent::kShift;
  if (e.keys & platform::kMouseControl)
    ev.flags |= SkinEvent::kCtrl;
  if (platform::GetModifiers() & platform::kModAlt)
    ev.flags |= SkinEvent::kAlt;
  if (e.keys & platform::kMouseLeft)
    ev.flags |= SkinEvent::kLeft;
  if (e.keys & platform::kMouseMiddle)
    ev.flags |= SkinEvent::kMiddle;
  if (e.keys & platform::kMouseRight)
    ev.flags |= SkinEvent::kRight;
  ev.flags |= button;
  ev.x = e.point.x;
  ev.y = e.point.y;
  return ev;
}

void CHostWnd::ButtonDown(const platform::MouseEvent& e, uint32_t button, bool doubleClick) {
  SkinEvent ev = MouseEventOf(SkinEvent::kButtonDown, e, button);
  if (doubleClick)
    ev.flags |= SkinEvent::kDoubleClick | SkinEvent::kDoubleClickSeen;
  // Only a press that the tree accepts takes the capture; otherwise later moves stay plain moves,
  // not drags.
  if (!root_.OnButtonDown(ev))
    return;
  buttonDown_ = true;
  if (!capture_) {
    SetCapture();
    capture_ = true;
  }
}

void CHostWnd::ButtonUp(const platform::MouseEvent& e, uint32_t button) {
  const SkinEvent ev = MouseEventOf(SkinEvent::kButtonUp, e, button);
  if (capture_) {
    // Cleared before the release, so that an OnCaptureLost caused by it returns early and the
    // widgets do not get a second button-up.
    capture_ = false;
    ReleaseCapture();
  }
  buttonDown_ = false;
  root_.OnButtonUp(ev, false);
}

void CHostWnd::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  // While a press is held, moves go to the tree as drags and skip the filter below.
  if (capture_ && buttonDown_) {
    root_.OnDrag(MouseEventOf(SkinEvent::kDrag, e, 0));
    return;
  }
  // A move that reports the same screen point again is dropped. OnMouseLeave resets moved_, so
  // coming back at that very point still counts.
  if (moved_ && e.screen == lastScreen_)
    return;
  lastScreen_ = e.screen;
  moved_ = true;
  root_.OnMouseMove(MouseEventOf(SkinEvent::kMouseMove, e, 0));
}

void CHostWnd::OnLButtonDown(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonDown(e);
  ButtonDown(e, SkinEvent::kLeft, false);
}

void CHostWnd::OnLButtonDblClk(const platform::MouseEvent& e) {
  ButtonDown(e, SkinEvent::kLeft, true);
}

void CHostWnd::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  ButtonUp(e, SkinEvent::kLeft);
}

void CHostWnd::OnRButtonDown(const platform::MouseEvent& e) {
  ButtonDown(e, SkinEvent::kRight, false);
}

void CHostWnd::OnRButtonUp(const platform::MouseEvent& e) {
  ButtonUp(e, SkinEvent::kRight);
}

void CHostWnd::OnMButtonDown(const platform::MouseEvent& e) {
  ButtonDown(e, SkinEvent::kMiddle, false);
}

void CHostWnd::OnMButtonUp(const platform::MouseEvent& e) {
  ButtonUp(e, SkinEvent::kMiddle);
}

bool CHostWnd::OnMouseWheel(const platform::MouseEvent& e, int delta) {
  SkinEvent ev = MouseEventOf(SkinEvent::kWheel, e, 0);
  ev.wheelDelta = int16_t(delta);
  return root_.OnWheel(ev);
}

bool CHostWnd::OnKeyDown(const platform::KeyEvent& e) {
  SkinEvent ev;
  ev.kind = SkinEvent::kKeyDown;
  ev.flags = e.modifiers;
  ev.key = e.key;
  ev.repeat = e.repeat ? 1 : 0;
  return root_.OnKeyDown(ev);
}

bool CHostWnd::OnKeyUp(const platform::KeyEvent& e) {
  SkinEvent ev;
  ev.kind = SkinEvent::kKeyUp;
  ev.flags = e.modifiers;
  ev.key = e.key;
  return root_.OnKeyUp(ev);
}

void CHostWnd::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  root_.OnHostMouseLeave();
  moved_ = false;
}

// No widget of the updater chooses a cursor of its own: the arrow everywhere.
bool CHostWnd::OnSetCursor(platform::Point) {
  platform::SetCursor(DefaultCursor());
  return true;
}

void CHostWnd::OnCaptureLost() {
  // Someone else took the mouse: the press ends where it stands.
  if (!capture_)
    return;
  capture_ = false;
  buttonDown_ = false;
  // The event carries no position or button; the `true` marks the end as a lost capture, where
  // ButtonUp passes false.
  SkinEvent ev;
  ev.kind = SkinEvent::kButtonUp;
  root_.OnButtonUp(ev, true);
}

platform::LResult CHostWnd::OnMessage(uint32_t id, platform::WParam, platform::LParam lparam) {
  if (id == kMsgFlushPaint) {
    root_.FlushPaint();
    return 0;
  }
  if (id == kMsgSkinChanged) {
    // Windows this one owns (the panel's install window and list) hear of it too.
    if (!IsChild() || lparam != 0) {
      // A child window called with lparam 0 does not pass the message on; a top-level one does so
      // in any case.
      for (platform::Window* child : Children())
        platform::SendMessage(child->Handle(), kMsgSkinChanged, 0, 0);
    }
    // The hook runs before the tree reloads, so what it changes is in place for the widgets.
    OnSkinChangedHook();
    root_.ReloadSkinTree();
    InvalidateAll(false);
    return 1;
  }
  return 0;
}
