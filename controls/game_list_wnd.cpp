/*
 * Keeps the game rows in a tree, draws them, and turns mouse input into a hovered row, a selected
 * row and notices to the owner. The methods that edit rows work on tree_ and then call Changed.
 * DrawRow picks its look by comparing row ids with hoverId_ and selectedId_, so the mouse code
 * stores the new id first and then redraws both the old row and the new one. InitSkin has to come
 * before any drawing, as it loads the pictures without which rows are left out.
 */
#include "controls/game_list_wnd.h"

#include <utility>

#include "controls/control_messages.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace controls {

namespace {
constexpr int kButtonColumns = 4;
}  // namespace

bool CGameListWnd::Create(platform::Window* owner, int id) {
  return CreateView(owner, id, true, "CGameListWnd");
}

void CGameListWnd::InitSkin(const GameListSkin& skin) {
  skin_ = skin;
  icon_ = Utility::LoadSharedPicture(skin.folder + "gamelist_icon.png");
  spread_ = Utility::LoadSharedPicture(skin.folder + "gamelist_spread.png");
  button_ = Utility::LoadSharedPicture(skin.folder + "gamelist_btn.png");
  rowHeight_ = skin.rowHeight;
  SetWheelAmount(4);
  CreateBar(kBarBackground, skin.folder + "scrollbar.png", 4 * skin.rowHeight);
  Changed(true);
}

// ---- rows -----------------------------------------------------------------------------

void CGameListWnd::AddGroup(const Path& path, bool expanded, bool repaint) {
  // The keys stay 0 in a group row, which is why key searches have to leave groups out.
  GameListItem row;
  row.kind = GameListItem::kGroup;
  row.expanded = expanded;
  // Add reports where the row went: nothing added means no update at all, and only a row added
  // inside a group passes on the caller's repaint wish. After adding top-level rows the caller has
  // to bring about the repaint itself.
  const auto added = tree_.Add(path, row);
  if (added != ListTree<GameListItem>::Added::kNothing)
    Changed(added == ListTree<GameListItem>::Added::kInside && repaint);
}

void CGameListWnd::AddItem(const Path& path, int kind, int firstKey, int secondKey, int state,
                           bool ownIcon, bool repaint) {
  GameListItem row;
  row.kind = kind;
  row.firstKey = firstKey;
  row.secondKey = secondKey;
  row.state = state;
  row.ownIcon = ownIcon;
  const auto added = tree_.Add(path, row);
  if (added != ListTree<GameListItem>::Added::kNothing)
    Changed(added == ListTree<GameListItem>::Added::kInside && repaint);
}

namespace {
// Groups are excluded because their keys are both 0 and would otherwise match an item with the
// keys 0, 0. The keys are captured by value, so the returned test does not depend on this call's
// arguments.
std::function<bool(const GameListItem&)> ItemWithKeys(int firstKey, int secondKey) {
  return [=](const GameListItem& r) {
    return !r.IsGroup() && r.firstKey == firstKey && r.secondKey == secondKey;
  };
}
}  // namespace

// The result points at the row inside the tree, so the setters below change it in place; for
// unknown keys it is null and they do nothing.
GameListItem* CGameListWnd::FindItem(int firstKey, int secondKey) {
  return tree_.Find(ItemWithKeys(firstKey, secondKey));
}

void CGameListWnd::RemoveItem(int firstKey, int secondKey, bool repaint) {
  if (tree_.Remove(ItemWithKeys(firstKey, secondKey)))
    Changed(repaint);
}

void CGameListWnd::SetItemState(int firstKey, int secondKey, int state) {
  if (GameListItem* row = FindItem(firstKey, secondKey)) {
    row->state = state;
    Changed(true);
  }
}

void CGameListWnd::SetItemText(int firstKey, int secondKey, const std::string& text) {
  if (GameListItem* row = FindItem(firstKey, secondKey)) {
    row->text = text;
    Changed(true);
  }
}

void CGameListWnd::SetItemOwnIcon(int firstKey, int secondKey, bool ownIcon) {
  if (GameListItem* row = FindItem(firstKey, secondKey)) {
    row->ownIcon = ownIcon;
    Changed(true);
  }
}

std::string CGameListWnd::GetGroupName(int firstKey, int secondKey) {
  return GroupNameOf(ItemWithKeys(firstKey, secondKey));
}

void CGameListWnd::Clear(bool repaint) {
  tree_.Clear();
  Changed(repaint);
}

// ---- drawing --------------------------------------------------------------------------

platform::Rect CGameListWnd::ButtonArea(const GameListItem& row) const {
  if (!button_)
    return {};
  const int cell = button_->Width() / kButtonColumns;
  const int x = row.rect.right - cell - (IsTall() ? kBarWidth + 2 : 2);
  const int y = row.rect.top + (rowHeight_ - button_->Height()) / 2;
  return {x, y, x + cell, y + button_->Height()};
}

void CGameListWnd::DrawRow(platform::DeviceContext& dc, const GameListItem& row) {
  const platform::Rect& r = row.rect;
  // A group needs only the spread picture, an item both the icon and the button. The code below
  // uses them without another check, so a row lacking its picture is skipped whole, background
  // included.
  if (row.IsGroup() ? !spread_ : (!icon_ || !button_))
    return;
  // Selection wins over hover when a row is both.
  const platform::ColorRef fill = row.id == selectedId_ ? skin_.selectedColor
                                  : row.id == hoverId_  ? skin_.hoverColor
                                                        : skin_.normalColor;
  dc.FillRect(r, fill);
  const int textTop = r.top + (rowHeight_ - kTextHeight) / 2;
  if (row.IsGroup()) {
    const int half = spread_->Width() / 2;
    DrawSpread(dc, row);
    Utility::DrawTextInRect(dc, skin_.groupFont,
                            {r.left + half + 10, textTop + 1, r.right - 5, textTop + 21}, 0,
                            row.text, skin_.groupTextColor);
    return;
  }
  const int cell = icon_->Width() / kIconColumns;
  // Kinds without an icon of their own show the common one.
  const int column = row.ownIcon && row.kind >= 2 && row.kind <= kIconColumns ? row.kind - 1 : 0;
  dc.DrawSurface(icon_->surface, platform::Rect::FromXYWH(column * cell, 0, cell, icon_->Height()),
                 platform::Point{r.left + 5, r.top + (rowHeight_ - icon_->Height()) / 2});
  Utility::DrawTextInRect(dc, skin_.itemFont,
                          {r.left + cell + 10, textTop + 1, r.right - 5, textTop + 21}, 0, row.text,
                          skin_.itemTextColor);
  // The button only for the states of the item's kind: 1 and 2 for kind 2, 3 and 4 else.
  const bool stateFits =
      row.kind == 2 ? (row.state == 1 || row.state == 2) : (row.state == 3 || row.state == 4);
  // States count from 1 and columns from 0: an item of kind 3 in state 4 takes column 3, while the
  // same item in state 1 shows no button.
  if (row.id == hoverId_ && stateFits) {
    const platform::Rect area = ButtonArea(row);
    dc.DrawSurface(
        button_->surface,
        platform::Rect::FromXYWH((row.state - 1) * area.Width(), 0, area.Width(), area.Height()),
        area.TopLeft());
  }
}

// ---- the mouse ------------------------------------------------------------------------

void CGameListWnd::OnMouseMove(const platform::MouseEvent& e) {
  const platform::Size s = GetSize();
  // The strip at the right where the scroll bar goes is left out, so moving over it keeps the
  // current hover.
  if (platform::Rect{0, 0, s.width - kBarWidth, s.height}.Contains(e.point)) {
    GameListItem row;
    if (HitTest(ToContent(e.point), &row) == kHitNone) {
      ClearHover();
    } else if (row.id != hoverId_) {
      const int old = std::exchange(hoverId_, row.id);
      RedrawRow(old);
      RedrawRow(row.id);
    }
  }
  SetFocus();
}

void CGameListWnd::Select(const GameListItem& row) {
  if (row.id == selectedId_)
    return;
  const int old = std::exchange(selectedId_, row.id);
  RedrawRow(old);
  RedrawRow(row.id);
}

void CGameListWnd::OnLButtonUp(const platform::MouseEvent& e) {
  // The handle is taken before Notify because the owner handles the click during the call and may
  // destroy this window; the check at the end then keeps SetFocus from running on it.
  const platform::WindowHandle self = Handle();
  GameListItem row;
  const Hit hit = HitTest(ToContent(e.point), &row);
  if (hit != kHitNone) {
    if (row.IsGroup())
      SetExpanded(row.id, !row.expanded);
    Select(row);
    // The row is a local copy, so for a group the owner sees the expanded flag as it was before
    // this click toggled it.
    Notify(hit, row);
  }
  if (platform::IsWindow(self))
    SetFocus();
}

void CGameListWnd::OnLButtonDblClk(const platform::MouseEvent& e) {
  GameListItem row;
  if (HitTest(ToContent(e.point), &row) == kHitNone)
    return;
  Select(row);
  // A double click reports a button hit wherever in the row it lands, and does not toggle a group
  // here.
  Notify(kHitButton, row);
}

}  // namespace controls
