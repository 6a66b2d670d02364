// An icon in the desktop's notification area (the system tray). The program adds it with a
// picture, a tip and a window that hears the player's clicks on it as a message of the
// program's choosing (wparam the icon's id, lparam a TrayMouse value). The display backend
// docks it in the tray (platform/x11: the system-tray protocol) and tells where it stands;
// without a tray, or headless, the icon still exists, nothing is docked and nothing fails.
//
// User-interface thread only (the thread of the owner window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/surface.h"
#include "platform/ui/handles.h"

namespace platform {

// What happened at the icon, with the numbers of the desktop's own mouse messages.
enum TrayMouse : LParam {
  kTrayLButtonDown = 0x0201,
  kTrayLButtonUp = 0x0202,
  kTrayLButtonDblClk = 0x0203,
  kTrayRButtonDown = 0x0204,
  kTrayRButtonUp = 0x0205,
};

class TrayIcon {
 public:
  TrayIcon() = default;
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Shows the icon; clicks reach `owner` as `callbackMessage`. False when it is shown already
  // or the owner is no window.
  bool Add(WindowHandle owner, uint32_t id, uint32_t callbackMessage, const Surface& picture,
           const std::string& gbkTip);
  // Takes the icon away (nothing when it is not shown).
  void Remove();
  bool IsAdded() const { return added_; }

  uint32_t Id() const { return id_; }
  WindowHandle Owner() const { return owner_; }
  const Surface& Picture() const { return picture_; }
  const std::string& Tip() const { return tip_; }

  // Where the icon stands on the screen: the backend sets it once the icon is docked. An
  // icon that is not docked stands at the bottom-right corner of the work area.
  Rect ScreenRect() const;
  bool IsDocked() const { return docked_; }

  // ---- the display backend (and tests) ----
  // The player did something with the icon: posts the callback message to the owner.
  void Notify(TrayMouse what);
  void SetDocked(bool docked, const Rect& screenRect);
  // The icons shown now, oldest first.
  static std::vector<TrayIcon*> Shown();

 private:
  bool added_ = false;
  WindowHandle owner_ = kNoWindow;
  uint32_t id_ = 0;
  uint32_t callbackMessage_ = 0;
  Surface picture_;
  std::string tip_;
  bool docked_ = false;
  Rect screenRect_;
};

}  // namespace platform
