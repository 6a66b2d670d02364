/*
 * Lays the caller's rows out once, in SetItems, so that painting, hovering and clicking work from
 * the same stored rectangles. Init must come first, since SetItems measures with the font it
 * keeps. SetItems neither resizes nor repaints the window. A click posts the clicked row's id with
 * the targets stored by the last SetItems.
 */
#include "lobby/room/cartoon_list_dlg.h"

#include <algorithm>

#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace lobby::game {

bool CCartoonListDlg::Init(platform::Window* owner, const std::string& skinFolder,
                           const CartoonListColors& colors, platform::Font font) {
  owner_ = owner;
  colors_ = colors;
  font_ = std::move(font);
  SetSkinFolder(skinFolder);
  SetRoundCorners(5, 5);
  platform::Window::CreateParams params;
  params.owner = owner;
  params.className = "CartoonListDlg";
  // The size SetItems returns for no rows: 0 + 60 + 5 wide, 20 * 0 + 5 high.
  params.rect = {0, 0, 65, 5};
  return Create(params);
}

platform::Size CCartoonListDlg::SetItems(int targetA, int targetB,
                                         const std::vector<CartoonItemSource>& items) {
  targetA_ = targetA;
  targetB_ = targetB;
  items_.clear();
  int widest = 0;
  // Measuring text needs a device context; outside painting a one-pixel surface provides it.
  platform::Surface scratch(1, 1);
  platform::DeviceContext dc(scratch);
  for (const CartoonItemSource& item : items) {
    platform::Rect extent{0, 0, 0, 0};
    dc.DrawText(item.text, font_, extent, platform::kTextCalcRect | platform::kTextSingleLine,
                colors_.text);
    widest = std::max(widest, extent.Width());
  }
  // The 60 holds the 33 pixels before the text and 27 after the widest one. A widest text of 40
  // and three rows give width 100, a last row from 42 to 62 and a size of 105 by 65.
  const int width = widest + 60;
  const Utility::Picture* fallback = Skin("round.png");
  for (size_t k = 0; k < items.size(); ++k) {
    const int i = int(k);
    CartoonItem row;
    row.index = i;
    row.id = items[k].id;
    // Borrowed, so the picture must outlive the row; if both are null, only the text is painted.
    row.picture = items[k].picture ? items[k].picture : fallback;
    row.text = items[k].text;
    row.rect = {2, 2 + kRowHeight * i, width + 2, 22 + kRowHeight * i};
    items_.emplace(i, std::move(row));
  }
  const platform::Size size{width + 5, kRowHeight * int(items.size()) + 5};
  return size;
}

void CCartoonListDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Rect all = ClientRect();
  Utility::DrawFilledRoundRect(colors_.frame, dc, colors_.background, 0, 0, all.right - 1,
                               all.bottom - 1);
  for (const auto& [index, row] : items_) {
    if (row.hovered)
      dc.FillRect(row.rect, colors_.hover);
    if (row.picture) {
      const int x = row.rect.left + (25 - row.picture->Width()) / 2;
      const int y = row.rect.top + (kRowHeight - row.picture->Height()) / 2;
      dc.DrawSurface(row.picture->surface, row.picture->Bounds(), platform::Point{x, y});
    }
    if (!row.text.empty()) {
      const platform::Rect text{row.rect.left + 33, row.rect.top + 1, row.rect.right,
                                row.rect.bottom};
      dc.DrawText(row.text, font_, text, platform::kTextLeft | platform::kTextTop, colors_.text);
    }
  }
}

void CCartoonListDlg::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  for (auto& [index, row] : items_) {
    if (row.rect.Contains(e.point)) {
      // At most one row is marked, so finding it here means nothing changed. Otherwise the loop
      // goes on, to clear a marked row further down.
      if (row.hovered)
        break;
      row.hovered = true;
      Invalidate(row.rect, false);
    } else if (row.hovered) {
      row.hovered = false;
      Invalidate(row.rect, false);
    }
  }
}

void CCartoonListDlg::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  for (const auto& [index, row] : items_) {
    if (!row.rect.Contains(e.point))
      continue;
    // Going through uint32_t keeps a negative id from being sign-extended.
    if (owner_)
      platform::PostMessage(owner_->Handle(), WM_GAME_USEPROP, platform::WParam(uint32_t(row.id)),
                            PackPropTargets(targetA_, targetB_));
    Show(platform::ShowMode::kHide);
    return;
  }
}

// Posts nothing: leaving the list without a click chooses no prop.
void CCartoonListDlg::OnKillFocus(platform::WindowHandle) {
  Show(platform::ShowMode::kHide);
}

}  // namespace lobby::game
