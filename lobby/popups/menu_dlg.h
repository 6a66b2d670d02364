// The lobby's owner-drawn popup menu: a borderless rounded window with one row per item
// (an icon and a text), the row under the mouse highlighted. A click on an item posts
// WM_LOBBY_PLAYERACTION (1924) to the owner with a pointer to the menu's two context values
// (the player's key, low half first) and a pointer to the item's id, then hides the menu;
// both pointers hold until the menu is filled again. Losing the focus hides it too.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "lobby/core/ui_messages.h"
#include "platform/gfx/font.h"

namespace lobby {

struct MenuItemSpec {
  const Utility::Picture* picture = nullptr;  // null: the menu's "round.png"; not owned
  std::string text;                           // GBK
  int32_t id = 0;
};

struct MenuColors {
  platform::ColorRef fill = 0x44321B;
  platform::ColorRef frame = 0xA15700;
  platform::ColorRef hover = 0x916A36;
  platform::ColorRef text = 0xF1F1D6;
};

class CMenuDlg : public controls::CSkinWnd {
 public:
  // Row geometry.
  static constexpr int kRowHeight = 20;
  static constexpr int kTop = 2;
  static constexpr int kLeft = 2;

  CMenuDlg();
  ~CMenuDlg() override;

  // Creates the hidden pop-up owned by `owner` (to which choices are posted; may be null),
  // with its skin folder ("common/"), colours and font. With `loadCursor` the menu shows the
  // folder's "arrow.cur" (the owners that ask for it pass the main skin's "common/"); a
  // file that does not load leaves the standard arrow.
  bool Create(platform::Window* owner, const std::string& skinFolder, const MenuColors& colors,
              const platform::Font& font, bool loadCursor);
  // Keeps the context, replaces the rows and returns the menu's size (it neither moves nor
  // shows the window).
  platform::Size ShowMenu(int32_t context1, int32_t context2,
                          const std::vector<MenuItemSpec>& items);

  // The menu's size and its rows, for item texts `textWidths` pixels wide: rows 20 high from
  // y 2, each from x 2 to the widest text + 62; the menu 3 pixels wider and 5 higher.
  struct Geometry {
    platform::Size size;
    std::vector<platform::Rect> rows;
  };
  static Geometry Layout(const std::vector<int>& textWidths);

  struct Row {
    const Utility::Picture* picture;  // null: "round.png" of the current skin
    std::string text;
    int32_t id;
    platform::Rect rect;
    bool hover = false;
  };
  const std::vector<Row>& Rows() const { return rows_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnKillFocus(platform::WindowHandle next) override;
  // The skin changed: a cursor that was loaded comes from the new folder.
  void OnReloadSkin() override;

 private:
  platform::Window* owner_ = nullptr;
  MenuColors colors_;
  platform::Font font_;
  int32_t context_[2] = {};
  std::vector<Row> rows_;

  void LoadCursor();
};

}  // namespace lobby
