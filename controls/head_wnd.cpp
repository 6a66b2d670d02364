/*
 * Shows avatars in a grid whose cell size comes from the frame picture, and tracks a hot and a
 * selected id, with -1 for none. Layout is lazy: a resize or a new skin only sets rebuild_, and
 * painting, mouse moves and clicks call LayOutIfNeeded before they use the cell rectangles. Cells
 * are kept in content coordinates, so painting shifts the origin by the scroll offset and the
 * mouse code converts its points first. A click selects before it tells the owner.
 */
#include "controls/head_wnd.h"

#include <algorithm>
#include <utility>

#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"

namespace controls {

namespace {
constexpr int kFrames = 3;  // normal, hot, selected
constexpr int kCellMargin = 5;
}  // namespace

bool CHeadWnd::Create(platform::Window* owner) {
  return CreateView(owner, kControlId, false, "CHeadWnd");
}

// The frame is loaded before CreateBar because the cell height passed there is measured from it.
// If the picture does not load, cell_ keeps its former value. The items hold bare pointers, so the
// source's pictures must outlive their use here.
void CHeadWnd::InitSkin(const std::string& folder, platform::ColorRef background, int count,
                        const HeadSource& heads) {
  folder_ = folder;
  background_ = background;
  frame_ = Utility::LoadSharedPicture(folder + "headbkg.png");
  if (frame_)
    cell_ = {frame_->Width() / kFrames + kCellMargin, frame_->Height() + kCellMargin};
  items_.clear();
  for (int id = 0; id < std::clamp(count, 0, kMaxHeads); ++id)
    items_[id] = HeadItem{id, heads ? heads(id) : nullptr, {}};
  CreateBar(background, folder + "scrollbar.png", cell_.height);
  rebuild_ = true;
  if (IsCreated())
    InvalidateAll(false);
}

// Items, selection and cell size carry over; only the frame, the background and the bar's look are
// replaced.
void CHeadWnd::ReloadSkin(const std::string& folder, platform::ColorRef background) {
  folder_ = folder;
  background_ = background;
  if (frame_)
    frame_ = Utility::LoadSharedPicture(folder + "headbkg.png");
  SetBarSkin(background, folder + "scrollbar.png");
  rebuild_ = true;
  InvalidateAll(false);
}

// The bar's width is always taken off, so the column count does not depend on whether the bar
// shows. A result of 0 means there is no cell size yet, and the layout checks for it before
// dividing.
int CHeadWnd::Columns() const {
  if (cell_.width <= 0)
    return 0;
  // A window narrower than one cell still shows one column.
  return std::max(1, (GetSize().width - kBarWidth) / cell_.width);
}

void CHeadWnd::LayOutIfNeeded() {
  if (!rebuild_)
    return;
  rebuild_ = false;
  const int columns = Columns();
  const int count = int(items_.size());
  // Rounds up: 10 avatars in 4 columns need (10 + 3) / 4 = 3 rows. Avatar 6 then lands in column 6
  // % 4 = 2 of row 6 / 4 = 1, which relies on the ids running from 0 without gaps.
  const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
  SetContentHeight(std::max(rows * cell_.height, GetSize().height));
  for (auto& [id, item] : items_)
    item.rect = columns > 0 ? platform::Rect::FromXYWH((id % columns) * cell_.width,
                                                       (id / columns) * cell_.height, cell_.width,
                                                       cell_.height)
                            : platform::Rect{};
}

// Does no layout itself, so a caller has to see to that first. The pointer leads into items_ and
// ends with the next InitSkin, which clears the map.
const HeadItem* CHeadWnd::ItemAt(platform::Point content) const {
  for (const auto& [id, item] : items_)
    if (item.rect.Contains(content))
      return &item;
  return nullptr;
}

void CHeadWnd::DrawItem(platform::DeviceContext& dc, const HeadItem& item) {
  dc.FillRect(item.rect, background_);
  if (!frame_)
    return;
  const int frameWidth = frame_->Width() / kFrames;
  const int look = item.id == selectedId_ ? 2 : item.id == hotId_ ? 1 : 0;
  // The frame is centred in its cell: a frame 60 wide has a cell of 65, so it starts (65 - 60) / 2
  // = 2 pixels in.
  const platform::Rect frame = platform::Rect::FromXYWH(
      item.rect.left + (item.rect.Width() - frameWidth) / 2,
      item.rect.top + (item.rect.Height() - frame_->Height()) / 2, frameWidth, frame_->Height());
  dc.DrawSurface(frame_->surface,
                 platform::Rect::FromXYWH(look * frameWidth, 0, frameWidth, frame_->Height()),
                 frame.TopLeft());
  if (const Utility::Picture* head = item.picture)
    dc.DrawSurface(head->surface, head->Bounds(),
                   platform::Point{frame.left + (frame.Width() - head->Width()) / 2,
                                   frame.top + (frame.Height() - head->Height()) / 2});
}

// Ids without an item are ignored, so callers may pass -1 for none.
void CHeadWnd::RedrawItem(int id) {
  auto it = items_.find(id);
  if (it != items_.end())
    InvalidateContent(it->second.rect);
}

void CHeadWnd::OnPaint(platform::DeviceContext& dc) {
  LayOutIfNeeded();
  ClampOffset();
  const platform::Size s = GetSize();
  const platform::Rect shown{0, 0, ShownWidth(), s.height};
  dc.Save();
  dc.ClipRect(shown);
  dc.FillRect(shown, background_);
  dc.SetViewportOrigin(dc.ViewportOrigin() + platform::Point{0, -ScrollOffset()});
  // The visible part in content coordinates: at offset 130 a view 200 high covers 130 to 330, and
  // cells outside it are not drawn.
  const platform::Rect sight = shown.Translated(0, ScrollOffset());
  for (const auto& [id, item] : items_)
    if (item.rect.Intersects(sight))
      DrawItem(dc, item);
  dc.Restore();
  PlaceBar();
}

void CHeadWnd::OnMouseMove(const platform::MouseEvent& e) {
  LayOutIfNeeded();
  const platform::Size s = GetSize();
  if (platform::Rect{0, 0, s.width - kBarWidth, s.height}.Contains(e.point)) {
    const HeadItem* item = ItemAt(ToContent(e.point));
    if (item && item->id != hotId_) {
      const int old = std::exchange(hotId_, item->id);
      RedrawItem(old);
      RedrawItem(item->id);
    } else if (!item && hotId_ != -1) {
      RedrawItem(std::exchange(hotId_, -1));
    }
  }
  // Leave tracking is started again once it has ended, as OnMouseLeave is what clears the hot cell
  // when the pointer goes.
  if (!IsTrackingLeave())
    TrackMouseLeave();
}

void CHeadWnd::OnMouseLeave() {
  if (hotId_ != -1)
    RedrawItem(std::exchange(hotId_, -1));
}

void CHeadWnd::OnLButtonUp(const platform::MouseEvent& e) {
  LayOutIfNeeded();
  const HeadItem* item = ItemAt(ToContent(e.point));
  if (!item || item->id == selectedId_)
    return;
  // The owner gets the address of a copy, because its handler runs during the send and may call
  // InitSkin, which destroys the item in the map.
  const HeadItem copy = *item;
  SelectHead(copy.id);
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), WM_HEADWND_CLICK,
                          reinterpret_cast<platform::WParam>(&copy), 0);
}

void CHeadWnd::SelectHead(int id) {
  const int old = std::exchange(selectedId_, id);
  RedrawItem(old);
  RedrawItem(id);
}

}  // namespace controls
