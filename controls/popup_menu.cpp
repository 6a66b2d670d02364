/*
 * Runs a menu as a modal loop on the caller's stack and hands back one command, or 0. Track sizes
 * and places the window, then RunModal serves messages to the handlers below. Mouse and keys move
 * hot_ through SetHot, while choices and dismissals both go through Finish, which ends the loop
 * once per run. Painting and hit testing share RowRect, so the drawn rows and the ones that react
 * agree.
 */
#include "controls/popup_menu.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace controls {

namespace {

constexpr platform::ColorRef kFill = 0xF5F5F5;
constexpr platform::ColorRef kFrame = 0x979797;
constexpr platform::ColorRef kHotFill = 0xF7E4C8;
constexpr platform::ColorRef kHotFrame = 0xE8B870;
constexpr platform::ColorRef kText = 0x000000;
constexpr platform::ColorRef kGreyText = 0x808080;
constexpr uint32_t kRowText = platform::kTextVCenter | platform::kTextSingleLine |
                              platform::kTextNoPrefix | platform::kTextEndEllipsis;

}  // namespace

CPopupMenu::CPopupMenu(std::vector<PopupMenuItem> items)
    : items_(std::move(items)), font_(GetFont("宋体,12,0")), boldFont_(GetFont("宋体,12,1")) {}

// The window goes here, while the items and fonts its handlers use still exist.
CPopupMenu::~CPopupMenu() {
  Destroy();
}

// The 1 by 1 surface only provides a context to measure with. The default item is measured in
// bold, as it is painted. Three items whose widest text is 100 pixels give 100 + 48 + 4 = 152 by 3
// * 22 + 4 = 70.
platform::Size CPopupMenu::MenuSize() const {
  platform::Surface probe(1, 1);
  platform::DeviceContext dc(probe);
  int widest = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const platform::Font& f = int(i) == defaultItem_ ? boldFont_ : font_;
    widest = std::max(widest, dc.MeasureText(items_[i].text, f).width);
  }
  return {std::max(kMinWidth, widest + kTextLeft * 2 + kBorder * 2),
          int(items_.size()) * kRowHeight + kBorder * 2};
}

platform::Rect CPopupMenu::Place(platform::Size size, platform::Point at, uint32_t align,
                                 const platform::Rect& screen) {
  int left = (align & kMenuRightAlign) ? at.x - size.width : at.x;
  int top = (align & kMenuBottomAlign) ? at.y - size.height : at.y;
  // Kept on the screen: a menu that would pass an edge opens to the other side of the point.
  if (left + size.width > screen.right)
    left = at.x - size.width;
  // A flip can itself pass the near edge. Right-aligned at x = 50, a menu 120 wide starts at -70
  // and so opens rightwards from 50; where that does not fit either, it starts at the screen's
  // edge.
  if (left < screen.left)
    left = (align & kMenuRightAlign) && at.x + size.width <= screen.right ? at.x : screen.left;
  if (top + size.height > screen.bottom)
    top = at.y - size.height;
  if (top < screen.top)
    top = (align & kMenuBottomAlign) && at.y + size.height <= screen.bottom ? at.y : screen.top;
  return platform::Rect::FromXYWH(left, top, size.width, size.height);
}

platform::Rect CPopupMenu::RowRect(size_t index) const {
  const int top = kBorder + int(index) * kRowHeight;
  return {kBorder, top, GetSize().width - kBorder, top + kRowHeight};
}

int CPopupMenu::ItemAt(platform::Point client) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (RowRect(i).Contains(client))
      return int(i);
  return -1;
}

uint32_t CPopupMenu::Track(platform::Window* owner, platform::Point screen, uint32_t align) {
  if (items_.empty())
    return 0;
  CreateParams params;
  params.owner = owner && owner->IsCreated() ? owner : nullptr;
  const platform::Size screenSize = platform::ScreenSize();
  params.rect = Place(MenuSize(), screen, align, {0, 0, screenSize.width, screenSize.height});
  params.topMost = true;
  params.toolWindow = true;
  params.className = "PopupMenu";
  if (!IsCreated() && !Create(params))
    return 0;
  finished_ = false;
  hot_ = -1;
  const int code = platform::MessageQueue::Current().RunModal(*this);
  Destroy();
  // A command must be positive as an int to reach the caller; an item with command 0 looks the
  // same as a dismissal.
  return code > 0 ? uint32_t(code) : 0;
}

void CPopupMenu::Finish(uint32_t command) {
  if (finished_)
    return;
  // Set before the capture is released: if that calls OnCaptureLost, its Finish(0) returns at once
  // and cannot replace the chosen command.
  finished_ = true;
  if (HasCapture())
    ReleaseCapture();
  platform::MessageQueue::EndModal(*this, int(command));
}

// Repaints just the row losing the highlight and the one gaining it; -1 stands for no row.
void CPopupMenu::SetHot(int item) {
  if (item == hot_)
    return;
  if (hot_ >= 0)
    Invalidate(RowRect(size_t(hot_)));
  hot_ = item;
  if (hot_ >= 0)
    Invalidate(RowRect(size_t(hot_)));
}

void CPopupMenu::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Rect all = ClientRect();
  dc.FillRect(all, kFill);
  dc.FrameRect(all, kFrame);
  for (size_t i = 0; i < items_.size(); ++i) {
    const platform::Rect row = RowRect(i);
    if (int(i) == hot_) {
      dc.FillRect(row, kHotFill);
      dc.FrameRect(row, kHotFrame);
    }
    const platform::Font& f = int(i) == defaultItem_ ? boldFont_ : font_;
    dc.DrawText(items_[i].text, f, {row.left + kTextLeft, row.top, row.right - 4, row.bottom},
                kRowText, items_[i].enabled ? kText : kGreyText);
  }
}

void CPopupMenu::OnShow(bool shown) {
  // Every press comes here while the menu is up, so that one outside it dismisses it.
  if (shown)
    SetCapture();
}

void CPopupMenu::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  SetHot(ItemAt(e.point));
}

void CPopupMenu::OnLButtonDown(const platform::MouseEvent& e) {
  if (!ClientRect().Contains(e.point))
    Finish(0);
}

// The release chooses, wherever the press began. On the border or a greyed item it does nothing
// and the menu stays up.
void CPopupMenu::OnLButtonUp(const platform::MouseEvent& e) {
  const int item = ItemAt(e.point);
  if (item >= 0 && items_[size_t(item)].enabled)
    Finish(items_[size_t(item)].command);
}

void CPopupMenu::OnRButtonDown(const platform::MouseEvent& e) {
  if (!ClientRect().Contains(e.point))
    Finish(0);
}

void CPopupMenu::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  SetHot(-1);
}

// The highlight wraps: with three items, Down goes from 2 to 0 and Up from 0 or none to 2. Track
// refuses an empty list, so count is not zero in the modulo. Greyed rows can be highlighted, but
// Enter on one is swallowed.
bool CPopupMenu::OnKeyDown(const platform::KeyEvent& e) {
  const int count = int(items_.size());
  switch (e.key) {
    case platform::kKeyDown:
      SetHot(hot_ < 0 ? 0 : (hot_ + 1) % count);
      return true;
    case platform::kKeyUp:
      SetHot(hot_ <= 0 ? count - 1 : hot_ - 1);
      return true;
    case platform::kKeyEnter:
      if (hot_ >= 0 && items_[size_t(hot_)].enabled)
        Finish(items_[size_t(hot_)].command);
      return true;
    default:
      return false;
  }
}

void CPopupMenu::OnActivate(bool active) {
  if (!active)
    Finish(0);
}

// Without the capture, presses outside would no longer arrive to dismiss the menu, so losing it
// counts as a dismissal.
void CPopupMenu::OnCaptureLost() {
  Finish(0);
}

void CPopupMenu::OnCancel() {
  Finish(0);
}

}  // namespace controls
