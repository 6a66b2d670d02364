// Scroll bars that a window carries along its edges: the scroll information of each bar
// (range, page, position, track position), which arrows are disabled, whether each bar is
// shown, the bars' geometry and the mouse on them (arrows and track that step and repeat,
// a thumb that drags). The bars tell the window what the player did with the scroll notices
// kMsgHScroll / kMsgVScroll, sent to the window itself; the window scrolls its own content.
//
// A window gets bars by being given a ScrollBars object (Attach), which stands under the
// window property kScrollBarsProperty; the scroll functions below find the bars of a window
// through that property. A window without the property has no bars: the functions answer 0.
// How the bars look is left to a ScrollBarPainter (the skinned look is in controls/).
//
// The bars take a 14-pixel strip of the window: the vertical bar at the right edge (the left
// edge with the left-bar flag), the horizontal one at the bottom; ClientArea() is what is
// left for the window's content.
//
// The window's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/geometry.h"
#include "platform/ui/frame_hook.h"
#include "platform/ui/types.h"

namespace platform {

class Window;
class DeviceContext;

// Scroll notices, sent to the window: wparam = code | (position << 16), lparam 0.
inline constexpr uint32_t kMsgHScroll = 0x0114;
inline constexpr uint32_t kMsgVScroll = 0x0115;

// Which bar.
enum ScrollBarKind : int { kSbHorz = 0, kSbVert = 1, kSbCtl = 2, kSbBoth = 3 };
// Codes of the scroll notices.
enum ScrollCode : uint32_t {
  kSbLineUp = 0,
  kSbLineDown = 1,
  kSbPageUp = 2,
  kSbPageDown = 3,
  kSbThumbPosition = 4,
  kSbThumbTrack = 5,
  kSbTop = 6,
  kSbBottom = 7,
  kSbEndScroll = 8,
};
// What a ScrollInfo carries.
enum ScrollInfoMask : uint32_t {
  kSifRange = 0x1,
  kSifPage = 0x2,
  kSifPos = 0x4,
  kSifDisableNoScroll = 0x8,
  kSifTrackPos = 0x10,
  kSifAll = 0x17,
};
// Arrow codes of EnableScrollBar: which arrows are disabled.
enum ArrowCode : uint32_t {
  kEsbEnableBoth = 0,
  kEsbDisableLtUp = 1,
  kEsbDisableRtDn = 2,
  kEsbDisableBoth = 3,
};

struct ScrollInfo {
  static constexpr uint32_t kSize = 28;
  uint32_t size = kSize;
  uint32_t mask = 0;
  int32_t min = 0;
  int32_t max = 0;
  uint32_t page = 0;
  int32_t pos = 0;
  int32_t trackPos = 0;
};

// Part codes: the low four bits name the part, kPartVertical marks the vertical bar's.
enum ScrollPart : int {
  kPartNone = 0,
  kPartFirstArrow = 1,
  kPartSecondArrow = 2,
  kPartThumb = 3,
  kPartPageBack = 4,
  kPartPageForward = 5,
  kPartVertical = 0x10,
};
// Looks of a part.
enum PartState : int { kPartNormal = 0, kPartHot = 1, kPartPressed = 2, kPartDisabled = 3 };

class ScrollBars;

// Draws the bars of a window (after the window's own painting, in its client coordinates).
class ScrollBarPainter {
 public:
  virtual ~ScrollBarPainter() = default;
  virtual void PaintBars(DeviceContext& dc, const ScrollBars& bars) = 0;
};

class ScrollBars : public FrameHook {
 public:
  static constexpr const char* kScrollBarsProperty = "PROP_SkinSB";
  static constexpr int kThickness = 14;  // of a bar, and the length of an arrow
  static constexpr int kMinThumb = 10;
  static constexpr uint32_t kRepeatDelayTimer = 60000;
  static constexpr uint32_t kRepeatTimer = 60001;
  static constexpr uint32_t kRepeatDelayMs = 400;
  static constexpr uint32_t kRepeatMs = 50;

  // The figures in which skinned bars differ from one another. The defaults are the lobby's.
  struct Behaviour {
    int minThumb = kMinThumb;                 // shortest thumb, in pixels
    uint32_t repeatDelayMs = kRepeatDelayMs;  // a held arrow or track repeats after this
    // A dragged thumb goes back to where the drag started while the pointer is this far
    // across the bar (0: it never does).
    int snapBackAcross = 0;
  };

  // The geometry of one bar along its length, in window client coordinates.
  struct Layout {
    Rect bar;                  // empty when the bar is not shown
    int start = 0;             // first coordinate along the bar
    int end = 0;               // one past the last
    int firstArrowEnd = 0;     // A1
    int secondArrowStart = 0;  // A2
    bool hasThumb = false;
    int thumbStart = 0;  // 0 and 0 without a thumb
    int thumbEnd = 0;
    int TrackLength() const { return end - start - 2 * kThickness; }
  };

  // Gives `window` bars drawn by `painter` (may be null for bars that are not drawn). Null
  // when the window already has bars (or another frame hook) or is not a window. The bars
  // then belong to the window: Detach or the window's destruction deletes them.
  static ScrollBars* Attach(Window& window, std::unique_ptr<ScrollBarPainter> painter);
  // The bars of a window, or null.
  static ScrollBars* Of(const Window& window);
  // Removes and deletes the bars; false when the window had none.
  static bool Detach(Window& window);

  ~ScrollBars() override;

  Window& GetWindow() const { return window_; }

  // ---- the scroll functions of one window (bar: kSbHorz / kSbVert, ...) ----
  int SetInfo(int bar, const ScrollInfo& info, bool redraw);
  bool GetInfo(int bar, ScrollInfo& info) const;
  int SetPos(int bar, int pos, bool redraw);
  int GetPos(int bar) const;
  bool SetRange(int bar, int min, int max, bool redraw);
  bool GetRange(int bar, int& min, int& max) const;
  bool ShowBar(int bar, bool show);
  bool EnableArrows(int bars, uint32_t arrows);

  // ---- state ----
  const ScrollInfo& Info(bool vertical) const { return info_[vertical]; }
  bool IsShown(bool vertical) const { return shown_[vertical]; }
  // Disabled-arrow bits: 1 and 2 for the horizontal bar, 4 and 8 for the vertical one.
  uint32_t DisabledArrows() const { return disabledArrows_; }
  uint32_t ArrowBits(bool vertical) const { return (disabledArrows_ >> (vertical ? 2 : 0)) & 3; }
  bool LeftScrollBar() const { return leftBar_; }
  void SetLeftScrollBar(bool left);
  const Behaviour& GetBehaviour() const { return behaviour_; }
  void SetBehaviour(const Behaviour& behaviour);
  bool IsRichEdit() const { return richEdit_; }
  int HotPart() const { return hot_; }
  int PressedPart() const { return pressed_ ? pressedPart_ : kPartNone; }
  bool IsPressed() const { return pressed_; }
  int TrackPosition() const { return trackPos_; }

  // ---- geometry (window client coordinates) ----
  // What is left of the window for its content.
  Rect ClientArea() const;
  Layout BarLayout(bool vertical) const;
  // The size box where both bars meet; empty unless both are shown.
  Rect SizeBox() const;
  // The part under a client point (with kPartVertical for the vertical bar), kPartNone off
  // the bars.
  int HitTest(Point p) const;
  int HitTestBar(bool vertical, Point p) const;
  // How a part looks now (kPartDisabled, kPartPressed, kPartHot or kPartNormal).
  int PartLook(int part) const;

  // ---- frame hook ----
  bool OnFrameMouseMove(Window& window, const MouseEvent& e) override;
  bool OnFrameButtonDown(Window& window, MouseButton button, bool doubleClick,
                         const MouseEvent& e) override;
  bool OnFrameButtonUp(Window& window, MouseButton button, const MouseEvent& e) override;
  void OnFrameMouseLeave(Window& window) override;
  bool OnFrameTimer(Window& window, uint32_t id) override;
  void OnFramePaint(Window& window, DeviceContext& dc) override;
  void OnFrameDestroy(Window& window) override;

 private:
  ScrollBars(Window& window, std::unique_ptr<ScrollBarPainter> painter);

  void SetShown(bool vertical, bool shown);
  void FrameChanged();
  void RedrawBar(bool vertical);
  void RedrawPart(int part);
  int ArrowUpdate(int bars, uint32_t arrows);
  // False when the window went away while it handled the notice.
  bool Send(bool vertical, uint32_t code, int pos = 0);
  Rect PartRect(int part) const;
  void SetHot(int part);
  void Press(int part, Point p);
  void Drag(Point p);
  void Release(Point p);
  void RepeatTick();
  void StopRepeat();
  int Along(bool vertical, Point p) const { return vertical ? p.y : p.x; }
  int Across(bool vertical, Point p) const { return vertical ? p.x : p.y; }

  Window& window_;
  std::unique_ptr<ScrollBarPainter> painter_;
  std::array<ScrollInfo, 2> info_;
  std::array<bool, 2> shown_{false, false};
  uint32_t disabledArrows_ = 0;
  bool leftBar_ = false;
  bool richEdit_ = false;
  bool pressed_ = false;
  int pressedPart_ = kPartNone;
  int trackPos_ = 0;
  int dragOffset_ = 0;
  Point dragPress_;         // where the thumb was grabbed
  int dragStartThumb_ = 0;  // the thumb's start then
  Behaviour behaviour_;
  // What a held arrow or track repeats.
  bool repeatVertical_ = false;
  uint32_t repeatCode_ = 0;
  int hot_ = kPartNone;
};

// The scroll functions, for any window: on a window with bars they act on them, on any
// other they answer 0 (false).
int SetScrollInfo(Window& window, int bar, const ScrollInfo& info, bool redraw);
bool GetScrollInfo(const Window& window, int bar, ScrollInfo& info);
int SetScrollPos(Window& window, int bar, int pos, bool redraw);
int GetScrollPos(const Window& window, int bar);
bool SetScrollRange(Window& window, int bar, int min, int max, bool redraw);
bool GetScrollRange(const Window& window, int bar, int& min, int& max);
bool ShowScrollBar(Window& window, int bar, bool show);
bool EnableScrollBar(Window& window, int bars, uint32_t arrows);

// a * b / c rounded to the nearest (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

}  // namespace platform
