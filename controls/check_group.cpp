/*
 * Keeps check-box items by id and turns the owner's mouse messages into changes of one state
 * number per item, where 4 and up means checked and the remainder modulo 4 picks the look. The
 * mouse passes and the setters write that state and invalidate the item's rectangle; Draw later
 * reads it to choose the picture cell. A press marks an item and a release over the same item
 * toggles it, after which the callback hears of one click. Init supplies the owner, font and
 * picture that the other methods rely on.
 */
#include "controls/check_group.h"

#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"

namespace controls {

namespace {
constexpr platform::ColorRef kDisabledTextColor = 0xB6B6B6;
bool IsDisabledState(int state) {
  return state == 3 || state == 7;
}
}  // namespace

std::unique_ptr<ICheckGroup> CreateCheckGroup() {
  return std::make_unique<CCheckGroup>();
}

void CCheckGroup::LoadPicture(const std::string& path) {
  picture_.Set(path);
  // Without a size the old cell size stays. A 64 x 32 picture gives cells of 16 x 16.
  if (picture_.HasSize())
    cell_ = {picture_.Size().width / 4, picture_.Size().height / 2};
}

void CCheckGroup::Init(platform::Window* owner, ICheckGroupCallback* callback,
                       const std::string& picture, platform::ColorRef textColor,
                       const platform::Font& font, bool outlined, platform::ColorRef outlineColor) {
  owner_ = owner;
  callback_ = callback;
  textColor_ = textColor;
  font_ = font;
  outlined_ = outlined;
  outlineColor_ = outlineColor;
  LoadPicture(picture);
}

void CCheckGroup::SetSkin(const std::string& picture, platform::ColorRef textColor) {
  // The picture is replaced only when the present one has a size; the text colour changes in
  // either case. Nothing is invalidated here, so the new look shows at the next repaint.
  if (picture_.HasSize())
    LoadPicture(picture);
  textColor_ = textColor;
}

void CCheckGroup::AddItem(int id, const std::string& text, const platform::Rect& rect, bool checked,
                          bool visible) {
  // An id already in use has its item replaced whole, state included. Nothing is invalidated here.
  items_[id] = Item{visible, text, rect, checked ? 4 : 0};
}

CCheckGroup::Item* CCheckGroup::Find(int id) {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second;
}

const CCheckGroup::Item* CCheckGroup::Find(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second;
}

void CCheckGroup::Invalidate(const platform::Rect& rect) {
  // Before Init, or while the owner has no window, the state still changes and only the repaint
  // request is dropped.
  if (owner_ && owner_->IsCreated())
    owner_->Invalidate(rect, false);
}

// Drops hover and pressed looks but keeps the check: 1 and 2 become 0, 5 and 6 become 4. Disabled
// items (3, 7) stay as they are, and an unchanged state asks for no repaint, which matters as this
// runs on every mouse move.
void CCheckGroup::Unhover(Item& item) {
  int next = item.state;
  if (item.state == 1 || item.state == 2)
    next = 0;
  else if (item.state == 5 || item.state == 6)
    next = 4;
  if (next != item.state) {
    item.state = next;
    Invalidate(item.rect);
  }
}

bool CCheckGroup::OnMouseMove(platform::Point point) {
  bool result = false;
  for (auto& [id, item] : items_) {
    if (!item.visible)
      continue;
    if (item.rect.Contains(point)) {
      // Only the normal looks advance, 0 to 1 and 4 to 5. A pressed item keeps 2 or 6 while the
      // mouse moves inside it, so the release can still toggle it; moving out cancels the press
      // through Unhover.
      if (item.state == 0 || item.state == 4) {
        item.state += 1;
        Invalidate(item.rect);
      }
      if (!IsDisabledState(item.state))
        result = true;
    } else {
      Unhover(item);
    }
  }
  return result;
}

bool CCheckGroup::OnLButtonDown(platform::Point point) {
  bool result = false;
  for (auto& [id, item] : items_) {
    if (!item.visible)
      continue;
    if (item.rect.Contains(point)) {
      if (item.state == 0 || item.state == 1) {
        item.state = 2;
        Invalidate(item.rect);
      } else if (item.state == 4 || item.state == 5) {
        item.state = 6;
        Invalidate(item.rect);
      }
      // A disabled item under the point also counts as hit here, unlike in OnMouseMove, though its
      // state does not change.
      result = true;
    } else {
      Unhover(item);
    }
  }
  return result;
}

void CCheckGroup::OnLButtonUp(platform::Point point) {
  bool toggled = false;
  int toggledId = 0;
  bool toggledChecked = false;
  for (auto& [id, item] : items_) {
    if (!item.visible)
      continue;
    if (!item.rect.Contains(point)) {
      Unhover(item);
      continue;
    }
    // Only an item still marked as pressed toggles; a release after a press that began elsewhere
    // does nothing.
    if (item.state != 2 && item.state != 6)
      continue;
    // The result keeps the hover look, as the mouse is still over the item: pressed unchecked 2
    // becomes 5, pressed checked 6 becomes 1.
    const bool nowChecked = item.state == 2;
    item.state = nowChecked ? 5 : 1;
    if (owner_) {
      Invalidate(item.rect);
      // When overlapping items toggle together, only the one with the lowest id is reported, as
      // the map runs in id order.
      if (!toggled) {
        toggled = true;
        toggledId = id;
        toggledChecked = nowChecked;
      }
    }
  }
  // Called after the loop, when every item has its final state, so the handler can query or change
  // items without disturbing the pass.
  if (toggled && callback_)
    callback_->OnCheckClick(toggledId, toggledChecked);
}

platform::Rect CCheckGroup::BoxRect(int id) const {
  const Item* item = Find(id);
  if (!item)
    return {};
  // Centres the box vertically: an item with top 10 and height 20 and a cell 16 high gives top 12.
  const int top = item->rect.top + (item->rect.Height() - cell_.height) / 2;
  return platform::Rect::FromXYWH(item->rect.left, top, cell_.width, cell_.height);
}

platform::Rect CCheckGroup::TextRect(int id, platform::DeviceContext& dc) const {
  const Item* item = Find(id);
  if (!item || item->text.empty())
    return {};
  platform::Size size = Utility::MeasureTextLines(dc, font_ ? &font_ : nullptr, item->text);
  // The label starts 5 pixels right of the box. Its size comes from measuring the text, so it may
  // reach past the item's rectangle.
  const int left = item->rect.left + cell_.width + 5;
  const int top = item->rect.top + (item->rect.Height() - size.height) / 2;
  return platform::Rect::FromXYWH(left, top, size.width, size.height);
}

void CCheckGroup::Draw(platform::DeviceContext& dc) {
  const Utility::Picture* boxes = nullptr;
  for (const auto& [id, item] : items_) {
    if (!item.visible)
      continue;
    // The picture is fetched at the first visible item, so a group with nothing visible never asks
    // for it. Without a picture the labels are still drawn.
    if (!boxes)
      boxes = picture_.Get();
    if (boxes) {
      // An out-of-range state is drawn as 0. State 6 gives column 2, row 1: checked and pressed.
      const int state = item.state < 0 || item.state > 7 ? 0 : item.state;
      platform::Rect source =
          Utility::CellRect(boxes->surface.GetSize(), 4, 2, state % 4, state / 4);
      dc.DrawSurface(boxes->surface, source, BoxRect(id).TopLeft(), 255);
    }
    if (item.text.empty())
      continue;
    const platform::Rect text = TextRect(id, dc);
    const platform::ColorRef color = IsDisabledState(item.state) ? kDisabledTextColor : textColor_;
    if (outlined_)
      Utility::DrawOutlinedText(dc, font_, 0, item.text, color, outlineColor_, text);
    else
      Utility::DrawTextInRect(dc, font_, text, 0, item.text, color);
  }
}

void CCheckGroup::SetItemShowPos(int id, bool visible, int x, int y) {
  if (Item* item = Find(id)) {
    item->visible = visible;
    // Both the old and the new place are invalidated, the first to wipe the item's former image.
    // The size is kept.
    Invalidate(item->rect);
    item->rect = platform::Rect::FromXYWH(x, y, item->rect.Width(), item->rect.Height());
    Invalidate(item->rect);
  }
}

void CCheckGroup::SetItemPos(int id, int x, int y) {
  if (Item* item = Find(id)) {
    Invalidate(item->rect);
    item->rect = platform::Rect::FromXYWH(x, y, item->rect.Width(), item->rect.Height());
    Invalidate(item->rect);
  }
}

void CCheckGroup::ShowItem(int id, bool visible) {
  if (Item* item = Find(id)) {
    item->visible = visible;
    Invalidate(item->rect);
  }
}

void CCheckGroup::SetItemText(int id, const std::string& text) {
  if (Item* item = Find(id)) {
    item->text = text;
    Invalidate(item->rect);
  }
}

void CCheckGroup::SetCheck(int id, bool checked) {
  Item* item = Find(id);
  if (!item)
    return;
  int next = item->state;
  // An item already in the wanted half keeps its exact state, hover and disabled looks included;
  // otherwise it takes the normal look of the other half, 4 or 0.
  if (checked && item->state <= 3)
    next = 4;
  else if (!checked && item->state >= 4)
    next = 0;
  if (next != item->state) {
    item->state = next;
    Invalidate(item->rect);
  }
}

void CCheckGroup::EnableItem(int id, bool enabled) {
  Item* item = Find(id);
  if (!item)
    return;
  int next = item->state;
  // The check survives disabling and enabling: 0 to 2 become 3 and return as 0, 4 to 6 become 7
  // and return as 4. Enabling an item that is not disabled changes nothing, so its hover look
  // stays.
  if (!enabled) {
    if (item->state >= 0 && item->state <= 2)
      next = 3;
    else if (item->state >= 4 && item->state <= 6)
      next = 7;
  } else if (item->state == 3) {
    next = 0;
  } else if (item->state == 7) {
    next = 4;
  }
  if (next != item->state) {
    item->state = next;
    Invalidate(item->rect);
  }
}

bool CCheckGroup::IsChecked(int id) const {
  const Item* item = Find(id);
  return item && item->state >= 4;
}

bool CCheckGroup::IsItemVisible(int id) const {
  const Item* item = Find(id);
  return item && item->visible;
}

bool CCheckGroup::IsItemEnabled(int id) const {
  const Item* item = Find(id);
  // False for an unknown id as well as for a disabled item.
  return item && !IsDisabledState(item->state);
}

platform::Rect CCheckGroup::GetItemRect(int id) const {
  const Item* item = Find(id);
  return item ? item->rect : platform::Rect{};
}

int CCheckGroup::GetItemState(int id) const {
  const Item* item = Find(id);
  // An unknown id gives 0, the same value as an unchecked normal item.
  return item ? item->state : 0;
}

}  // namespace controls
