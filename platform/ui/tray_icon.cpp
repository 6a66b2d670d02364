/*
 * Keeps the added icons in one process-wide list of plain pointers that owns none of them: Add
 * appends the object, Remove or destruction takes it out, and Shown hands out a copy of the list.
 */
#include "platform/ui/tray_icon.h"

#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace platform {

namespace {

std::vector<TrayIcon*>& Registry() {
  static std::vector<TrayIcon*> icons;
  return icons;
}

constexpr int kIconSide = 24;

}  // namespace

TrayIcon::~TrayIcon() {
  Remove();
}

bool TrayIcon::Add(WindowHandle owner, uint32_t id, uint32_t callbackMessage,
                   const Surface& picture, const std::string& gbkTip) {
  if (added_ || !IsWindow(owner))
    return false;
  owner_ = owner;
  id_ = id;
  callbackMessage_ = callbackMessage;
  picture_ = picture;
  tip_ = gbkTip;
  added_ = true;
  docked_ = false;
  Registry().push_back(this);
  return true;
}

void TrayIcon::Remove() {
  if (!added_)
    return;
  added_ = false;
  docked_ = false;
  auto& icons = Registry();
  icons.erase(std::remove(icons.begin(), icons.end(), this), icons.end());
}

Rect TrayIcon::ScreenRect() const {
  if (docked_)
    return screenRect_;
  const Rect area = WorkArea();
  // With a work area ending at 1920 across and 1040 down, an undocked icon covers 1896 to 1920 by
  // 1016 to 1040.
  return Rect::FromXYWH(area.right - kIconSide, area.bottom - kIconSide, kIconSide, kIconSide);
}

void TrayIcon::Notify(TrayMouse what) {
  // Posted, so the owner's handler runs later from the queue and may remove or delete this icon.
  if (added_)
    PostMessage(owner_, callbackMessage_, WParam(id_), what);
}

void TrayIcon::SetDocked(bool docked, const Rect& screenRect) {
  docked_ = docked;
  screenRect_ = screenRect;
}

std::vector<TrayIcon*> TrayIcon::Shown() {
  return Registry();
}

}  // namespace platform
