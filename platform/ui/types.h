// The small value types every window and input event uses: mouse and key events, cursors,
// show modes, plus the handles and message parameters of platform/ui/handles.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/ui/handles.h"

namespace platform {

struct CursorPicture;  // platform/gfx/cursor_file.h

// Mouse buttons and modifier keys held during a mouse event (MouseEvent::keys).
enum MouseKeys : uint32_t {
  kMouseLeft = 0x01,
  kMouseRight = 0x02,
  kMouseShift = 0x04,
  kMouseControl = 0x08,
  kMouseMiddle = 0x10,
};

enum class MouseButton { kLeft, kRight, kMiddle };

struct MouseEvent {
  Point point;        // in the receiving window's client coordinates
  Point screen;       // on the screen
  uint32_t keys = 0;  // MouseKeys held, after the event
};

// Virtual key codes, with the numbers the skins' code knows them by.
enum Key : uint32_t {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyShift = 0x10,
  kKeyControl = 0x11,
  kKeyAlt = 0x12,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
  kKeyF1 = 0x70,
};

// Modifier keys held with a key event.
enum KeyModifiers : uint32_t {
  kModShift = 0x1,
  kModControl = 0x2,
  kModAlt = 0x4,
};

struct KeyEvent {
  uint32_t key = 0;        // a Key value or an ASCII letter / digit in upper case
  uint32_t modifiers = 0;  // KeyModifiers
  bool repeat = false;     // the auto-repeat of a held key, not a press of its own
};

// What a point of a window is, as the window itself answers (OnHitTest).
enum class HitTest {
  kClient,   // ordinary content: mouse messages
  kCaption,  // pressing the left button here drags the window
};

// How to show a window.
enum class ShowMode {
  kHide,
  kShow,            // show and activate (a top-level window)
  kShowNoActivate,  // show and leave the active window as it is
  // A top-level window only: iconified through the window manager (the task bar restores
  // it); it stays shown but takes no input and loses the activation. Without a window
  // manager the display unmaps it until it is restored.
  kMinimize,
  kRestore,  // shown, no longer minimised, and activated (kShow does the same)
};

// The standard cursor shapes.
enum class StandardCursor { kArrow, kHand, kIBeam, kWait, kCross, kSizeAll, kSizeWE, kSizeNS, kNo };

// A cursor: a standard shape or one loaded from a cursor file. The layer records which is
// current; the display backend shows it. Copies of a loaded cursor share its picture.
class Cursor {
 public:
  Cursor() = default;  // the arrow
  static Cursor Standard(StandardCursor shape) {
    Cursor c;
    c.shape_ = shape;
    return c;
  }
  // A cursor from a cursor file (.cur, or an icon file .ico; GBK path, found as picture
  // paths are). Null (IsNull) when the file cannot be read or is not a whole cursor; the
  // display shows a null cursor as the arrow.
  static Cursor FromFile(const std::string& gbkPath);

  bool IsNull() const { return IsFromFile() && !picture_; }
  bool IsFromFile() const { return fromFile_; }
  StandardCursor Shape() const { return shape_; }
  const std::string& File() const { return file_; }
  // The file's picture and hot spot; null for standard and null cursors.
  const std::shared_ptr<const CursorPicture>& Picture() const { return picture_; }
  // Equal cursors are the same standard shape, or copies of one loaded cursor.
  friend bool operator==(const Cursor&, const Cursor&) = default;

 private:
  StandardCursor shape_ = StandardCursor::kArrow;
  bool fromFile_ = false;
  std::string file_;
  std::shared_ptr<const CursorPicture> picture_;
};

}  // namespace platform
