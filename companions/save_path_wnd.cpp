/*
 * Keeps the title and item rows in tree_, paints them and answers the mouse. Init loads the skin,
 * AddTitle and AddTitleItem fill the tree, and Changed follows each change to its rows. Mouse
 * events are hit-tested in content coordinates and set hoverId_ or selectedId_, from which DrawRow
 * picks a row's fill. The owner hears of a click only after the tree and the selection are up to
 * date.
 */
#include "companions/save_path_wnd.h"

#include <utility>

#include "companions/stowkeep_messages.h"
#include "controls/control_fonts.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace companions {

namespace {
constexpr int kTitleTextHeight = 14;
constexpr int kItemTextHeight = 13;
constexpr int kWheelLines = 4;
}  // namespace

bool CSavePathWnd::Create(platform::Window* owner, int id) {
  return CreateView(owner, id, false, "CSavePathWnd");
}

void CSavePathWnd::Init(const SavePathSkin& skin) {
  skin_ = skin;
  rowHeight_ = skin.rowHeight;
  titleFont_ = controls::GetFont(skin.titleFont);
  itemFont_ = controls::GetFont(skin.itemFont);
  icon_ = Utility::LoadImageFile(skin.folder + "icon.png");
  spread_ = Utility::LoadImageFile(skin.folder + "spread.png");
  SetWheelAmount(kWheelLines);
  CreateSaveManagerBar(skin.folder + "scrollbar.png", skin.rowHeight);
  Changed(true);
}

int CSavePathWnd::AddTitle(const std::string& name, bool expanded, bool redraw) {
  PathItem row;
  row.kind = PathItem::kTitle;
  row.expanded = expanded;
  if (tree_.Add({name}, row) == controls::ListTree<PathItem>::Added::kNothing)
    return -1;
  Changed(redraw);
  // A new title goes to the end of the top level, so the last entry there is the one just added.
  return tree_.Top().back().id;
}

void CSavePathWnd::AddTitleItem(int titleId, const std::string& name, const std::string& parentPath,
                                bool redraw) {
  const PathItem* title = tree_.FindGroup(titleId);
  if (!title) {
    prompts_.ShowMessage(
        FormatString("CSavePathWnd::AddTitleItem 没找到标题节点,index = %d", titleId));
    return;
  }
  PathItem row;
  row.kind = PathItem::kItem;
  // Copied from the title, so an item added under a closed title starts out hidden.
  row.expanded = title->expanded;
  row.parentPath = parentPath;
  // The tree is addressed by names here, not by ids, so the title's text leads the path to the new
  // item.
  if (tree_.Add({title->text, name}, row) != controls::ListTree<PathItem>::Added::kNothing)
    Changed(redraw);
}

void CSavePathWnd::UpdateItem(int titleId, bool expanded) {
  PathItem* title = tree_.FindGroup(titleId);
  if (!title) {
    prompts_.ShowMessage(FormatString("CSavePathWnd::UpdateItem 节点不存在1,index = %d", titleId));
    return;
  }
  title->expanded = expanded;
  // DrawRow looks only at a row's own flag, so the title's new state has to be copied to each of
  // its items.
  if (auto* items = tree_.Children(titleId)) {
    for (PathItem& item : *items)
      item.expanded = expanded;
  }
  Changed(true);
}

void CSavePathWnd::Clear() {
  tree_.Clear();
  Changed(true);
}

void CSavePathWnd::DrawRow(platform::DeviceContext& dc, const PathItem& row) {
  const platform::Rect& r = row.rect;
  // Selection wins over hover: a row that is both gets the selected colour.
  const platform::ColorRef fill = row.id == selectedId_ ? skin_.selectedColor
                                  : row.id == hoverId_  ? skin_.hoverColor
                                                        : skin_.normalColor;
  dc.FillRect(r, fill);
  if (row.IsGroup()) {
    // The text's left edge is worked out from this picture's width, so without the picture a title
    // is just a filled bar.
    if (!spread_)
      return;
    DrawSpread(dc, row);
    // Centres the text box in the row: at a row height of 25 it starts (25 - 14) / 2 + 1 = 6
    // pixels below the row's top.
    const int top = r.top + (rowHeight_ - kTitleTextHeight) / 2 + 1;
    Utility::DrawTextInRect(
        dc, titleFont_, {r.left + spread_->Width() / 2 + 10, top, r.right, top + kTitleTextHeight},
        0, row.text, skin_.titleColor);
    return;
  }
  if (!icon_ || !row.expanded)
    return;
  dc.DrawSurface(icon_->surface, {0, 0, icon_->Width(), icon_->Height()},
                 platform::Point{r.left + 5, r.top + (rowHeight_ - icon_->Height()) / 2});
  const int top = r.top + (rowHeight_ - kItemTextHeight) / 2 + 1;
  Utility::DrawTextInRect(dc, itemFont_,
                          {r.left + icon_->Width() + 10, top, r.right - 40, top + kItemTextHeight},
                          0, row.text, skin_.itemColor);
}

void CSavePathWnd::OnMouseMove(const platform::MouseEvent& e) {
  const platform::Size s = GetSize();
  // A move over the strip kept for the scroll bar leaves the hovered row as it was.
  if (!platform::Rect{0, 0, s.width - kBarWidth, s.height}.Contains(e.point))
    return;
  PathItem row;
  if (HitTest(ToContent(e.point), &row) == kHitNone) {
    ClearHover();
  } else if (row.id != hoverId_) {
    // The id changes before the redraws, so the old row is already drawn as no longer hovered.
    const int old = std::exchange(hoverId_, row.id);
    RedrawRow(old);
    RedrawRow(row.id);
  }
}

void CSavePathWnd::Select(int id) {
  if (id == selectedId_)
    return;
  const int old = std::exchange(selectedId_, id);
  RedrawRow(old);
  RedrawRow(id);
}

void CSavePathWnd::OnLButtonUp(const platform::MouseEvent& e) {
  // Kept in a local because the owner's handler may destroy this window during the message; the
  // IsWindow test at the end then skips SetFocus.
  const platform::WindowHandle self = Handle();
  PathItem row;
  if (HitTest(ToContent(e.point), &row) != kHitNone) {
    if (row.IsGroup()) {
      UpdateItem(row.id, !row.expanded);
      // `row` is a copy, so UpdateItem did not change it. Flipping it here lets the owner see the
      // state after the click: a title that was closed arrives with expanded true. The pointer
      // sent below leads to this local and is good only during the call.
      row.expanded = !row.expanded;
    }
    Select(row.id);
    if (owner_ && owner_->IsCreated())
      platform::SendMessage(owner_->Handle(), WM_SAVEPATH_CLICK, 1,
                            reinterpret_cast<platform::LParam>(&row));
  }
  if (platform::IsWindow(self))
    SetFocus();
}

}  // namespace companions
