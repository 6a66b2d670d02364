// The game list view: a tree of named groups that open and close, holding item rows that
// show a kind icon and one text; the row under the mouse shows an action button whose look
// follows the item's state, and one row is kept selected. Items are addressed by two keys of
// the caller. Clicks go to the owner as WM_LIST_ITEMCLICK (sent) with a copy of the row.
//
// Pictures from the skin folder: "gamelist_icon.png" (4 columns: the common icon, then the
// kinds' own icons at column kind - 1), "gamelist_spread.png" (collapsed and expanded halves),
// "gamelist_btn.png" (4 columns, column state - 1), "scrollbar.png".
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/tree_view.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture_cache.h"

namespace controls {

struct GameListItem {
  int32_t id = 0;
  std::string text;
  int32_t kind = 0;  // 1 group; 2, 3, 4 item kinds
  bool expanded = false;
  int32_t state = 0;     // items: the look of the action button
  bool ownIcon = true;   // items: the kind's own icon, else the common one
  int32_t firstKey = 0;  // items: the caller's keys
  int32_t secondKey = 0;
  platform::Rect rect;  // content coordinates, set at layout

  static constexpr int32_t kGroup = 1;
  bool IsGroup() const { return kind == kGroup; }
};

struct GameListSkin {
  std::string folder;  // GBK, with a trailing separator
  platform::ColorRef normalColor = 0;
  platform::ColorRef hoverColor = 0;
  platform::ColorRef selectedColor = 0;
  platform::Font groupFont;
  platform::ColorRef groupTextColor = 0;
  platform::Font itemFont;
  platform::ColorRef itemTextColor = 0;
  int32_t rowHeight = 20;
};

class CGameListWnd : public TreeView<GameListItem> {
 public:
  CGameListWnd() = default;
  ~CGameListWnd() override { Destroy(); }

  // A hidden tab-stop child of the owner at (0, 0, 100, 100); the owner hears the clicks.
  bool Create(platform::Window* owner, int id);
  void InitSkin(const GameListSkin& skin);

  // The path holds the enclosing groups' names from the top and, last, the new row's text.
  // Top-level rows keep the order of addition and never repaint by themselves.
  void AddGroup(const Path& path, bool expanded, bool repaint);
  void AddItem(const Path& path, int kind, int firstKey, int secondKey, int state, bool ownIcon,
               bool repaint);
  void RemoveItem(int firstKey, int secondKey, bool repaint);
  void SetItemState(int firstKey, int secondKey, int state);
  void SetItemText(int firstKey, int secondKey, const std::string& text);
  void SetItemOwnIcon(int firstKey, int secondKey, bool ownIcon);
  // The name of the group directly holding the item; empty at the top or when not found.
  std::string GetGroupName(int firstKey, int secondKey);
  void Clear(bool repaint);

  int SelectedId() const { return selectedId_; }

 protected:
  platform::ColorRef Background() const override { return skin_.normalColor; }
  void DrawRow(platform::DeviceContext& dc, const GameListItem& row) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnLButtonDblClk(const platform::MouseEvent& e) override;
  platform::Rect ButtonArea(const GameListItem& row) const override;

 private:
  GameListItem* FindItem(int firstKey, int secondKey);
  void Select(const GameListItem& row);

  GameListSkin skin_;
  Utility::SharedPicture icon_;
  Utility::SharedPicture button_;
  int selectedId_ = -1;
};

}  // namespace controls
