/*
 * Runs a popup menu that is created once and refilled for each use. ShowMenu stores the context,
 * measures the texts and has Layout compute the rectangles; painting, hover and clicks then all
 * work from those same stored rows. The caller places and shows the window after ShowMenu has
 * returned its size. A click posts pointers into the menu's own members, so hiding must leave the
 * context and the rows untouched.
 */
#include "lobby/popups/menu_dlg.h"

#include <algorithm>

#include "platform/gfx/surface.h"
#include "platform/ui/message_queue.h"

namespace lobby {

CMenuDlg::CMenuDlg() {
  SetRoundCorners(5, 5);
}

CMenuDlg::~CMenuDlg() {
  // Destroyed here, while this class's overrides and members still exist, and not left to a base
  // destructor, where they would be gone.
  Destroy();
}

bool CMenuDlg::Create(platform::Window* owner, const std::string& skinFolder,
                      const MenuColors& colors, const platform::Font& font, bool loadCursor) {
  owner_ = owner;
  colors_ = colors;
  font_ = font;
  SetSkinFolder(skinFolder);
  if (loadCursor)
    LoadCursor();
  CreateParams params;
  // An owner that is not created yet cannot own the window, but owner_ still keeps it, and a click
  // checks again whether it exists by then.
  params.owner = owner && owner->IsCreated() ? owner : nullptr;
  // 65 by 5 is the size Layout gives for a menu without rows.
  params.rect = {0, 0, 65, 5};
  params.className = "CMenuDlg";
  return Window::Create(params);
}

void CMenuDlg::LoadCursor() {
  platform::Cursor cursor = platform::Cursor::FromFile(SkinFolder() + "arrow.cur");
  SetDefaultCursor(cursor.IsNull() ? platform::Cursor::Standard(platform::StandardCursor::kArrow)
                                   : cursor);
}

void CMenuDlg::OnReloadSkin() {
  // Only a cursor that came from a file is replaced; a menu showing the standard arrow keeps it
  // across skin changes.
  if (DefaultCursor().IsFromFile())
    LoadCursor();
}

platform::Size CMenuDlg::ShowMenu(int32_t context1, int32_t context2,
                                  const std::vector<MenuItemSpec>& items) {
  context_[0] = context1;
  context_[1] = context2;
  rows_.clear();
  // Measuring text needs a device context, and the window may not exist yet, so a throwaway
  // surface of one pixel provides it.
  platform::Surface probe(1, 1);
  platform::DeviceContext dc(probe);
  std::vector<int> widths;
  for (const MenuItemSpec& item : items)
    widths.push_back(dc.MeasureText(item.text, font_).width);
  const Geometry geometry = Layout(widths);
  for (size_t i = 0; i < items.size(); ++i)
    rows_.push_back({items[i].picture, items[i].text, items[i].id, geometry.rows[i]});
  if (IsCreated())
    SetSize(geometry.size);
  return geometry.size;
}

// All rows share the widest text's width. For widths 40 and 70 the widest is 70: the rows are {2,
// 2, 132, 22} and {2, 22, 132, 42}, and the menu is 135 by 45.
CMenuDlg::Geometry CMenuDlg::Layout(const std::vector<int>& textWidths) {
  const int widest =
      textWidths.empty() ? 0 : *std::max_element(textWidths.begin(), textWidths.end());
  Geometry geometry;
  for (size_t i = 0; i < textWidths.size(); ++i) {
    const int top = kTop + kRowHeight * static_cast<int>(i);
    geometry.rows.push_back({kLeft, top, widest + 62, top + kRowHeight});
  }
  geometry.size = {widest + 65, kRowHeight * static_cast<int>(textWidths.size()) + 5};
  return geometry;
}

void CMenuDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Rect all = ClientRect();
  platform::DeviceContext::RoundRectStyle style;
  style.hasFill = true;
  style.fill = colors_.fill;
  style.hasFrame = true;
  style.frame = colors_.frame;
  // The corner size 5 matches SetRoundCorners in the constructor; change both together, or the
  // frame no longer follows the window's edge.
  dc.RoundRect({0, 0, all.right - 1, all.bottom - 1}, 5, 5, style);
  for (const Row& row : rows_) {
    if (row.hover)
      dc.FillRect(row.rect, colors_.hover);
    // The default icon is looked up now: a skin reload replaces the picture.
    const Utility::Picture* picture = row.picture ? row.picture : Skin("round.png");
    if (picture) {
      const int w = picture->Width(), h = picture->Height();
      // The icon is centred in a box 25 wide that starts 5 pixels into the row. A 16 by 16 picture
      // lands 9 pixels from the row's left, 5 + (25 - 16) / 2, and 2 below its top.
      dc.DrawSurface(
          picture->surface, {0, 0, w, h},
          platform::Point{row.rect.left + 5 + (25 - w) / 2, row.rect.top + (kRowHeight - h) / 2});
    }
    dc.DrawText(row.text, font_,
                {row.rect.left + 38, row.rect.top, row.rect.right, row.rect.bottom}, 0,
                colors_.text);
  }
}

void CMenuDlg::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  for (Row& row : rows_) {
    const bool over = row.rect.Contains(e.point);
    // Only rows whose state changes are repainted, so moving within one row draws nothing.
    if (over != row.hover) {
      row.hover = over;
      Invalidate(row.rect);
    }
  }
}

void CMenuDlg::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  for (const Row& row : rows_) {
    if (!row.rect.Contains(e.point))
      continue;
    if (owner_ && owner_->IsCreated())
      platform::PostMessage(owner_->Handle(), WM_LOBBY_PLAYERACTION,
                            reinterpret_cast<platform::WParam>(context_),
                            reinterpret_cast<platform::LParam>(&row.id));
    // The menu also closes when there is no owner to tell. A click that hits no row never gets
    // here and leaves it open.
    Show(platform::ShowMode::kHide);
    return;
  }
}

void CMenuDlg::OnKillFocus(platform::WindowHandle next) {
  CSkinWnd::OnKillFocus(next);
  Show(platform::ShowMode::kHide);
}

}  // namespace lobby
