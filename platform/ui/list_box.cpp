/*
 * Keeps a list of text rows, paints them from top_ downwards, and turns mouse moves, button
 * releases and wheel steps into a highlighted row, a choice or a scroll. RowAt and OnPaint share
 * one geometry, a one-pixel frame and then rows of ItemHeight() pixels, so a change to one must be
 * made in the other. Rows, font and colours may be set before the window is created; a repaint is
 * asked for only afterwards.
 */
#include "platform/ui/list_box.h"

#include <algorithm>

#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"

namespace platform {

namespace {
constexpr ColorRef kFrame = MakeRgb(100, 100, 100);
// GetText returns a reference, so a bad index needs a string that outlives the call.
const std::string kEmpty;
}  // namespace

bool ListBox::CreatePopup(Window* owner) {
  CreateParams p;
  p.owner = owner ? owner->TopLevel() : nullptr;
  p.rect = {0, 0, 100, 100};
  p.topMost = true;
  p.noActivate = true;
  p.toolWindow = true;
  p.className = "ComboLBox";
  return Create(p);
}

int ListBox::AddString(const std::string& gbk) {
  items_.push_back(gbk);
  if (IsCreated())
    InvalidateAll(false);
  return int(items_.size()) - 1;
}

void ListBox::ResetContent() {
  items_.clear();
  selected_ = hot_ = -1;
  top_ = 0;
  if (IsCreated())
    InvalidateAll(false);
}

const std::string& ListBox::GetText(int index) const {
  return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : kEmpty;
}

void ListBox::SetCurSel(int index) {
  selected_ = index >= 0 && index < int(items_.size()) ? index : -1;
  if (IsCreated())
    InvalidateAll(false);
}

void ListBox::SetFont(const Font& font) {
  font_ = font;
  if (IsCreated())
    InvalidateAll(false);
}

void ListBox::SetColors(ColorRef text, ColorRef background, ColorRef highlight,
                        ColorRef highlightText) {
  text_ = text;
  background_ = background;
  highlight_ = highlight;
  highlightText_ = highlightText;
  if (IsCreated())
    InvalidateAll(false);
}

// At least 1, because RowAt and ScrollTo divide by it.
int ListBox::ItemHeight() {
  Surface scratch(1, 1);
  DeviceContext dc(scratch);
  return std::max(1, dc.MeasureText("Ag", font_).height + 2);
}

void ListBox::ShowBelow(const Rect& screenRect, int maxRows) {
  // An empty list still gets one row. With 20 items, maxRows 8 and an item height of 15, the list
  // is 8 * 15 + 2 = 122 pixels high.
  const int rows = std::clamp(int(items_.size()), 1, std::max(1, maxRows));
  const int height = rows * ItemHeight() + 2;
  int top = screenRect.bottom;
  if (top + height > ScreenSize().height)
    top = screenRect.top - height;
  // Must come before ScrollTo, which works out the visible rows from the window's height.
  Move(Rect::FromXYWH(screenRect.left, top, screenRect.Width(), height));
  hot_ = selected_;
  // With 8 rows, top_ 0 and row 10 selected, 10 - 8 + 1 = 3 becomes the top row, which shows row
  // 10 last.
  if (selected_ >= 0)
    ScrollTo(selected_ - rows + 1 > top_ ? selected_ - rows + 1 : std::min(top_, selected_));
  Show(ShowMode::kShowNoActivate);
  InvalidateAll(false);
}

int ListBox::RowAt(Point client) {
  if (!ClientRect().Contains(client))
    return -1;
  const int row = top_ + (client.y - 1) / ItemHeight();
  return row >= 0 && row < int(items_.size()) ? row : -1;
}

void ListBox::ScrollTo(int top) {
  const int visible = std::max(1, (GetSize().height - 2) / ItemHeight());
  top_ = std::clamp(top, 0, std::max(0, int(items_.size()) - visible));
}

void ListBox::OnPaint(DeviceContext& dc) {
  dc.FillRect(ClientRect(), background_);
  dc.FrameRect(ClientRect(), kFrame);
  const int h = ItemHeight();
  const int width = GetSize().width;
  for (int i = top_, y = 1; i < int(items_.size()) && y < GetSize().height; ++i, y += h) {
    const Rect row{1, y, width - 1, y + h};
    const bool hot = i == hot_;
    if (hot)
      dc.FillRect(row, highlight_);
    dc.DrawText(items_[size_t(i)], font_, Rect{row.left + 3, row.top, row.right - 3, row.bottom},
                kTextVCenter | kTextSingleLine | kTextNoPrefix | kTextEndEllipsis,
                hot ? highlightText_ : text_);
  }
}

void ListBox::OnMouseMove(const MouseEvent& e) {
  if (!tracking_) {
    tracking_ = true;
    TrackMouseLeave();
  }
  const int row = RowAt(e.point);
  if (row != hot_ && row >= 0) {
    hot_ = row;
    InvalidateAll(false);
  }
}

// The highlight stays on the last row; the next move asks for the leave notice again.
void ListBox::OnMouseLeave() {
  tracking_ = false;
}

void ListBox::OnLButtonUp(const MouseEvent& e) {
  const int row = RowAt(e.point);
  if (row < 0)
    return;
  selected_ = row;
  // The list is hidden and the selection set before onChoose runs.
  Show(ShowMode::kHide);
  if (onChoose)
    onChoose(row);
}

bool ListBox::OnMouseWheel(const MouseEvent&, int delta) {
  ScrollTo(top_ + (delta > 0 ? -1 : 1));
  InvalidateAll(false);
  return true;
}

}  // namespace platform
