// A popup menu as the desktop's own: a plain framed list of items shown at a point of the
// screen, the row under the mouse highlighted, a default item in bold. Track runs it on the
// caller's stack until the player chooses an item (a greyed one cannot be chosen) or dismisses the
// menu (a press outside it, Escape, another window taking the activation) and returns the chosen
// command.
//
// The updater's tray menu and the save manager's file menus use it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "platform/gfx/font.h"

namespace controls {

struct PopupMenuItem {
  std::string text;  // GBK
  uint32_t command = 0;
  bool enabled = true;  // false: drawn grey, and choosing it does nothing
};

// Where the menu lies relative to the point it is shown at.
enum PopupMenuAlign : uint32_t {
  kMenuLeftAlign = 0x0,    // the point is the menu's left edge
  kMenuRightAlign = 0x8,   // ... its right edge
  kMenuTopAlign = 0x0,     // the point is the menu's top edge
  kMenuBottomAlign = 0x20  // ... its bottom edge
};

class CPopupMenu : public controls::CSkinWnd {
 public:
  static constexpr int kRowHeight = 22;
  static constexpr int kBorder = 2;      // frame and gap around the rows
  static constexpr int kTextLeft = 24;   // from the row's left edge
  static constexpr int kMinWidth = 120;  // the narrowest menu

  explicit CPopupMenu(std::vector<PopupMenuItem> items);
  ~CPopupMenu() override;

  // The item drawn in bold (an index; -1, the default: none).
  void SetDefaultItem(int index) { defaultItem_ = index; }
  int DefaultItem() const { return defaultItem_; }

  // Shows the menu at `screen` (PopupMenuAlign bits), kept on the screen, owned by `owner`
  // (may be null), and serves messages until the player chooses or dismisses it. Returns the
  // chosen item's command, 0 when dismissed or when there is no item.
  uint32_t Track(platform::Window* owner, platform::Point screen, uint32_t align = 0);

  // The menu's size and where it goes for a point and alignment, kept inside `screen`.
  platform::Size MenuSize() const;
  static platform::Rect Place(platform::Size size, platform::Point at, uint32_t align,
                              const platform::Rect& screen);
  // The row of an item, in the menu's client coordinates.
  platform::Rect RowRect(size_t index) const;
  // The item under a client point, -1 for none.
  int ItemAt(platform::Point client) const;
  int HotItem() const { return hot_; }
  const std::vector<PopupMenuItem>& Items() const { return items_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnRButtonDown(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  void OnShow(bool shown) override;
  void OnActivate(bool active) override;
  void OnCaptureLost() override;
  void OnCancel() override;

 private:
  void SetHot(int item);
  void Finish(uint32_t command);

  std::vector<PopupMenuItem> items_;
  int defaultItem_ = -1;
  int hot_ = -1;
  platform::Font font_;
  platform::Font boldFont_;
  bool finished_ = false;
};

}  // namespace controls
