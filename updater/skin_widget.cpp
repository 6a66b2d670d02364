/*
 * Keeps a tree of rectangles inside one window, hands input to them and gathers what needs
 * repainting. RootWidget finds the widget under the pointer and passes it the event in that
 * widget's own coordinates. A changed widget invalidates itself; the rectangle climbs through the
 * parents to the root, which merges it and asks the host for a flush. Painting walks back down,
 * parents before children. Click lists and their targets point at each other, so whichever is
 * destroyed first unregisters at the other.
 */
#include "updater/skin_widget.h"

#include <algorithm>

#include "platform/ui/input.h"
#include "updater/mem_paint_dc.h"

namespace {

// An empty side is skipped, as its zero corners would stretch the result to the origin.
// {10,10,20,20} and {50,50,60,60} give {10,10,60,60}, so the gap between them is repainted too.
platform::Rect Unite(const platform::Rect& a, const platform::Rect& b) {
  if (a.IsEmpty())
    return b;
  if (b.IsEmpty())
    return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

constexpr platform::ColorRef kDebugFrame = 0x0000FF;

}  // namespace

// ---- click lists --------------------------------------------------------------------------

ConnectionTracker::~ConnectionTracker() {
  std::set<ClickListenerList*> lists;
  {
    // The set is taken out under the lock and walked without it, because Remove locks the list's
    // own mutex and the two should not be held together.
    std::lock_guard<std::mutex> guard(mutex_);
    lists.swap(lists_);
  }
  for (ClickListenerList* list : lists)
    list->Remove(this);
}

void ConnectionTracker::Record(ClickListenerList* list) {
  std::lock_guard<std::mutex> guard(mutex_);
  lists_.insert(list);
}

void ConnectionTracker::Forget(ClickListenerList* list) {
  std::lock_guard<std::mutex> guard(mutex_);
  lists_.erase(list);
}

ClickListenerList::~ClickListenerList() {
  std::vector<Listener> listeners;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    listeners.swap(listeners_);
  }
  for (const Listener& l : listeners)
    l.target->Forget(this);
}

void ClickListenerList::Add(ConnectionTracker* target, std::function<void()> call) {
  if (!target)
    return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    listeners_.push_back({target, std::move(call)});
  }
  target->Record(this);
}

void ClickListenerList::Remove(ConnectionTracker* target) {
  std::lock_guard<std::mutex> guard(mutex_);
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&](const Listener& l) { return l.target == target; }),
                   listeners_.end());
}

// The mutex is not recursive and stays held during the calls, so a listener must not add to,
// remove from or count this list, nor destroy a target registered in it.
void ClickListenerList::CallAll() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (const Listener& l : listeners_)
    l.call();
}

size_t ClickListenerList::Count() {
  std::lock_guard<std::mutex> guard(mutex_);
  return listeners_.size();
}

// ---- widget -------------------------------------------------------------------------------

bool SkinWidget::AddChild(SkinWidget* child) {
  if (!child)
    return false;
  if (std::find(children_.begin(), children_.end(), child) != children_.end())
    return true;
  // The tree keeps plain pointers and deletes no child, so a child must outlive its place here.
  children_.push_back(child);
  // Must come first: the origin adds the parent's, and InvalidateAll climbs through this pointer.
  child->parent_ = this;
  child->RecomputeOrigin();
  child->OnAttached();
  child->InvalidateAll();
  return true;
}

// Works from the top down, because each origin builds on the parent's finished one: a parent at
// (10,20) and a child at (5,5) give (15,25).
void SkinWidget::RecomputeOrigin() {
  origin_ = {rect_.left, rect_.top};
  if (parent_)
    origin_ = origin_ + parent_->origin_;
  for (SkinWidget* child : children_)
    child->RecomputeOrigin();
}

void SkinWidget::SetRect(const platform::Rect& rect) {
  if (rect == rect_)
    return;
  // Called before and after the change, so that both the old and the new area are repainted.
  InvalidateAll();
  rect_ = rect;
  RecomputeOrigin();
  // May call SetRect again, as a button does to return to its sprite's size; the equality test
  // above ends that recursion.
  Relayout();
  InvalidateAll();
}

// Goes through the root: (3,4) in a widget with origin (10,20) is (13,24) there, and (8,19) for
// one with origin (5,5). A null other gives root coordinates.
platform::Point SkinWidget::ConvertPoint(platform::Point p, const SkinWidget* other) const {
  return p + origin_ - (other ? other->origin_ : platform::Point{});
}

void SkinWidget::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  // InvalidateRect drops the requests of a hidden widget, so this call serves hiding and the
  // second one showing.
  InvalidateAll();
  visible_ = visible;
  InvalidateAll();
}

bool SkinWidget::AddAttribute(const std::string& name, const std::string& value) {
  return attributes_.emplace(name, value).second;
}

std::string SkinWidget::GetAttribute(const std::string& name) const {
  auto it = attributes_.find(name);
  return it == attributes_.end() ? std::string() : it->second;
}

SkinWidget* SkinWidget::HitTest(platform::Point p) {
  // Later children paint over earlier ones, so they are tested first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    SkinWidget* child = *it;
    if (!child->visible_)
      continue;
    const platform::Point q{p.x - child->rect_.left, p.y - child->rect_.top};
    if (q.x >= 0 && q.x < child->Width() && q.y >= 0 && q.y < child->Height())
      return child->HitTest(q);
  }
  return this;
}

void SkinWidget::ReloadSkinTree() {
  ReloadSkin();
  for (SkinWidget* child : children_)
    child->ReloadSkinTree();
}

bool SkinWidget::OnButtonDown(const SkinEvent&) {
  InvalidateAll();
  return true;
}

void SkinWidget::UpdateLayout() {
  for (SkinWidget* child : children_)
    child->UpdateLayout();
}

void SkinWidget::InvalidateArea(int x, int y, int width, int height) {
  InvalidateRect(platform::Rect::FromXYWH(x, y, width, height));
}

void SkinWidget::InvalidateAll() {
  InvalidateArea(0, 0, Width(), Height());
}

void SkinWidget::InvalidateRect(const platform::Rect& rect) {
  if (visible_ && parent_)
    parent_->InvalidateRect(rect.Translated(rect_.left, rect_.top));
}

void SkinWidget::PaintDebugFrame(CMemPaintDC& dc) {
  if (debug_)
    dc.Dc().FrameRect({0, 0, Width(), Height()}, kDebugFrame);
}

void SkinWidget::Paint(CMemPaintDC& dc) {
  PaintDebugFrame(dc);
}

void SkinWidget::PaintTree(CMemPaintDC& dc) {
  // The surface's viewport stands at the parent's origin here.
  if (!visible_ || rect_.IsEmpty() || !dc.Dc().IsVisible(rect_))
    return;
  platform::DeviceContext& d = dc.Dc();
  d.Save();
  d.SetViewportOrigin(d.ViewportOrigin() + platform::Point{rect_.left, rect_.top});
  // The clip holds for the children too; Restore undoes it and the viewport shift for the next
  // sibling.
  d.ClipRect({0, 0, Width(), Height()});
  Paint(dc);
  PaintChildren(dc);
  d.Restore();
}

void SkinWidget::PaintChildren(CMemPaintDC& dc) {
  for (SkinWidget* child : children_)
    child->PaintTree(dc);
}

// ---- root ---------------------------------------------------------------------------------

RootWidget::RootWidget(IWidgetHost* host) : host_(host) {
  name_ = "RootWidget";
}

SkinEvent RootWidget::Converted(const SkinEvent& e, const SkinWidget* from,
                                const SkinWidget* target) {
  SkinEvent c = e;
  const platform::Point p = from->ConvertPoint({e.x, e.y}, target);
  c.x = p.x;
  c.y = p.y;
  return c;
}

bool RootWidget::OnButtonDown(const SkinEvent& e) {
  lastFlags_ = e.flags;
  lastPoint_ = {e.x, e.y};
  if (pressTarget_) {
    pressTarget_->OnButtonDown(Converted(e, this, pressTarget_));
    return true;
  }
  // Climbs from the deepest hit until a widget accepts; the base SkinWidget does so at once. A
  // SkinButton in kDisabled refuses and lets the press go on to its parent, whereas a cleared
  // enabled flag ends the search.
  for (SkinWidget* w = HitTest({e.x, e.y}); w && w != this; w = w->Parent()) {
    if (!w->EnabledFlag())
      return true;  // a disabled widget swallows the press
    SkinEvent c = Converted(e, this, w);
    // A press counts as a double click only for the widget that also took the previous one.
    if (w != lastClicked_)
      c.flags &= ~uint32_t(SkinEvent::kDoubleClick);
    if (w->OnButtonDown(c)) {
      lastClicked_ = w;
      pressTarget_ = w;
      return true;
    }
  }
  return lastClicked_ && (e.flags & SkinEvent::kDoubleClick);
}

bool RootWidget::OnDrag(const SkinEvent& e) {
  if (!pressTarget_)
    return false;
  return pressTarget_->OnDrag(Converted(e, this, pressTarget_));
}

void RootWidget::OnButtonUp(const SkinEvent& e, bool lost) {
  SkinWidget* target = pressTarget_;
  // Cleared before the call, so that click listeners run from OnButtonUp find no press in
  // progress.
  pressTarget_ = nullptr;
  if (target)
    target->OnButtonUp(Converted(e, this, target), lost);
}

void RootWidget::OnMouseMove(const SkinEvent& e) {
  SkinWidget* w = HitTest({e.x, e.y});
  while (w && w != this && !w->EnabledFlag())
    w = w->Parent();
  if (!w || w == this) {
    if (hover_) {
      SkinEvent leave = e;
      leave.kind = SkinEvent::kMouseLeave;
      leave.x = leave.y = 0;
      SkinWidget* old = hover_;
      hover_ = nullptr;
      old->OnMouseLeave(leave);
    }
    if (cursorSaved_) {
      platform::SetCursor(savedCursor_);
      cursorSaved_ = false;
    }
    return;
  }
  // The old widget gets its leave before the new one gets its enter, and the move follows both.
  if (w != hover_) {
    if (hover_) {
      SkinEvent leave = e;
      leave.kind = SkinEvent::kMouseLeave;
      leave.x = leave.y = 0;
      hover_->OnMouseLeave(leave);
    }
    hover_ = w;
    SkinEvent enter = Converted(e, this, w);
    enter.kind = SkinEvent::kMouseEnter;
    w->OnMouseEnter(enter);
  }
  hover_->OnMouseMove(Converted(e, this, hover_));
}

void RootWidget::OnHostMouseLeave() {
  if (!hover_)
    return;
  SkinEvent leave;
  leave.kind = SkinEvent::kMouseLeave;
  SkinWidget* old = hover_;
  hover_ = nullptr;
  old->OnMouseLeave(leave);
}

bool RootWidget::OnKeyDown(const SkinEvent& e) {
  return focus_ && focus_->OnKeyDown(e);
}

bool RootWidget::OnKeyUp(const SkinEvent& e) {
  return focus_ && focus_->OnKeyUp(e);
}

bool RootWidget::OnWheel(const SkinEvent& e) {
  return focus_ && focus_->OnWheel(e);
}

void RootWidget::InvalidateRect(const platform::Rect& rect) {
  const platform::Rect area = rect.Intersected(rect_);
  if (area.IsEmpty())
    return;
  dirty_ = Unite(dirty_, area);
  // One posted message serves the invalidations until the next flush or paint. If posting fails,
  // flushPosted_ stays false and the next invalidation tries again.
  if (!flushPosted_ && host_ && host_->PostFlushPaint())
    flushPosted_ = true;
  flushPending_ = true;
}

void RootWidget::FlushPaint() {
  // PaintTree clears flushPending_, so a flush message that arrives after an ordinary paint
  // redraws nothing.
  if (flushPending_ && host_ && !dirty_.IsEmpty())
    host_->RedrawArea(dirty_);
  dirty_ = {};
  flushPosted_ = false;
  flushPending_ = false;
}

void RootWidget::AddDirty(const platform::Rect& area) {
  dirty_ = Unite(dirty_, area);
}

void RootWidget::PaintTree(CMemPaintDC& dc) {
  // An empty dirty_ means no child is painted, so the host must call AddDirty before a paint that
  // no widget asked for.
  if (!dirty_.IsEmpty()) {
    if (fill_)
      dc.Dc().FillRect(dirty_, fillColour_);
    PaintChildren(dc);
  }
  dirty_ = {};
  flushPosted_ = false;
  flushPending_ = false;
}
