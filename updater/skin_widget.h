// The updater's window-less widget tree: SkinWidget (a rectangle in its parent with
// children, attributes and input and paint slots), RootWidget (the top of a window's tree:
// hit testing, the pressed and hovered widgets, the dirty rectangle) and the click-listener
// lists that tie a button to the object it calls (ConnectionTracker, ClickListenerList).
//
// User-interface thread only; the click lists alone are locked, so that a target may be
// connected or go away from another thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/ui/types.h"

class CMemPaintDC;
class ClickListenerList;

// What a tree's root needs of the window it lies in.
class IWidgetHost {
 public:
  virtual ~IWidgetHost() = default;
  // Asks the window for one flush of the tree's dirty rectangle on a later turn of its
  // message loop; false while the window does not exist.
  virtual bool PostFlushPaint() = 0;
  // Redraws an area of the client now.
  virtual void RedrawArea(const platform::Rect& rect) = 0;
};

// One input event of the tree.
struct SkinEvent {
  enum Kind : int {
    kButtonDown = 1,
    kDrag = 2,
    kButtonUp = 3,
    kMouseMove = 4,
    kMouseEnter = 5,
    kMouseLeave = 6,
    kKeyDown = 7,
    kKeyUp = 8,
    kWheel = 9,
  };
  enum Flags : uint32_t {
    kShift = 0x1,
    kCtrl = 0x2,
    kAlt = 0x4,
    kLeft = 0x8,
    kMiddle = 0x10,
    kRight = 0x20,
    kDoubleClick = 0x10000,
    kDoubleClickSeen = 0x20000,
  };
  int kind = 0;
  uint32_t tick = 0;
  uint32_t flags = 0;
  int x = 0, y = 0;  // in the receiving widget's coordinates
  // Key and wheel events.
  uint32_t key = 0;
  int repeat = 0;
  int wheelDelta = 0;
};

// Remembers the click lists an object is a target of, so that its going removes it from
// every one of them.
class ConnectionTracker {
 public:
  ConnectionTracker() = default;
  virtual ~ConnectionTracker();
  ConnectionTracker(const ConnectionTracker&) = delete;
  ConnectionTracker& operator=(const ConnectionTracker&) = delete;

  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  friend class ClickListenerList;
  void Record(ClickListenerList* list);
  void Forget(ClickListenerList* list);

  std::mutex mutex_;
  std::set<ClickListenerList*> lists_;
};

// A button's listeners: called in the order they were added, under the list's lock.
class ClickListenerList {
 public:
  ClickListenerList() = default;
  ~ClickListenerList();
  ClickListenerList(const ClickListenerList&) = delete;
  ClickListenerList& operator=(const ClickListenerList&) = delete;

  void Add(ConnectionTracker* target, std::function<void()> call);
  // Removes every record of `target`.
  void Remove(ConnectionTracker* target);
  void CallAll();
  size_t Count();

 private:
  struct Listener {
    ConnectionTracker* target;
    std::function<void()> call;
  };
  std::mutex mutex_;
  std::vector<Listener> listeners_;
};

class SkinWidget : public ConnectionTracker {
 public:
  SkinWidget() = default;
  ~SkinWidget() override = default;

  // ---- tree ----
  // False for a null child; an existing child is not added twice.
  bool AddChild(SkinWidget* child);
  const std::vector<SkinWidget*>& Children() const { return children_; }
  SkinWidget* Parent() const { return parent_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // ---- geometry (the parent's coordinates) ----
  void SetRect(const platform::Rect& rect);
  void SetRect(int x, int y, int width, int height) {
    SetRect(platform::Rect::FromXYWH(x, y, width, height));
  }
  void SetSize(int width, int height) { SetRect(rect_.left, rect_.top, width, height); }
  void SetPosition(int x, int y) { SetRect(x, y, rect_.Width(), rect_.Height()); }
  const platform::Rect& GetRect() const { return rect_; }
  int Width() const { return rect_.Width(); }
  int Height() const { return rect_.Height(); }
  // The widget's top-left in the root's coordinates.
  platform::Point AbsoluteOrigin() const { return origin_; }
  // A point of this widget in `other`'s coordinates (both in one tree).
  platform::Point ConvertPoint(platform::Point p, const SkinWidget* other) const;

  // ---- flags ----
  void SetVisible(bool visible);
  bool IsVisible() const { return visible_; }
  void SetEnabledFlag(bool enabled) { enabled_ = enabled; }
  bool EnabledFlag() const { return enabled_; }
  bool IsFocusable() const { return focusable_; }
  void SetDebugFrame(bool on) { debug_ = on; }
  bool HasDebugFrame() const { return debug_; }

  // ---- attributes ----
  // False (value unchanged) when the name is present already.
  bool AddAttribute(const std::string& name, const std::string& value);
  std::string GetAttribute(const std::string& name) const;

  // The deepest visible widget under a point of this widget's coordinates (this one when no
  // child holds it); enabled flags are not looked at.
  SkinWidget* HitTest(platform::Point p);
  // Reloads this widget's sprites and then its children's, depth first.
  void ReloadSkinTree();

  // ---- slots ----
  virtual bool OnButtonDown(const SkinEvent& e);
  virtual bool OnDrag(const SkinEvent& e) { return false; }
  virtual void OnButtonUp(const SkinEvent& e, bool lost) {}
  virtual void OnMouseMove(const SkinEvent& e) {}
  virtual void OnMouseEnter(const SkinEvent& e) {}
  virtual void OnMouseLeave(const SkinEvent& e) {}
  virtual bool OnKeyDown(const SkinEvent& e) { return false; }
  virtual bool OnKeyUp(const SkinEvent& e) { return false; }
  virtual bool OnWheel(const SkinEvent& e) { return false; }
  // The skin changed: a widget looks its sprites up again; every widget repaints.
  virtual void ReloadSkin() { InvalidateAll(); }
  virtual void Relayout() { UpdateLayout(); }
  virtual void UpdateLayout();
  virtual void OnAttached() {}
  void InvalidateArea(int x, int y, int width, int height);
  void InvalidateAll();
  virtual void InvalidateRect(const platform::Rect& rect);
  virtual void Paint(CMemPaintDC& dc);
  virtual void PaintTree(CMemPaintDC& dc);
  virtual void PaintChildren(CMemPaintDC& dc);
  virtual IWidgetHost* GetHost() const { return parent_ ? parent_->GetHost() : nullptr; }

 protected:
  void PaintDebugFrame(CMemPaintDC& dc);
  void RecomputeOrigin();

  std::string name_;
  platform::Rect rect_;
  platform::Point origin_;
  bool debug_ = false;
  bool visible_ = true;
  bool focusable_ = false;
  bool enabled_ = true;
  std::vector<SkinWidget*> children_;
  std::map<std::string, std::string> attributes_;
  SkinWidget* parent_ = nullptr;
};

class RootWidget : public SkinWidget {
 public:
  explicit RootWidget(IWidgetHost* host);

  bool OnButtonDown(const SkinEvent& e) override;
  bool OnDrag(const SkinEvent& e) override;
  void OnButtonUp(const SkinEvent& e, bool lost) override;
  void OnMouseMove(const SkinEvent& e) override;
  bool OnKeyDown(const SkinEvent& e) override;
  bool OnKeyUp(const SkinEvent& e) override;
  bool OnWheel(const SkinEvent& e) override;
  void InvalidateRect(const platform::Rect& rect) override;
  void PaintTree(CMemPaintDC& dc) override;
  IWidgetHost* GetHost() const override { return host_; }

  // Message 9912: redraws the dirty rectangle at once when a flush is pending.
  void FlushPaint();
  void OnHostMouseLeave();
  // The host's paint united `area` into the dirty rectangle before painting the tree.
  void AddDirty(const platform::Rect& area);
  // Forgets the children (the window's members) without deleting them.
  void ClearChildren() { children_.clear(); }

  SkinWidget* PressTarget() const { return pressTarget_; }
  SkinWidget* HoverWidget() const { return hover_; }
  SkinWidget* LastClicked() const { return lastClicked_; }
  const platform::Rect& DirtyRect() const { return dirty_; }
  bool FlushPosted() const { return flushPosted_; }

 private:
  // `e` delivered to `target` in its coordinates.
  static SkinEvent Converted(const SkinEvent& e, const SkinWidget* from, const SkinWidget* target);

  IWidgetHost* host_;
  SkinWidget* pressTarget_ = nullptr;
  SkinWidget* hover_ = nullptr;
  SkinWidget* lastClicked_ = nullptr;
  SkinWidget* focus_ = nullptr;  // never set: keys and the wheel reach no widget
  uint32_t lastFlags_ = 0;
  platform::Point lastPoint_;
  bool cursorSaved_ = false;
  platform::Cursor savedCursor_;
  bool fill_ = false;
  platform::ColorRef fillColour_ = 0xFFFFFF;
  platform::Rect dirty_;
  bool flushPosted_ = false;
  bool flushPending_ = false;
};
