// A window: a rectangle of the screen with a handle, a place in the window tree and typed
// handlers for what happens to it. Every window of the programs derives from Window and
// overrides only the handlers it needs; the programs' numbered messages (1025, 11043, ...)
// arrive in OnMessage.
//
// All methods are for the thread that created the window (its user-interface thread),
// unless a method says otherwise. Other threads reach a window through PostMessage and
// SendMessage with its handle.
//
// Geometry: a top-level window's rectangle is in screen coordinates, a child's in its
// parent's client coordinates. Windows have no frame: the client area is the whole window,
// (0, 0) at its top-left corner.
//
// Painting: Invalidate collects an invalid region; when the thread's queue has nothing else
// to do, each visible window with an invalid area gets OnEraseBackground (when an erase was
// asked for) and OnPaint with a DeviceContext on its top-level window's surface, the origin
// at the window's top-left and the clip narrowed to the invalid area. Invalidating a window
// invalidates the children it covers too, and children paint after their parent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/ui/types.h"

namespace platform {

class DeviceContext;
class FrameHook;
namespace detail {
struct QueueState;
struct WindowFriend;
}  // namespace detail

// How the display combines a top-level window with what lies below it.
enum class LayeredMode {
  kOpaque,         // an ordinary window
  kConstantAlpha,  // the whole window at one alpha (0-255)
  kPerPixelAlpha,  // the surface's own alpha (premultiplied); erased to transparent before painting
};

class Window {
 public:
  struct CreateParams {
    Window* parent = nullptr;  // set for a child window
    Window* owner = nullptr;   // a top-level window's owner: kept above it, destroyed with it
    Rect rect;                 // parent client coordinates (child) or screen (top-level)
    int id = 0;                // the child id
    bool visible = false;
    bool tabStop = false;      // Tab may move the focus here
    bool topMost = false;      // above every window that is not top-most
    bool noActivate = false;   // a click does not activate the window
    bool toolWindow = false;   // no task-bar entry (kept for the display)
    bool doubleClicks = true;  // a second click soon after the first is a double click
    std::string className;     // GBK
    std::string title;         // GBK
  };

  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window on the calling thread; false when it already exists, when the parent
  // is not a live window, or when OnCreate returns false.
  bool Create(const CreateParams& params);
  // What a child control asks for, besides its place: shown at once, reachable with Tab.
  enum ChildFlags : uint32_t {
    kChildVisible = 0x1,
    kChildTabStop = 0x2,
  };
  // Create for the common case of a child control: `parent`, `rect` in its client area,
  // `id`, `className` (GBK) and ChildFlags; everything else as CreateParams has it. False
  // also without a parent.
  bool CreateChild(Window* parent, const Rect& rect, int id, const std::string& className,
                   uint32_t flags = 0);
  // Destroys the window, its children and the windows it owns (OnDestroy first).
  void Destroy();

  WindowHandle Handle() const { return handle_; }
  bool IsCreated() const { return handle_ != kNoWindow; }
  int Id() const { return id_; }
  const std::string& ClassName() const { return className_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& gbkTitle) { title_ = gbkTitle; }

  // ---- tree ----
  Window* Parent() const { return parent_; }
  Window* Owner() const { return owner_; }
  bool IsChild() const { return parent_ != nullptr; }
  // The top-level window this one is part of (itself for a top-level window).
  Window* TopLevel();
  const Window* TopLevel() const;
  // Children in z-order, bottom first.
  const std::vector<Window*>& Children() const { return children_; }
  // The direct child with this id, or null.
  Window* Child(int id) const;
  bool IsDescendantOf(const Window* ancestor) const;

  // ---- geometry ----
  Rect WindowRect() const;  // screen coordinates
  Rect ClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
  Rect RectInParent() const { return rect_; }  // parent client (child) or screen (top-level)
  Size GetSize() const { return rect_.GetSize(); }
  // Moves and sizes the window (coordinates as RectInParent). Calls OnMove / OnSize when
  // they change and repaints what it uncovers and the window itself.
  void Move(const Rect& rect);
  void SetPosition(Point topLeft);
  void SetSize(Size size);
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;
  Rect ClientToScreen(const Rect& r) const;
  Rect ScreenToClient(const Rect& r) const;
  // Centres the window on `other`'s window rectangle, or on the work area when `other` is
  // null or hidden. For a child window the parent's client area takes the work area's place.
  void CenterOn(const Window* other);
  void CenterOnWorkArea();
  // Centres on the owner (parent for a child), or the work area when there is none.
  void CenterOnOwner();

  // ---- visibility, z-order, enabling ----
  void Show(ShowMode mode);
  bool IsShown() const { return shown_; }  // its own flag
  bool IsVisible() const;                  // shown, and its parents too
  // Minimised (ShowMode::kMinimize) and not shown or hidden since: the window is shown but
  // off the screen, so it takes no input and is not active. Every other mode ends it.
  bool IsMinimized() const { return minimized_; }
  // Minimised, or owned (through its owners) by a minimised window: the windows a minimised
  // window owns leave the screen with it and come back when it is restored, still shown.
  bool InMinimizedGroup() const;
  // Asks once for the player's attention to this window's top-level window, unless it is the
  // active one: the display marks it (a task bar flashes its entry) until it is activated.
  void RequestAttention();
  bool DemandsAttention() const { return demandsAttention_; }
  void Enable(bool enabled);
  bool IsEnabled() const { return enabled_; }
  void SetTopMost(bool topMost);
  bool IsTopMost() const { return topMost_; }
  // Brings a top-level window (and the windows it owns) to the top of its z-order band; a
  // child to the top of its siblings.
  void BringToTop();
  // Puts a child just below `sibling` among their parent's children; nothing when the two
  // are not children of one parent.
  void PlaceBelow(const Window& sibling);
  bool IsTabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
  bool IsNoActivate() const { return noActivate_; }
  bool IsToolWindow() const { return toolWindow_; }
  bool AcceptsDoubleClicks() const { return doubleClicks_; }

  // ---- focus, activation, capture, mouse tracking, cursor ----
  void SetFocus();
  bool HasFocus() const;
  // Activates the window's top-level window (and brings it to the top).
  void Activate();
  bool IsActive() const;
  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const;
  // Asks for one OnMouseLeave when the mouse leaves the window (at once when it is not in
  // the window now).
  void TrackMouseLeave();
  // Asks for one OnMouseHover when the mouse rests in the window for `delayMs`.
  static constexpr uint32_t kDefaultHoverMs = 200;
  void TrackMouseHover(uint32_t delayMs = kDefaultHoverMs);
  bool IsTrackingLeave() const { return trackLeave_; }
  // The cursor shown over the window when OnSetCursor does not choose one.
  void SetDefaultCursor(const Cursor& cursor) { defaultCursor_ = cursor; }
  const Cursor& DefaultCursor() const { return defaultCursor_; }
  // Starts moving the window with the mouse while the left button is held, as a press on
  // the caption does (a no-op when the left button is up). Applies to the top-level window.
  void StartDragMove();

  // ---- timers ----
  // Starts or restarts timer `id`: OnTimer(id) every `ms` (at least 10) on this thread.
  void SetTimer(uint32_t id, uint32_t ms);
  void KillTimer(uint32_t id);
  bool HasTimer(uint32_t id) const;

  // ---- painting ----
  void Invalidate(const Rect& rect, bool erase = true);
  void InvalidateAll(bool erase = true);
  void Validate();
  // What is waiting to be painted, in client coordinates.
  const Region& InvalidRegion() const { return invalid_; }
  // Paints the window now when it has an invalid area (as the queue would).
  void UpdateNow();
  // The window whose paint handlers run on this thread now; null outside painting.
  static const Window* Painting();
  // The fill of the default OnEraseBackground (opaque; default light grey).
  void SetBackgroundColor(ColorRef color) { background_ = color; }
  // A top-level window's picture while it shows (empty for a child window, and for a top-level
  // window while it is hidden: it is made when the window shows and painted whole then).
  const Surface& GetSurface() const { return surface_; }
  // The area of the surface painted since the last call, for the display (top-level).
  Region TakeDamage();
  // For the display: the surface's pixels live in `memory` from now on (a picture the
  // server reads itself), until the window is resized or hidden. The window waits for the
  // memory's other reader before it paints.
  void MoveSurfaceInto(std::shared_ptr<SurfaceMemory> memory);

  // ---- shape and layering (top-level windows) ----
  // The window's shape in client coordinates; points outside it are not the window's.
  // An empty region removes the shape.
  void SetRegion(const Region& region);
  const Region& GetRegion() const { return region_; }
  bool HasRegion() const { return hasRegion_; }
  void SetLayered(LayeredMode mode, int constantAlpha = 255);
  LayeredMode GetLayeredMode() const { return layered_; }
  int LayeredAlpha() const { return layeredAlpha_; }

  // ---- icon (top-level windows) ----
  // The picture a task bar and the window manager show for the window (premultiplied, as
  // every surface of the layer). An empty surface takes the icon away; a window without one
  // shows its owner's.
  void SetIcon(Surface icon);
  const Surface& Icon() const { return icon_; }
  // Changes with every SetIcon, unique across the process's windows, so that the display
  // sees which picture it set last; 0 while the window never had one.
  uint64_t IconSerial() const { return iconSerial_; }

  // ---- properties ----
  void SetProperty(const std::string& name, intptr_t value) { properties_[name] = value; }
  // 0 when the property is not set.
  intptr_t GetProperty(const std::string& name) const;
  void RemoveProperty(const std::string& name) { properties_.erase(name); }
  bool HasProperty(const std::string& name) const { return properties_.count(name) != 0; }

  // ---- frame hook ----
  // Something that owns a strip of the window's edge (see frame_hook.h); null for none. The
  // window does not own it.
  void SetFrameHook(FrameHook* hook) { frameHook_ = hook; }
  FrameHook* GetFrameHook() const { return frameHook_; }

  // ---- modal runs ----
  bool IsInModalRun() const { return modalRunning_; }

 protected:
  // ---- handlers (the window's thread) ----
  // After the window exists, before it shows. False destroys it and fails Create.
  virtual bool OnCreate() { return true; }
  // Before the children are destroyed; the handle is still valid.
  virtual void OnDestroy() {}
  // A request to close (kMsgClose): default OnCancel in a modal run, else Destroy.
  virtual void OnClose();
  // Enter and Escape that the focus window left alone: default ends a modal run with 1 (OK)
  // or 2 (cancel), and does nothing otherwise.
  virtual void OnOk();
  virtual void OnCancel();
  virtual void OnPaint(DeviceContext& dc) {}
  // Return true when the background is dealt with. Default: fill with the background colour.
  virtual bool OnEraseBackground(DeviceContext& dc);
  virtual void OnSize(Size size) {}
  virtual void OnMove(Point topLeft) {}
  virtual void OnShow(bool shown) {}
  virtual void OnMouseMove(const MouseEvent& e) {}
  virtual void OnLButtonDown(const MouseEvent& e) {}
  virtual void OnLButtonUp(const MouseEvent& e) {}
  virtual void OnLButtonDblClk(const MouseEvent& e) {}
  virtual void OnRButtonDown(const MouseEvent& e) {}
  virtual void OnRButtonUp(const MouseEvent& e) {}
  virtual void OnRButtonDblClk(const MouseEvent& e) {}
  virtual void OnMButtonDown(const MouseEvent& e) {}
  virtual void OnMButtonUp(const MouseEvent& e) {}
  // delta: 120 per notch, positive away from the user. Return false to pass it to the parent.
  virtual bool OnMouseWheel(const MouseEvent& e, int delta) { return false; }
  virtual void OnMouseHover(const MouseEvent& e) {}
  virtual void OnMouseLeave() {}
  // Choose the cursor (platform::SetCursor) and return true, or false for the default one.
  virtual bool OnSetCursor(Point client) { return false; }
  // What the point is; kCaption lets the player drag the window by it.
  virtual HitTest OnHitTest(Point client) { return HitTest::kClient; }
  // Return false for keys the window does not use (Tab, Enter and Escape then work the
  // dialog: next tab stop, OnOk, OnCancel of the top-level window).
  virtual bool OnKeyDown(const KeyEvent& e) { return false; }
  virtual bool OnKeyUp(const KeyEvent& e) { return false; }
  // Typed text, GBK (one character, or more from an input method).
  virtual bool OnChar(const std::string& gbkText) { return false; }
  virtual void OnSetFocus(WindowHandle previous) {}
  virtual void OnKillFocus(WindowHandle next) {}
  virtual void OnActivate(bool active) {}
  virtual void OnCaptureLost() {}
  virtual void OnTimer(uint32_t id) {}
  // Data copied from another window, possibly of another of our processes. `data` is this
  // window's own copy for the duration of the call. The result goes back to the sender.
  virtual LResult OnCopyData(WindowHandle sender, uint64_t tag, std::span<uint8_t> data) {
    return 0;
  }
  // The programs' numbered messages.
  virtual LResult OnMessage(uint32_t id, WParam wparam, LParam lparam) { return 0; }

 private:
  friend struct detail::WindowFriend;

  void DestroyWindow(bool callHandlers);
  void AddInvalid(const Region& area, bool erase);
  void MarkPaint();
  void PaintTree(Surface& surface, Point offset, const Region& clip, bool clearFirst);
  void ForgetHiddenState();
  void Minimize();

  WindowHandle handle_ = kNoWindow;
  std::shared_ptr<detail::QueueState> queue_;
  Window* parent_ = nullptr;
  Window* owner_ = nullptr;
  std::vector<Window*> children_;
  std::vector<Window*> owned_;
  int id_ = 0;
  std::string className_;
  std::string title_;
  Rect rect_;
  bool shown_ = false;
  bool minimized_ = false;
  bool demandsAttention_ = false;
  bool enabled_ = true;
  bool topMost_ = false;
  bool tabStop_ = false;
  bool noActivate_ = false;
  bool toolWindow_ = false;
  bool doubleClicks_ = true;
  bool trackLeave_ = false;
  bool destroying_ = false;
  Cursor defaultCursor_;
  Region invalid_;
  bool erase_ = false;
  ColorRef background_ = MakeRgb(0xF0, 0xF0, 0xF0);
  Surface surface_;
  Region damage_;
  Region region_;
  bool hasRegion_ = false;
  Surface icon_;
  uint64_t iconSerial_ = 0;
  LayeredMode layered_ = LayeredMode::kOpaque;
  int layeredAlpha_ = 255;
  std::map<std::string, intptr_t> properties_;
  FrameHook* frameHook_ = nullptr;
  bool modalRunning_ = false;
  bool modalEnded_ = false;
  int modalCode_ = 0;
};

namespace detail {

// Internal to the user-interface layer: calls into a window's protected handlers for the
// layer's own code (input routing, the message queue, the copy-data channel).
struct WindowFriend {
  static void MouseMove(Window& w, const MouseEvent& e);
  static void ButtonDown(Window& w, MouseButton b, bool dbl, const MouseEvent& e);
  static void ButtonUp(Window& w, MouseButton b, const MouseEvent& e);
  static bool Wheel(Window& w, const MouseEvent& e, int delta) { return w.OnMouseWheel(e, delta); }
  static void Hover(Window& w, const MouseEvent& e) { w.OnMouseHover(e); }
  static void Leave(Window& w);
  static bool SetCursor(Window& w, Point client) { return w.OnSetCursor(client); }
  static HitTest Hit(Window& w, Point client) { return w.OnHitTest(client); }
  static bool KeyDown(Window& w, const KeyEvent& e) { return w.OnKeyDown(e); }
  static bool KeyUp(Window& w, const KeyEvent& e) { return w.OnKeyUp(e); }
  static bool Char(Window& w, const std::string& text) { return w.OnChar(text); }
  static void Ok(Window& w) { w.OnOk(); }
  static void Cancel(Window& w) { w.OnCancel(); }
  static LResult CopyData(Window& w, WindowHandle sender, uint64_t tag, std::span<uint8_t> data) {
    return w.OnCopyData(sender, tag, data);
  }
  static void RestartHover(Window& w, Point screen);
  static LResult Dispatch(Window& w, uint32_t id, WParam wparam, LParam lparam);
  static void Timer(Window& w, uint32_t id);
  static void SetModal(Window& w, bool running, bool ended, int code) {
    w.modalRunning_ = running;
    w.modalEnded_ = ended;
    w.modalCode_ = code;
  }
  // Between the start and the end of DestroyWindow.
  static bool Destroying(const Window& w) { return w.destroying_; }
  static bool ModalEnded(Window& w, int* code) {
    if (w.modalEnded_)
      *code = w.modalCode_;
    return w.modalEnded_;
  }
};

}  // namespace detail

}  // namespace platform
