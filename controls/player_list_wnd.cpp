/*
 * Keeps players' rows by key and shows them as a sorted, scrollable table under a fixed header.
 * Changes to the set of rows only mark the layout stale; LayOutIfNeeded later sorts the keys into
 * order_ and gives each placed row a rectangle in content coordinates, which painting, hit testing
 * and searching share. vOffset_ counts from the top of the content with the header included, so
 * the unscrolled list has it at the header height, not 0. Mouse input is turned into a key and
 * sent to the owner, whose handler may destroy this window.
 */
#include "controls/player_list_wnd.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"
#include "utility/text/text_format.h"

namespace controls {

namespace {

constexpr int kTextHeight = 20;
// Names of 13 bytes or more are cut to 10 bytes on whole characters and given an ellipsis.
constexpr size_t kLongName = 13;
constexpr size_t kShortName = 10;
// The bars step by four rows; the wheel moves four steps.
constexpr int kLineRows = 4;
constexpr int kWheelAmount = 4;

// Text that does not start with a number gives 0, so blank columns sort and draw as 0.
int Number(const std::string& text) {
  return std::atoi(text.c_str());
}

}  // namespace

bool CPlayerListWnd::Create(platform::Window* owner, int id) {
  owner_ = owner;
  CreateParams p;
  p.parent = owner;
  p.rect = {0, 0, 100, 100};
  p.id = id;
  p.className = "CPlayerListWnd";
  return platform::Window::Create(p);
}

// With onlyPresent, a picture that has no size now is left as it is, whatever path the new skin
// names for it.
void CPlayerListWnd::LoadPictures(const PlayerListSkin& skin, bool onlyPresent) {
  auto load = [&](Utility::LazyPicture& picture, const std::string& path) {
    if (!onlyPresent || picture.HasSize())
      picture.Set(path);
  };
  load(header_, skin.headerPicture);
  load(second_, skin.secondPicture);
  load(vip_, skin.vipPicture);
}

// Must come before the first AddPlayer, which cuts or pads each row to the number of columns set
// here.
void CPlayerListWnd::InitSkin(const PlayerListSkin& skin) {
  skin_ = skin;
  LoadPictures(skin, false);
  vOffset_ = HeaderHeight();
  widths_.clear();
  for (const std::string& field : SplitString(skin.columnWidths, ',')) {
    if (widths_.size() == kMaxColumns)
      break;
    // A negative or unreadable width becomes 0, which keeps the column's place in the row but
    // gives it no room.
    widths_.push_back(std::max(0, Number(field)));
  }
  for (CScrollWnd* bar : {&vBar_, &hBar_}) {
    const bool vertical = bar == &vBar_;
    if (!bar->IsCreated())
      bar->Create(this, vertical ? 1 : 2);
    bar->Init(skin.background, skin.scrollPicture,
              vertical ? CScrollWnd::kVertical : CScrollWnd::kHorizontal,
              kLineRows * skin.rowHeight);
  }
  Changed();
}

// Takes over colours and pictures only. Row height, column widths, font, sort mode and badge count
// stay as InitSkin set them, so existing rows still fit their columns.
void CPlayerListWnd::ReloadSkin(const PlayerListSkin& skin) {
  LoadPictures(skin, true);
  skin_.background = skin.background;
  skin_.hoverBackground = skin.hoverBackground;
  skin_.selectedBackground = skin.selectedBackground;
  skin_.textColor = skin.textColor;
  skin_.vipTextColor = skin.vipTextColor;
  skin_.headerPicture = skin.headerPicture;
  skin_.secondPicture = skin.secondPicture;
  skin_.vipPicture = skin.vipPicture;
  skin_.scrollPicture = skin.scrollPicture;
  for (CScrollWnd* bar : {&vBar_, &hBar_})
    if (bar->IsCreated())
      bar->SetSkin(skin.background, skin.scrollPicture);
  Changed();
}

// Marks the layout stale and asks for one full repaint. While that repaint is pending, further
// calls skip the invalidation, which keeps long runs of changes cheap.
void CPlayerListWnd::Changed() {
  rebuild_ = true;
  if (IsCreated() && !wholeInvalid_) {
    InvalidateAll(false);
    // Set only while visible: a hidden window may get no paint to clear the flag, and later
    // changes would then not be drawn.
    wholeInvalid_ = IsVisible();
  }
}

// ---- rows -----------------------------------------------------------------------------

void CPlayerListWnd::AddPlayer(PlayerKey key, int group, bool repaint,
                               const std::vector<std::string>& texts) {
  // Key 0 stands for "no row" throughout, so it is refused. At kMaxRows new keys are dropped, but
  // a key already present can still be replaced.
  if (key == 0 || (rows_.size() >= kMaxRows && !rows_.count(key)))
    return;
  PlayerListRow row;
  row.group = group;
  row.texts = texts;
  row.texts.resize(widths_.size());
  rows_[key] = std::move(row);
  // Needed even without a repaint: order_ must not be used after the keys of rows_ change. A batch
  // can pass repaint false until its last row.
  rebuild_ = true;
  if (repaint)
    Changed();
}

// The row keeps its place, even if a sorting column changed, until something else makes the layout
// stale. A text count other than the column count leaves the row drawn as a bare fill.
void CPlayerListWnd::UpdatePlayer(PlayerKey key, bool redraw,
                                  const std::vector<std::string>& texts) {
  auto it = rows_.find(key);
  if (it == rows_.end())
    return;
  it->second.texts.assign(texts.begin(), texts.begin() + std::min(texts.size(), kMaxColumns));
  if (redraw)
    RedrawRow(key);
}

void CPlayerListWnd::RemovePlayer(PlayerKey key) {
  // The layout must be marked stale after an erase: order_ still lists the key, and rows_.at would
  // throw for it. The selected key is not reset, so the same player added again appears selected.
  rows_.erase(key);
  Changed();
}

void CPlayerListWnd::Clear() {
  rows_.clear();
  Changed();
}

void CPlayerListWnd::SetColumnNumber(PlayerKey key, int number) {
  auto it = rows_.find(key);
  if (it == rows_.end() || it->second.texts.size() < 2)
    return;
  // The second column takes part in neither sort order, so redrawing the row is enough.
  it->second.texts[1] = std::to_string(number);
  RedrawRow(key);
}

// 0 also stands for a missing row or a column that holds no number.
int CPlayerListWnd::GetColumnNumber(PlayerKey key) const {
  auto it = rows_.find(key);
  return it == rows_.end() || it->second.texts.size() < 2 ? 0 : Number(it->second.texts[1]);
}

std::vector<std::string> CPlayerListWnd::GetTexts(PlayerKey key) const {
  auto it = rows_.find(key);
  return it == rows_.end() ? std::vector<std::string>{} : it->second.texts;
}

// Selects a row by its second column and scrolls it to the top. An exact match wins over a partial
// one: "10" finds "10" even if "100" is stored earlier. Of several matches the first in the order
// of rows_ is taken, not the first on screen. Without a match nothing changes.
void CPlayerListWnd::FindPlayer(const std::string& text) {
  LayOutIfNeeded();
  auto second = [](const PlayerListRow& row) {
    return row.texts.size() > 1 ? row.texts[1] : std::string();
  };
  auto found = std::find_if(rows_.begin(), rows_.end(),
                            [&](const auto& r) { return second(r.second) == text; });
  if (found == rows_.end())
    found = std::find_if(rows_.begin(), rows_.end(), [&](const auto& r) {
      return second(r.second).find(text) != std::string::npos;
    });
  if (found == rows_.end())
    return;
  selectedKey_ = found->first;
  // A row's content top is exactly the offset that puts it under the header; near the end of the
  // list OnPaint clamps it.
  vOffset_ = found->second.rect.top;
  Changed();
}

// ---- layout ---------------------------------------------------------------------------

void CPlayerListWnd::LayOutIfNeeded() {
  if (!rebuild_)
    return;
  rebuild_ = false;
  const platform::Size s = GetSize();
  const int header = HeaderHeight();
  int width = 0;
  for (int w : widths_)
    width += w;

  // The order: the pinned row first; then by the first column, highest first, or, in match
  // mode, the pinned player's group first and then by the third column, lowest first. Ties
  // keep the order of the keys.
  struct Entry {
    PlayerKey key;
    bool pinned;
    bool pinnedGroup;
    int sort;
  };
  const bool match = skin_.matchMode;
  auto pinned = rows_.find(pinnedKey_);
  std::vector<Entry> entries;
  entries.reserve(rows_.size());
  for (auto& [key, row] : rows_) {
    // Rows skipped below keep this empty rectangle, which tells RedrawRow that they are not on
    // show.
    row.rect = {};
    if (row.texts.empty() || (match && row.texts.size() <= 2))
      continue;  // rows that cannot be ordered are not shown
    Entry e{key, key == pinnedKey_, false, 0};
    if (match) {
      // If the pinned player is not in the list, no group is put first.
      e.pinnedGroup = pinned != rows_.end() && row.group == pinned->second.group;
      e.sort = Number(row.texts[2]);
    } else {
      // Negated so that one ascending comparison serves both modes.
      e.sort = -Number(row.texts[0]);
    }
    entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.pinned != b.pinned)
      return a.pinned;
    if (a.pinnedGroup != b.pinnedGroup)
      return a.pinnedGroup;
    return a.sort < b.sort;
  });
  // The content: all rows under the header, as wide as the columns; a dimension without its
  // bar stretches to the window.
  int height = int(rows_.size()) * skin_.rowHeight + header;
  vNeeded_ = s.height < height;
  hNeeded_ = s.width < width;
  // One bar takes room and may make the other necessary. Were a bar 10 pixels thick, a 200 x 100
  // window with 210 x 95 of content would need the horizontal bar, leaving 90 rows of pixels for
  // 95, so the vertical one too. One pass is enough, since each test runs only while exactly one
  // bar is needed.
  if (hNeeded_ && !vNeeded_ && s.height - kBarWidth < height)
    vNeeded_ = true;
  if (vNeeded_ && !hNeeded_ && s.width - kBarWidth < width)
    hNeeded_ = true;
  if (!vNeeded_)
    height = s.height - (hNeeded_ ? kBarWidth : 0);
  if (!hNeeded_)
    width = s.width - (vNeeded_ ? kBarWidth : 0);
  content_ = {width, height};
  order_.clear();
  order_.reserve(entries.size());
  // With a header of 30 and rows of 20, the first row spans 30 to 50 and the second 50 to 70.
  int y = header;
  for (const Entry& e : entries) {
    order_.push_back(e.key);
    rows_[e.key].rect = {0, y, content_.width, y + skin_.rowHeight};
    y += skin_.rowHeight;
  }
}

std::vector<PlayerKey> CPlayerListWnd::Order() {
  LayOutIfNeeded();
  return order_;
}

// The height left for rows between the header and the horizontal bar. It relies on hNeeded_, so
// the layout must be current.
int CPlayerListWnd::RowsHeight() const {
  return GetSize().height - HeaderHeight() - (hNeeded_ ? kBarWidth : 0);
}

void CPlayerListWnd::ClampOffsets() {
  const int header = HeaderHeight();
  const int shown = GetSize().width - (vNeeded_ ? kBarWidth : 0);
  // For a header of 30, 50 rows of 20 and a 230-pixel window without a horizontal bar, the content
  // is 1030 high and 200 pixels show rows, so the offset runs from 30 to 830. Content that fits
  // pins it to the header height.
  vOffset_ = std::clamp(vOffset_, header, std::max(header, content_.height - RowsHeight()));
  hOffset_ = std::clamp(hOffset_, 0, std::max(0, content_.width - shown));
}

// Returns the key under a client point, or 0 over the header, beside the rows or below the last
// one. The point is moved into content coordinates first: with a header of 30, rows of 20 and
// vOffset_ 70, client y 35 becomes 75, and (75 - 30) / 20 gives index 2, the row from 70 to 90.
PlayerKey CPlayerListWnd::HitTest(platform::Point client) {
  LayOutIfNeeded();
  const int header = HeaderHeight();
  if (client.y < header)
    return 0;
  const int x = client.x + hOffset_;
  const int y = client.y + vOffset_ - header;
  // These tests also keep the index from going negative and the division from dividing by zero.
  if (y < header || x < 0 || x >= content_.width || skin_.rowHeight <= 0)
    return 0;
  const size_t index = size_t((y - header) / skin_.rowHeight);
  if (index >= order_.size())
    return 0;
  const PlayerKey key = order_[index];
  const platform::Rect& r = rows_.at(key).rect;
  return r.Contains({x, y}) ? key : 0;
}

// ---- painting -------------------------------------------------------------------------

std::string CPlayerListWnd::ShortName(const std::string& name) {
  if (name.size() < kLongName)
    return name;
  return Utility::TruncateMbcs(name, kShortName) + "…";
}

void CPlayerListWnd::DrawRow(platform::DeviceContext& dc, PlayerKey key, const PlayerListRow& row) {
  const platform::Rect& r = row.rect;
  const platform::ColorRef fill = key == selectedKey_ ? skin_.selectedBackground
                                  : key == hotKey_    ? skin_.hoverBackground
                                                      : skin_.background;
  // Filled before the column check, so a row whose texts do not match the columns still shows its
  // selected or hover colour. Selection wins over hover.
  dc.FillRect(r, fill);
  if (row.texts.size() != widths_.size() || widths_.empty())
    return;
  const int vip = Number(row.texts[0]);
  const platform::ColorRef color = vip >= 1 ? skin_.vipTextColor : skin_.textColor;
  // The nickname of the game window's rows: the third column (after the badge and the
  // level), the fourth in match mode.
  const size_t nameColumn = skin_.matchMode ? 3 : 2;
  const int textTop = r.top + (skin_.rowHeight - kTextHeight) / 2;
  int x = 0;
  for (size_t c = 0; c < widths_.size(); ++c) {
    const int w = widths_[c];
    if (c == 0) {
      const int columns = std::max(1, skin_.vipColumns);
      // Badges count from 1: in a strip 400 wide with 10 columns, level 3 is cut from x 80. A
      // level above the column count gets no badge but keeps the VIP text colour.
      const Utility::Picture* badges = vip >= 1 && vip <= columns ? vip_.Get() : nullptr;
      if (badges) {
        const int cell = badges->Width() / columns;
        dc.DrawSurface(
            badges->surface, platform::Rect::FromXYWH((vip - 1) * cell, 0, cell, badges->Height()),
            platform::Point{x + (w - cell) / 2, r.top + (skin_.rowHeight - badges->Height()) / 2});
      }
    } else {
      const std::string& text = row.texts[c];
      const platform::Rect box{x, textTop, x + w, textTop + skin_.rowHeight};
      Utility::DrawTextInRect(dc, skin_.font, box, platform::kTextCenter,
                              c == nameColumn ? ShortName(text) : text, color);
    }
    x += w;
  }
}

void CPlayerListWnd::OnPaint(platform::DeviceContext& dc) {
  // Cleared first, so a change made during this paint can ask for another one.
  wholeInvalid_ = false;
  LayOutIfNeeded();
  // After the layout, because the limits come from content_ and the bar flags; all drawing below
  // uses the clamped offsets.
  ClampOffsets();
  const platform::Size s = GetSize();
  const int header = HeaderHeight();
  const int shownWidth = s.width - (vNeeded_ ? kBarWidth : 0);
  const int rowsHeight = RowsHeight();

  // The header band, scrolled sideways only.
  dc.Save();
  dc.ClipRect({0, 0, shownWidth, header});
  dc.FillRect({0, 0, shownWidth, header}, skin_.background);
  if (const Utility::Picture* band = header_.Get())
    dc.DrawSurface(band->surface, band->Bounds(), platform::Point{-hOffset_, 0});
  dc.Restore();

  // The rows in sight: buffer line vOffset_ shows right under the header.
  dc.Save();
  // Clipped in client coordinates, before the origin moves to content coordinates; otherwise
  // partly scrolled rows would draw over the header.
  dc.ClipRect({0, header, shownWidth, header + rowsHeight});
  dc.FillRect({0, header, shownWidth, header + rowsHeight}, skin_.background);
  dc.SetViewportOrigin(dc.ViewportOrigin() + platform::Point{-hOffset_, header - vOffset_});
  if (skin_.rowHeight > 0 && !order_.empty()) {
    const int first = std::max(0, (vOffset_ - header) / skin_.rowHeight);
    // The last index is inclusive to cover a row cut by the bottom edge. With a header of 30,
    // vOffset_ 75, rows of 20 and 200 pixels for them, rows 2 to 12 are drawn.
    const int last = (vOffset_ - header + rowsHeight) / skin_.rowHeight;
    for (int i = first; i <= last && i < int(order_.size()); ++i) {
      const PlayerKey key = order_[size_t(i)];
      DrawRow(dc, key, rows_.at(key));
    }
  }
  dc.Restore();

  if (vBar_.IsCreated()) {
    // The bar's position starts at 0, so the header height is taken off here and added back in
    // OnMessage.
    if (vNeeded_)
      vBar_.Place(content_.height, vOffset_ - header, s.width - kBarWidth, 0, s.width,
                  s.height - (hNeeded_ ? kBarWidth : 0));
    else
      vBar_.Show(platform::ShowMode::kHide);
  }
  if (hBar_.IsCreated()) {
    if (hNeeded_)
      hBar_.Place(content_.width, hOffset_, 0, s.height - kBarWidth,
                  s.width - (vNeeded_ ? kBarWidth : 0), s.height);
    else
      hBar_.Show(platform::ShowMode::kHide);
  }
}

// Invalidates just the visible part of one row, translated to client coordinates and cut to the
// row area. Key 0, unknown keys and rows not placed are ignored, so callers can pass an old hot or
// selected key without checking it.
void CPlayerListWnd::RedrawRow(PlayerKey key) {
  if (rebuild_) {
    // The rows move at the next layout: all of them are drawn again then.
    if (key != 0)
      InvalidateAll(false);
    return;
  }
  auto it = rows_.find(key);
  if (it == rows_.end() || it->second.rect.IsEmpty())
    return;
  const int header = HeaderHeight();
  platform::Rect r = it->second.rect.Translated(-hOffset_, header - vOffset_);
  r = r.Intersected({0, header, GetSize().width, header + RowsHeight()});
  if (!r.IsEmpty())
    Invalidate(r, false);
}

// ---- the mouse ------------------------------------------------------------------------

void CPlayerListWnd::Notify(PlayerKey key, PlayerListEvent event) {
  if (!owner_ || !owner_->IsCreated())
    return;
  // The key travels as two 32-bit halves, low first: 0x0000000500000007 gives 7 and 5. They live
  // on this stack frame, so the owner must copy them before its handler returns.
  PlayerKeyHalves halves{int32_t(uint32_t(key)), int32_t(uint32_t(key >> 32))};
  platform::SendMessage(owner_->Handle(), WM_PLAYERLIST_NOTIFY,
                        reinterpret_cast<platform::WParam>(&halves), event);
}

void CPlayerListWnd::Click(const platform::MouseEvent& e, PlayerListEvent event, bool focus) {
  // Taken before Notify: if the owner destroys the window there, the test below must not depend on
  // this object.
  const platform::WindowHandle self = Handle();
  if (const PlayerKey key = HitTest(e.point)) {
    if (key != selectedKey_) {
      // The selection has already moved when the owner hears of the click. Clicking the selected
      // row again still notifies.
      const PlayerKey old = std::exchange(selectedKey_, key);
      RedrawRow(old);
      RedrawRow(key);
    }
    Notify(key, event);
  }
  if (focus && platform::IsWindow(self))
    SetFocus();
}

void CPlayerListWnd::OnLButtonUp(const platform::MouseEvent& e) {
  Click(e, kPlayerLeftClick, true);
}

void CPlayerListWnd::OnRButtonUp(const platform::MouseEvent& e) {
  Click(e, kPlayerRightClick, false);
}

void CPlayerListWnd::OnLButtonDblClk(const platform::MouseEvent& e) {
  Click(e, kPlayerDoubleClick, true);
}

void CPlayerListWnd::OnMouseMove(const platform::MouseEvent& e) {
  const platform::WindowHandle self = Handle();
  const PlayerKey key = HitTest(e.point);
  if (key != 0 && key != hotKey_) {
    const PlayerKey old = std::exchange(hotKey_, key);
    RedrawRow(old);
    RedrawRow(key);
    Notify(key, kPlayerEntered);
    if (!platform::IsWindow(self))
      return;
    // Asked for anew on each row entered, so resting on a new row can bring its own hover event.
    TrackMouseHover(kDefaultHoverMs);
  } else if (key == 0 && hotKey_ != 0) {
    // The pointer went from a row to the header or empty space; the owner is given the pinned
    // player's key instead of the one left.
    RedrawRow(std::exchange(hotKey_, 0));
    Notify(pinnedKey_, kPlayerLeftRows);
    if (!platform::IsWindow(self))
      return;
  }
  if (!IsTrackingLeave())
    TrackMouseLeave();
}

void CPlayerListWnd::OnMouseHover(const platform::MouseEvent& e) {
  // Tested again because scrolling or a new layout may have put another row under a still pointer.
  if (hotKey_ != 0 && HitTest(e.point) == hotKey_)
    Notify(hotKey_, kPlayerHover);
}

// The owner is told even when no row was hot.
void CPlayerListWnd::OnMouseLeave() {
  RedrawRow(std::exchange(hotKey_, 0));
  Notify(pinnedKey_, kPlayerLeftRows);
}

void CPlayerListWnd::OnKillFocus(platform::WindowHandle) {
  // Only the highlight goes; the owner hears nothing.
  RedrawRow(std::exchange(hotKey_, 0));
}

bool CPlayerListWnd::OnMouseWheel(const platform::MouseEvent&, int delta) {
  // The distance the bar's wheel step stands for (four line steps of four rows), moved here
  // in content pixels: with thousands of players a step is less than one pixel of the bar's
  // track and the bar alone would not move at all.
  if (delta == 0)
    return true;
  // The clamp below needs current content sizes. With rows 20 high, one wheel event moves 320
  // pixels, and the next paint places the bar to match.
  LayOutIfNeeded();
  vOffset_ += (delta > 0 ? -1 : 1) * kWheelAmount * kLineRows * skin_.rowHeight;
  ClampOffsets();
  InvalidateAll(false);
  return true;
}

platform::LResult CPlayerListWnd::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id != WM_SCROLLWND_POS)
    return 0;
  if (w == CScrollWnd::kVertical)
    vOffset_ = int(l) + HeaderHeight();
  else
    hOffset_ = int(l);
  ClampOffsets();
  InvalidateAll(false);
  return 0;
}

}  // namespace controls
