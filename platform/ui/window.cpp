#include "platform/ui/window.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

#include "platform/clock.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/desktop.h"
#include "platform/ui/frame_hook.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/screen.h"

namespace platform {

namespace detail {

namespace {

[[maybe_unused]] bool OnOwningThread(const Window& w, const std::shared_ptr<QueueState>& queue) {
  return queue && queue->thread == std::this_thread::get_id();
}

// Calls a handler on the window's own thread; nothing when it is gone.
void Notify(WindowHandle handle, const std::function<void(Window&)>& action) {
  if (handle == kNoWindow)
    return;
  RunOnWindow(handle, [&](Window& w) -> LResult {
    action(w);
    return 0;
  });
}

// Puts a top-level window at the top of its band of the z-order (top-most windows first).
void PlaceOnTop(std::vector<WindowHandle>& order, WindowHandle handle, bool topMost) {
  order.erase(std::remove(order.begin(), order.end(), handle), order.end());
  auto at = order.begin();
  if (!topMost) {
    while (at != order.end()) {
      Window* w = LookupWindow(*at);
      if (!w || !w->IsTopMost())
        break;
      ++at;
    }
  }
  order.insert(at, handle);
}

}  // namespace

LResult DispatchToWindow(Window& window, uint32_t id, WParam wparam, LParam lparam) {
  return WindowFriend::Dispatch(window, id, wparam, lparam);
}

void FireTimer(Window& window, uint32_t id) {
  WindowFriend::Timer(window, id);
}

void PaintTopLevel(Window& window) {
  window.UpdateNow();
}

void BeginModal(Window& window) {
  int code = 0;
  bool ended = WindowFriend::ModalEnded(window, &code);
  WindowFriend::SetModal(window, true, ended, code);
}

bool ModalEnded(Window& window, int* code) {
  return WindowFriend::ModalEnded(window, code);
}

void ResetModal(Window& window) {
  WindowFriend::SetModal(window, false, false, 0);
}

void SetModalEnded(Window& window, int code) {
  WindowFriend::SetModal(window, window.IsInModalRun(), true, code);
}

void WindowFriend::MouseMove(Window& w, const MouseEvent& e) {
  if (w.frameHook_ && w.frameHook_->OnFrameMouseMove(w, e))
    return;
  w.OnMouseMove(e);
}

void WindowFriend::Timer(Window& w, uint32_t id) {
  if (w.frameHook_ && w.frameHook_->OnFrameTimer(w, id))
    return;
  w.OnTimer(id);
}

void WindowFriend::ButtonDown(Window& w, MouseButton b, bool dbl, const MouseEvent& e) {
  dbl = dbl && w.doubleClicks_;
  if (w.frameHook_ && w.frameHook_->OnFrameButtonDown(w, b, dbl, e))
    return;
  switch (b) {
    case MouseButton::kLeft:
      dbl ? w.OnLButtonDblClk(e) : w.OnLButtonDown(e);
      break;
    case MouseButton::kRight:
      dbl ? w.OnRButtonDblClk(e) : w.OnRButtonDown(e);
      break;
    case MouseButton::kMiddle:
      w.OnMButtonDown(e);
      break;
  }
}

void WindowFriend::ButtonUp(Window& w, MouseButton b, const MouseEvent& e) {
  if (w.frameHook_ && w.frameHook_->OnFrameButtonUp(w, b, e))
    return;
  switch (b) {
    case MouseButton::kLeft:
      w.OnLButtonUp(e);
      break;
    case MouseButton::kRight:
      w.OnRButtonUp(e);
      break;
    case MouseButton::kMiddle:
      w.OnMButtonUp(e);
      break;
  }
}

LResult WindowFriend::Dispatch(Window& w, uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case kMsgClose:
      w.OnClose();
      return 0;
    case kMsgSysCommand:
      if (wparam == kSysCommandMove)
        w.StartDragMove();
      else if (wparam == kSysCommandClose)
        w.OnClose();
      else  // the window's own system-menu items
        return w.OnMessage(id, wparam, lparam);
      return 0;
    case kMsgMouseLeave:
      Leave(w);
      return 0;
    default:
      return w.OnMessage(id, wparam, lparam);
  }
}

void WindowFriend::Leave(Window& w) {
  if (w.frameHook_)
    w.frameHook_->OnFrameMouseLeave(w);
  if (!w.trackLeave_)
    return;
  w.trackLeave_ = false;
  w.queue_->hovers.erase(w.handle_);
  w.OnMouseLeave();
}

void WindowFriend::RestartHover(Window& w, Point screen) {
  auto it = w.queue_->hovers.find(w.handle_);
  if (it == w.queue_->hovers.end())
    return;
  // The mouse may wander a little without starting the wait again.
  if (std::abs(screen.x - it->second.anchor.x) <= 2 &&
      std::abs(screen.y - it->second.anchor.y) <= 2)
    return;
  it->second.anchor = screen;
  it->second.due = GetClock().TickMs() + it->second.delay;
}

}  // namespace detail

namespace {

// Moves `h` to the end of the activation history; the desktop's lock is held.
void NoteActivated(detail::Desktop& d, WindowHandle h) {
  std::erase(d.activated, h);
  d.activated.push_back(h);
}

Window* NextToActivate(const Window* gone);

}  // namespace

using detail::GetDesktop;
using detail::LookupWindow;
using detail::WindowFriend;

Window::Window() = default;

Window::~Window() {
  DestroyWindow(false);
}

bool Window::Create(const CreateParams& params) {
  if (handle_ != kNoWindow)
    return false;
  std::shared_ptr<detail::QueueState> queue = detail::CurrentQueueState();
  if (params.parent && (!params.parent->IsCreated() || params.parent->queue_ != queue))
    return false;
  if (params.owner && !params.owner->IsCreated())
    return false;
  queue_ = queue;
  parent_ = params.parent;
  owner_ = params.parent ? nullptr : (params.owner ? params.owner->TopLevel() : nullptr);
  id_ = params.id;
  className_ = params.className;
  title_ = params.title;
  rect_ = params.rect;
  if (rect_.right < rect_.left)
    rect_.right = rect_.left;
  if (rect_.bottom < rect_.top)
    rect_.bottom = rect_.top;
  shown_ = false;
  enabled_ = true;
  topMost_ = params.topMost;
  tabStop_ = params.tabStop;
  noActivate_ = params.noActivate;
  toolWindow_ = params.toolWindow;
  doubleClicks_ = params.doubleClicks;
  handle_ = detail::RegisterWindow(this, queue_);
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    if (owner_)
      owner_->owned_.push_back(this);
    auto& desktop = GetDesktop();
    std::lock_guard<std::mutex> guard(desktop.mutex);
    detail::PlaceOnTop(desktop.zOrder, handle_, topMost_);
  }
  WindowHandle self = handle_;
  if (!OnCreate()) {
    if (IsWindow(self))
      Destroy();
    return false;
  }
  if (!IsWindow(self))
    return false;
  // The first size notice comes at creation, so a window that shapes itself in OnSize
  // (rounded corners) has its shape from the start.
  OnSize(rect_.GetSize());
  if (!IsWindow(self))
    return false;
  if (params.visible)
    Show(noActivate_ ? ShowMode::kShowNoActivate : ShowMode::kShow);
  return true;
}

bool Window::CreateChild(Window* parent, const Rect& rect, int id, const std::string& className,
                         uint32_t flags) {
  if (!parent)
    return false;
  CreateParams params;
  params.parent = parent;
  params.rect = rect;
  params.id = id;
  params.className = className;
  params.visible = (flags & kChildVisible) != 0;
  params.tabStop = (flags & kChildTabStop) != 0;
  return Create(params);
}

void Window::Destroy() {
  DestroyWindow(true);
}

void Window::DestroyWindow(bool callHandlers) {
  if (handle_ == kNoWindow || destroying_)
    return;
  assert(detail::OnOwningThread(*this, queue_) || !queue_->alive);
  destroying_ = true;
  WindowHandle self = handle_;
  bool wasVisible = IsVisible();
  if (callHandlers)
    OnDestroy();
  if (FrameHook* hook = std::exchange(frameHook_, nullptr))
    hook->OnFrameDestroy(*this);
  // Children and owned windows are whole objects still: they hear of it even when this
  // window goes because its own object is being destructed.
  for (Window* w : std::vector<Window*>(owned_))
    w->DestroyWindow(true);
  for (Window* c : std::vector<Window*>(children_))
    c->DestroyWindow(true);

  bool wasActive = false;
  {
    auto& d = GetDesktop();
    std::lock_guard<std::mutex> guard(d.mutex);
    d.zOrder.erase(std::remove(d.zOrder.begin(), d.zOrder.end(), self), d.zOrder.end());
    d.activated.erase(std::remove(d.activated.begin(), d.activated.end(), self), d.activated.end());
    if (d.focus == self)
      d.focus = kNoWindow;
    if (d.capture == self)
      d.capture = kNoWindow;
    if (d.mouseWindow == self)
      d.mouseWindow = kNoWindow;
    if (d.drag.window == self)
      d.drag = {};
    if (d.active == self) {
      detail::SetActive(d, kNoWindow);
      wasActive = true;
    }
  }
  // The activation goes where hiding the window would send it.
  Window* activateNext = wasActive ? NextToActivate(this) : nullptr;
  if (wasActive && !activateNext && owner_ && owner_->IsVisible() &&
      !WindowFriend::Destroying(*owner_))
    activateNext = owner_;
  for (auto it = queue_->timers.begin(); it != queue_->timers.end();)
    it = it->first.first == self ? queue_->timers.erase(it) : std::next(it);
  queue_->hovers.erase(self);
  queue_->paintPending.erase(self);
  detail::UnregisterWindow(self);

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (wasVisible && parent_->IsCreated())
      parent_->Invalidate(rect_);
  }
  if (owner_) {
    auto& owned = owner_->owned_;
    owned.erase(std::remove(owned.begin(), owned.end(), this), owned.end());
  }
  handle_ = kNoWindow;
  parent_ = nullptr;
  owner_ = nullptr;
  invalid_ = Region();
  surface_ = Surface();  // as for a hidden one: an object that lives on holds no picture
  trackLeave_ = false;
  shown_ = false;
  minimized_ = false;
  destroying_ = false;
  if (activateNext && activateNext->IsCreated())
    activateNext->Activate();
}

Window* Window::TopLevel() {
  Window* w = this;
  while (w->parent_)
    w = w->parent_;
  return w;
}

const Window* Window::TopLevel() const {
  const Window* w = this;
  while (w->parent_)
    w = w->parent_;
  return w;
}

Window* Window::Child(int id) const {
  for (Window* c : children_)
    if (c->id_ == id)
      return c;
  return nullptr;
}

bool Window::IsDescendantOf(const Window* ancestor) const {
  for (const Window* w = this; w; w = w->parent_)
    if (w == ancestor)
      return true;
  return false;
}

Rect Window::WindowRect() const {
  if (!parent_)
    return rect_;
  Point origin = parent_->ClientToScreen(rect_.TopLeft());
  return Rect::FromXYWH(origin.x, origin.y, rect_.Width(), rect_.Height());
}

Point Window::ClientToScreen(Point p) const {
  return p + WindowRect().TopLeft();
}
Point Window::ScreenToClient(Point p) const {
  return p - WindowRect().TopLeft();
}
Rect Window::ClientToScreen(const Rect& r) const {
  return r.Translated(WindowRect().TopLeft());
}
Rect Window::ScreenToClient(const Rect& r) const {
  Point o = WindowRect().TopLeft();
  return r.Translated(-o.x, -o.y);
}

void Window::Move(const Rect& requested) {
  if (handle_ == kNoWindow)
    return;
  Rect rect = requested;
  if (rect.right < rect.left)
    rect.right = rect.left;
  if (rect.bottom < rect.top)
    rect.bottom = rect.top;
  Rect old = rect_;
  if (old == rect)
    return;
  bool sized = old.GetSize() != rect.GetSize();
  bool moved = old.TopLeft() != rect.TopLeft();
  WindowHandle self = handle_;
  if (parent_ && IsVisible())
    parent_->Invalidate(old);
  rect_ = rect;
  if (!parent_ && sized && shown_)
    surface_.Resize(rect.Width(), rect.Height());
  if (moved)
    OnMove(rect.TopLeft());
  if (!IsWindow(self))
    return;
  if (sized)
    OnSize(rect.GetSize());
  if (!IsWindow(self))
    return;
  if (parent_)
    parent_->Invalidate(rect_);
  else if (sized)
    InvalidateAll();
}

void Window::SetPosition(Point topLeft) {
  Move(Rect::FromXYWH(topLeft.x, topLeft.y, rect_.Width(), rect_.Height()));
}

void Window::SetSize(Size size) {
  Move(Rect::FromXYWH(rect_.left, rect_.top, size.width, size.height));
}

void Window::CenterOn(const Window* other) {
  Rect area;
  if (other && other->IsCreated() && other->IsVisible()) {
    area = other->WindowRect();
    if (parent_)
      area = parent_->ScreenToClient(area);
  } else {
    area = parent_ ? parent_->ClientRect() : WorkArea();
  }
  Point at{area.left + (area.Width() - rect_.Width()) / 2,
           area.top + (area.Height() - rect_.Height()) / 2};
  if (!parent_) {
    // Keep a top-level window on the screen's work area where it fits.
    Rect work = WorkArea();
    at.x = std::max(work.left, std::min(at.x, work.right - rect_.Width()));
    at.y = std::max(work.top, std::min(at.y, work.bottom - rect_.Height()));
  }
  SetPosition(at);
}

void Window::CenterOnWorkArea() {
  CenterOn(nullptr);
}

void Window::CenterOnOwner() {
  CenterOn(parent_ ? parent_ : owner_);
}

bool Window::IsVisible() const {
  for (const Window* w = this; w; w = w->parent_)
    if (!w->shown_)
      return false;
  return handle_ != kNoWindow;
}

void Window::Show(ShowMode mode) {
  if (handle_ == kNoWindow)
    return;
  if (mode == ShowMode::kMinimize) {
    Minimize();
    return;
  }
  if (mode == ShowMode::kRestore)
    mode = ShowMode::kShow;
  bool show = mode != ShowMode::kHide;
  WindowHandle self = handle_;
  if (minimized_) {
    minimized_ = false;
    if (show && shown_) {
      InvalidateAll();
      if (mode == ShowMode::kShow)
        Activate();
      detail::RefreshMouseWindow();
      return;
    }
  }
  if (show == shown_) {
    if (show && mode == ShowMode::kShow && !parent_)
      Activate();
    return;
  }
  shown_ = show;
  if (!parent_ && show)
    surface_.Resize(rect_.Width(), rect_.Height());
  OnShow(show);
  if (!IsWindow(self))
    return;
  if (show) {
    InvalidateAll();
    if (!parent_ && mode == ShowMode::kShow)
      Activate();
    detail::RefreshMouseWindow();
  } else {
    if (parent_)
      parent_->Invalidate(rect_);
    else if (!shown_)        // (its hide handler may have shown it again)
      surface_ = Surface();  // painted afresh when shown again: no need to hold it meanwhile
    ForgetHiddenState();
  }
}

bool Window::InMinimizedGroup() const {
  for (const Window* w = TopLevel(); w; w = w->owner_ ? w->owner_->TopLevel() : nullptr)
    if (w->minimized_)
      return true;
  return false;
}

void Window::Minimize() {
  if (parent_ || minimized_)
    return;
  WindowHandle self = handle_;
  if (!shown_) {
    shown_ = true;
    OnShow(true);
    if (!IsWindow(self))
      return;
  }
  minimized_ = true;
  ForgetHiddenState();
  // The windows it owns leave the screen with it: none of them keeps the activation, the
  // keyboard or the mouse (the game's chat panel the player was typing in).
  std::vector<WindowHandle> group;
  for (Window* w : owned_)
    group.push_back(w->handle_);
  for (size_t i = 0; i < group.size(); ++i) {
    Window* w = LookupWindow(group[i]);
    if (!IsWindow(self))
      return;
    if (!w || !w->shown_)
      continue;
    for (Window* o : w->owned_)
      group.push_back(o->handle_);
    w->ForgetHiddenState();
  }
}

namespace {

bool CanTakeActivation(const Window& w) {
  return w.IsVisible() && !w.InMinimizedGroup() && w.IsEnabled() && !w.IsNoActivate() &&
         !WindowFriend::Destroying(w);
}

// The top-level window that takes the activation when `gone` goes from view. First the window
// the player used last before it that can still take it: a box hands the activation back to
// the dialog it was answered over, the bag closed over the game to the game (not to the main
// window that owns the bag, which would bury the game), a dialog of the game to the game (not
// to its chat bar or panel, which stand above it but were not used). Windows it owns go with
// it.
// Else, for windows never active, the window group the player sees below it: owned windows
// stand above their owner, so the first window below is often a pop-up of the window the
// player means, and the activation climbs its owners to the group's own window (it stops at
// the hidden window's own owner, and below an owner that cannot take it).
Window* NextToActivate(const Window* gone) {
  std::vector<WindowHandle> used, order;
  {
    auto& d = GetDesktop();
    std::lock_guard<std::mutex> guard(d.mutex);
    used = d.activated;
    order = d.zOrder;
  }
  auto ownedByGone = [gone](const Window* w) {
    for (; w; w = w->Owner())
      if (w == gone)
        return true;
    return false;
  };
  for (auto it = used.rbegin(); it != used.rend(); ++it) {
    Window* w = LookupWindow(*it);
    if (w && CanTakeActivation(*w) && !ownedByGone(w))
      return w;
  }
  for (WindowHandle h : order) {
    Window* w = LookupWindow(h);
    if (!w || !CanTakeActivation(*w) || ownedByGone(w))
      continue;
    while (w != gone->Owner() && w->Owner() && CanTakeActivation(*w->Owner()))
      w = w->Owner();
    return w;
  }
  return nullptr;
}

}  // namespace

void Window::ForgetHiddenState() {
  auto& d = GetDesktop();
  WindowHandle focus, capture, active;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    focus = d.focus;
    capture = d.capture;
    active = d.active;
    // Shown again, a window takes its place in the history only when it is used again: a box
    // shown anew and left unanswered is not where the activation goes back to.
    if (!parent_)
      std::erase(d.activated, handle_);
  }
  auto inside = [&](WindowHandle h) {
    Window* w = LookupWindow(h);
    return w && w->IsDescendantOf(this);
  };
  if (capture != kNoWindow && inside(capture)) {
    if (Window* w = LookupWindow(capture))
      w->ReleaseCapture();
  }
  if (!parent_ && active == handle_) {
    {
      std::lock_guard<std::mutex> guard(d.mutex);
      detail::SetActive(d, kNoWindow);
    }
    OnActivate(false);
    // The activation goes to the window group the player sees next (a box opened over the
    // game hands it back to the game, not to the lobby that owns the box), or else to the
    // owner.
    WindowHandle self = handle_;
    Window* next = NextToActivate(this);
    if (!next && owner_ && owner_->IsVisible() && !WindowFriend::Destroying(*owner_))
      next = owner_;
    if (next)
      next->Activate();
    // The keyboard never stays in a hidden window, also when the window that was to take
    // it could not (a minimised owner becomes active only when it is restored).
    if (!IsWindow(self))
      return;
    {
      std::lock_guard<std::mutex> guard(d.mutex);
      focus = d.focus;
    }
    if (focus != kNoWindow && inside(focus)) {
      {
        std::lock_guard<std::mutex> guard(d.mutex);
        d.focus = kNoWindow;
      }
      detail::Notify(focus, [](Window& w) { w.OnKillFocus(kNoWindow); });
    }
  } else if (parent_ && focus != kNoWindow && inside(focus)) {
    TopLevel()->SetFocus();
  }
  detail::RefreshMouseWindow();
}

void Window::Enable(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  if (!enabled) {
    auto& d = GetDesktop();
    WindowHandle focus;
    {
      std::lock_guard<std::mutex> guard(d.mutex);
      focus = d.focus;
    }
    Window* f = LookupWindow(focus);
    if (parent_ && f && f->IsDescendantOf(this))
      TopLevel()->SetFocus();
  }
}

void Window::SetTopMost(bool topMost) {
  topMost_ = topMost;
  if (!parent_ && handle_ != kNoWindow) {
    auto& d = GetDesktop();
    std::lock_guard<std::mutex> guard(d.mutex);
    detail::PlaceOnTop(d.zOrder, handle_, topMost_);
  }
}

void Window::BringToTop() {
  if (handle_ == kNoWindow)
    return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
    InvalidateAll(false);
    return;
  }
  {
    auto& d = GetDesktop();
    std::lock_guard<std::mutex> guard(d.mutex);
    detail::PlaceOnTop(d.zOrder, handle_, topMost_);
  }
  // Owned windows stay above their owner.
  for (Window* w : std::vector<Window*>(owned_))
    if (w->IsCreated())
      w->BringToTop();
}

void Window::PlaceBelow(const Window& sibling) {
  if (handle_ == kNoWindow || !parent_ || sibling.parent_ != parent_ || &sibling == this)
    return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  siblings.insert(std::find(siblings.begin(), siblings.end(), &sibling), this);
  if (IsVisible())
    InvalidateAll(false);
}

void Window::Activate() {
  if (handle_ == kNoWindow)
    return;
  Window* top = TopLevel();
  if (top->minimized_)
    return;  // it becomes active when it is restored
  WindowHandle topHandle = top->handle_;
  auto& d = GetDesktop();
  WindowHandle previous, focus;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    previous = d.active;
    focus = d.focus;
    detail::SetActive(d, topHandle);
    NoteActivated(d, topHandle);
  }
  top->BringToTop();
  if (previous == topHandle)
    return;
  detail::Notify(previous, [](Window& w) { w.OnActivate(false); });
  if (!IsWindow(topHandle))
    return;
  top->demandsAttention_ = false;
  top->OnActivate(true);
  // The keyboard goes with the activation, unless it already is inside this window.
  Window* f = LookupWindow(focus);
  if (IsWindow(topHandle) && !(f && f->IsDescendantOf(top)))
    top->SetFocus();
}

void Window::SetIcon(Surface icon) {
  static std::atomic<uint64_t> serials{0};
  icon_ = std::move(icon);
  iconSerial_ = ++serials;
}

void Window::RequestAttention() {
  Window* top = TopLevel();
  if (handle_ == kNoWindow || top->IsActive() || top->demandsAttention_)
    return;
  // The display sees it when the queue next runs out of work.
  top->demandsAttention_ = true;
}

bool Window::IsActive() const {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return handle_ != kNoWindow && d.active == TopLevel()->handle_;
}

void Window::SetFocus() {
  if (handle_ == kNoWindow)
    return;
  auto& d = GetDesktop();
  WindowHandle previous, active;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    previous = d.focus;
    active = d.active;
    if (previous == handle_)
      return;
    d.focus = handle_;
  }
  WindowHandle self = handle_;
  if (active != TopLevel()->handle_) {
    // Activating without moving the focus again: the focus is already ours.
    Window* top = TopLevel();
    {
      std::lock_guard<std::mutex> guard(d.mutex);
      detail::SetActive(d, top->handle_);
      NoteActivated(d, top->handle_);
    }
    top->BringToTop();
    detail::Notify(active, [](Window& w) { w.OnActivate(false); });
    if (!IsWindow(self))
      return;
    top->demandsAttention_ = false;
    top->OnActivate(true);
  }
  detail::Notify(previous, [self](Window& w) { w.OnKillFocus(self); });
  if (IsWindow(self))
    OnSetFocus(previous);
}

bool Window::HasFocus() const {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return handle_ != kNoWindow && d.focus == handle_;
}

void Window::SetCapture() {
  if (handle_ == kNoWindow)
    return;
  auto& d = GetDesktop();
  WindowHandle previous;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    previous = d.capture;
    d.capture = handle_;
    d.mouseWindow = handle_;
  }
  if (previous != handle_)
    detail::Notify(previous, [](Window& w) { w.OnCaptureLost(); });
}

void Window::ReleaseCapture() {
  auto& d = GetDesktop();
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    if (handle_ == kNoWindow || d.capture != handle_)
      return;
    d.capture = kNoWindow;
  }
  OnCaptureLost();
  detail::RefreshMouseWindow();
}

bool Window::HasCapture() const {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return handle_ != kNoWindow && d.capture == handle_;
}

void Window::TrackMouseLeave() {
  if (handle_ == kNoWindow)
    return;
  trackLeave_ = true;
  auto& d = GetDesktop();
  bool inside;
  {
    std::lock_guard<std::mutex> guard(d.mutex);
    inside = d.mouseWindow == handle_;
  }
  // Not in the window now: the notice comes at once (through the queue).
  if (!inside)
    PostMessage(handle_, kMsgMouseLeave);
}

void Window::TrackMouseHover(uint32_t delayMs) {
  if (handle_ == kNoWindow)
    return;
  Point cursor;
  GetCursorPos(cursor);
  queue_->hovers[handle_] = {GetClock().TickMs() + delayMs, delayMs, cursor};
}

void Window::StartDragMove() {
  if (handle_ == kNoWindow)
    return;
  Window* top = TopLevel();
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  if (!(d.buttons & kMouseLeft))
    return;
  d.drag.window = top->handle_;
  d.drag.start = d.cursor;
  d.drag.startTopLeft = top->rect_.TopLeft();
}

void Window::SetTimer(uint32_t id, uint32_t ms) {
  if (handle_ == kNoWindow)
    return;
  assert(detail::OnOwningThread(*this, queue_));
  uint64_t period = std::max<uint32_t>(ms, 10);
  queue_->timers[{handle_, id}] = {period, GetClock().TickMs() + period};
}

void Window::KillTimer(uint32_t id) {
  if (handle_ == kNoWindow)
    return;
  queue_->timers.erase({handle_, id});
}

bool Window::HasTimer(uint32_t id) const {
  return handle_ != kNoWindow && queue_->timers.count({handle_, id}) != 0;
}

void Window::Invalidate(const Rect& rect, bool erase) {
  if (handle_ == kNoWindow || !IsVisible())
    return;
  Rect area = rect.Intersected(ClientRect());
  if (area.IsEmpty())
    return;
  AddInvalid(Region::FromRect(area), erase);
  // Siblings stacked above this window (or above one of its parents) that overlap the area
  // are painted again after it: a child that repaints itself (a ticker on its timer) never
  // draws across a window that stands over it.
  Region above = Region::FromRect(area.Translated(rect_.left, rect_.top));
  for (Window* w = this; w->parent_; w = w->parent_) {
    const std::vector<Window*>& siblings = w->parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    if (it != siblings.end())
      for (++it; it != siblings.end(); ++it) {
        Window* s = *it;
        Region covered = s->shown_ ? above.Intersect(s->rect_) : Region();
        if (!covered.IsEmpty())
          s->AddInvalid(covered.Translated(-s->rect_.left, -s->rect_.top), true);
      }
    if (!w->parent_->parent_)
      break;
    above = above.Intersect(w->parent_->ClientRect())
                .Translated(w->parent_->rect_.left, w->parent_->rect_.top);
  }
  MarkPaint();
}

void Window::InvalidateAll(bool erase) {
  Invalidate(ClientRect(), erase);
}

void Window::Validate() {
  invalid_ = Region();
}

void Window::AddInvalid(const Region& area, bool erase) {
  invalid_ = invalid_.Union(area);
  erase_ = erase_ || erase;
  for (Window* child : children_) {
    if (!child->shown_)
      continue;
    Region covered = area.Intersect(child->rect_);
    if (!covered.IsEmpty())
      child->AddInvalid(covered.Translated(-child->rect_.left, -child->rect_.top), erase);
  }
}

void Window::MarkPaint() {
  assert(detail::OnOwningThread(*this, queue_));
  queue_->paintPending.insert(TopLevel()->handle_);
}

void Window::UpdateNow() {
  if (handle_ == kNoWindow)
    return;
  Window* top = TopLevel();
  queue_->paintPending.erase(top->handle_);
  if (!top->IsVisible())
    return;
  if (top->surface_.GetSize() != top->rect_.GetSize())
    top->surface_.Resize(top->rect_.Width(), top->rect_.Height());
  Region clip = Region::FromRect(top->ClientRect());
  if (top->hasRegion_)
    clip = clip.Intersect(top->region_);
  WindowHandle topHandle = top->handle_;
  top->surface_.PrepareWrite();
  top->PaintTree(top->surface_, {0, 0}, clip, top->layered_ == LayeredMode::kPerPixelAlpha);
  if (IsWindow(topHandle) && !top->damage_.IsEmpty())
    detail::NotifyPresent(*top);
}

namespace {
thread_local const Window* t_painting = nullptr;

// Names `w` as the window painting on this thread while it lives.
class PaintingScope {
 public:
  explicit PaintingScope(const Window* w) : previous_(t_painting) { t_painting = w; }
  ~PaintingScope() { t_painting = previous_; }
  PaintingScope(const PaintingScope&) = delete;
  PaintingScope& operator=(const PaintingScope&) = delete;

 private:
  const Window* previous_;
};
}  // namespace

const Window* Window::Painting() {
  return t_painting;
}

void Window::PaintTree(Surface& surface, Point offset, const Region& clip, bool clearFirst) {
  if (!shown_ || handle_ == kNoWindow)
    return;
  Region mine = clip.Intersect(ClientRect().Translated(offset));
  if (parent_ && hasRegion_)
    mine = mine.Intersect(region_.Translated(offset));
  if (!invalid_.IsEmpty()) {
    Region area = invalid_.Translated(offset).Intersect(mine);
    bool erase = erase_;
    invalid_ = Region();
    erase_ = false;
    if (!area.IsEmpty()) {
      WindowHandle self = handle_;
      Window* top = TopLevel();
      top->damage_ = top->damage_.Union(area);
      DeviceContext dc(surface);
      const PaintingScope painting(this);
      if (clearFirst)
        for (const Rect& r : area.Rects())
          dc.FillArgb(r, 0);
      dc.SetViewportOrigin(offset);
      dc.ClipRegion(area.Translated(-offset.x, -offset.y));
      if (erase)
        OnEraseBackground(dc);
      if (!IsWindow(self))
        return;
      OnPaint(dc);
      if (!IsWindow(self))
        return;
      if (frameHook_)
        frameHook_->OnFramePaint(*this, dc);
    }
  }
  std::vector<WindowHandle> children;
  for (Window* c : children_)
    children.push_back(c->handle_);
  for (WindowHandle h : children) {
    Window* c = LookupWindow(h);
    if (c && c->parent_ == this)
      c->PaintTree(surface, offset + c->rect_.TopLeft(), mine, false);
  }
}

void Window::MoveSurfaceInto(std::shared_ptr<SurfaceMemory> memory) {
  if (!parent_ && !surface_.IsEmpty())
    surface_.MoveInto(std::move(memory));
}

Region Window::TakeDamage() {
  Region damage = std::move(damage_);
  damage_ = Region();
  return damage;
}

bool Window::OnEraseBackground(DeviceContext& dc) {
  dc.FillRect(ClientRect(), background_);
  return true;
}

void Window::SetRegion(const Region& region) {
  region_ = region;
  hasRegion_ = !region.IsEmpty();
  InvalidateAll(false);
}

void Window::SetLayered(LayeredMode mode, int constantAlpha) {
  layered_ = mode;
  layeredAlpha_ = std::clamp(constantAlpha, 0, 255);
  if (mode == LayeredMode::kPerPixelAlpha) {
    surface_.PrepareWrite();
    surface_.Fill(0);
  }
  InvalidateAll(false);
}

intptr_t Window::GetProperty(const std::string& name) const {
  auto it = properties_.find(name);
  return it == properties_.end() ? 0 : it->second;
}

void Window::OnClose() {
  if (modalRunning_)
    OnCancel();
  else
    Destroy();
}

void Window::OnOk() {
  if (modalRunning_)
    MessageQueue::EndModal(*this, 1);
}

void Window::OnCancel() {
  if (modalRunning_)
    MessageQueue::EndModal(*this, 2);
}

}  // namespace platform
