/*
 * Gives any thread access to one process-wide desktop record that holds the screen, the input
 * state and the window order. Each accessor gets the record from GetDesktop, holds its mutex for
 * one read or write and hands the value back by copy, so the lock need not outlive the call. Two
 * calls in a row are two separate locks, and the state may change between them.
 */
#include "platform/ui/screen.h"

#include <mutex>

#include "platform/ui/desktop.h"

namespace platform {

namespace detail {

// The first call creates the record, and the language runs that initialisation once even when
// threads race here. It is not deleted, so code running during static destruction can still reach
// it.
Desktop& GetDesktop() {
  static Desktop* desktop = new Desktop;  // shared by every thread until the process ends
  return *desktop;
}

}  // namespace detail

using detail::GetDesktop;

Size ScreenSize() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.screen;
}

Rect WorkArea() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.workArea;
}

void SetScreen(Size size, const Rect& workArea) {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  d.screen = size;
  d.workArea = workArea;
}

bool GetCursorPos(Point& screen) {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  screen = d.cursor;
  return true;
}

uint32_t GetModifiers() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.modifiers;
}

WindowHandle GetFocus() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.focus;
}

WindowHandle GetActiveWindow() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.active;
}

WindowHandle GetCapture() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.capture;
}

std::vector<WindowHandle> TopLevelWindows() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.zOrder;
}

void SetCursor(const Cursor& cursor) {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  d.cursorShape = cursor;
}

Cursor CurrentCursor() {
  auto& d = GetDesktop();
  std::lock_guard<std::mutex> guard(d.mutex);
  return d.cursorShape;
}

}  // namespace platform
