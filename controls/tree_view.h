// What the game list and the match list share: a ListTree of groups and rows in a scrolled
// view, laid out again at the next paint after a change, painted row by row (only the rows
// in sight), with a hover row under the mouse.
//
// User-interface thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_messages.h"
#include "controls/list_tree.h"
#include "controls/scrolled_view.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/picture_cache.h"

namespace controls {

template <class Row>
class TreeView : public ScrolledView {
 public:
  using Path = std::vector<std::string>;
  // The bar's background, whatever the skin.
  static constexpr platform::ColorRef kBarBackground = 0x484A4C;
  // Kind icons side by side in the icon picture; the height of a text line.
  static constexpr int kIconColumns = 4;
  static constexpr int kTextHeight = 20;
  // What a point hits: nothing, a row, an item's button.
  enum Hit { kHitNone = 0, kHitRow = 1, kHitButton = 2 };

  // A group's rows are indented by half the spread picture plus 5.
  int Indent() const { return spread_ ? spread_->Width() / 2 + 5 : 0; }
  int HoverId() const { return hoverId_; }
  int RowHeight() const { return rowHeight_; }
  // The row with this id, or null.
  const Row* RowById(int id) const {
    return const_cast<TreeView*>(this)->tree_.Find([id](const Row& r) { return r.id == id; });
  }
  int FindPath(const Path& path) const { return tree_.FindPath(path); }
  // What a content point hits, and a copy of the row.
  Hit HitTest(platform::Point content, Row* out) {
    LayOutIfNeeded();
    Row* row = tree_.Hit(content);
    if (!row)
      return kHitNone;
    if (out)
      *out = *row;
    if (row->IsGroup())
      return kHitRow;
    return ButtonArea(*row).Contains(content) ? kHitButton : kHitRow;
  }
  // Opens or closes the group with this id.
  void SetExpanded(int groupId, bool expanded) {
    if (Row* group = tree_.FindGroup(groupId)) {
      group->expanded = expanded;
      Changed(true);
    }
  }
  // Removes the group the path names (a path naming an item removes nothing).
  void RemoveGroup(const Path& path, bool repaint) {
    const int id = tree_.FindPath(path);
    if (id != -1 && tree_.Remove([id](const Row& r) { return r.IsGroup() && r.id == id; }))
      Changed(repaint);
  }
  // The shown rows in display order, as the last layout placed them.
  std::vector<const Row*> ShownRows() {
    LayOutIfNeeded();
    return {shown_.begin(), shown_.end()};
  }

 protected:
  // Marks the tree changed: laid out and drawn again at the next paint; invalidates when
  // asked to.
  void Changed(bool repaint) {
    rebuild_ = true;
    if (repaint && IsCreated())
      InvalidateAll(false);
  }
  void RedrawRow(int id) {
    if (const Row* row = RowById(id))
      InvalidateContent({0, row->rect.top, GetSize().width, row->rect.bottom});
  }
  void LayOutIfNeeded() {
    if (!rebuild_)
      return;
    rebuild_ = false;
    shown_.clear();
    const int count = tree_.Layout(GetSize().width, rowHeight_, Indent(), [this](Row& r, int i) {
      shown_.push_back(&r);
      OnLaidOut(r, i);
    });
    SetContentHeight(std::max(count * rowHeight_, GetSize().height));
  }

  // The name of the group directly holding the first item `match` accepts; empty at the top
  // or when there is none.
  std::string GroupNameOf(const std::function<bool(const Row&)>& match) {
    int parent = -1;
    if (!tree_.Find(match, nullptr, &parent) || parent == -1)
      return {};
    const Row* group = RowById(parent);
    return group ? group->text : std::string();
  }
  // Tells the owner of a click, with a copy of the row valid during the call.
  void Notify(int hit, const Row& row) {
    if (!owner_ || !owner_->IsCreated())
      return;
    Row copy = row;
    platform::SendMessage(owner_->Handle(), WM_LIST_ITEMCLICK, platform::WParam(hit),
                          reinterpret_cast<platform::LParam>(&copy));
  }
  // Forgets the hover row (and what goes with it), drawing it plain again.
  void ClearHover() {
    if (hoverId_ == -1)
      return;
    const int old = std::exchange(hoverId_, -1);
    OnHoverCleared();
    RedrawRow(old);
  }
  virtual void OnHoverCleared() {}
  void OnKillFocus(platform::WindowHandle) override { ClearHover(); }

  // Where an item's button is hit, in content coordinates.
  virtual platform::Rect ButtonArea(const Row& row) const = 0;
  // The spread picture's half for a group (right when open) at the row's left.
  void DrawSpread(platform::DeviceContext& dc, const Row& row) const {
    const int half = spread_->Width() / 2;
    dc.DrawSurface(
        spread_->surface,
        platform::Rect::FromXYWH(row.expanded ? half : 0, 0, half, spread_->Height()),
        platform::Point{row.rect.left + 5, row.rect.top + (rowHeight_ - spread_->Height()) / 2});
  }
  virtual platform::ColorRef Background() const = 0;
  virtual void OnLaidOut(Row& row, int index) {}
  // Draws one row; the context's origin is the content's top-left.
  virtual void DrawRow(platform::DeviceContext& dc, const Row& row) = 0;

  void OnPaint(platform::DeviceContext& dc) override {
    LayOutIfNeeded();
    ClampOffset();
    const platform::Size s = GetSize();
    dc.Save();
    dc.ClipRect({0, 0, ShownWidth(), s.height});
    dc.FillRect({0, 0, ShownWidth(), s.height}, Background());
    dc.SetViewportOrigin(dc.ViewportOrigin() + platform::Point{0, -ScrollOffset()});
    // Rows are laid out top to bottom: find the first one in sight and stop after the last.
    const int top = ScrollOffset();
    auto first = std::lower_bound(shown_.begin(), shown_.end(), top,
                                  [](const Row* r, int y) { return r->rect.bottom <= y; });
    for (auto it = first; it != shown_.end() && (*it)->rect.top < top + s.height; ++it)
      DrawRow(dc, **it);
    dc.Restore();
    PlaceBar();
  }
  void OnSize(platform::Size) override { rebuild_ = true; }

  ListTree<Row> tree_;
  Utility::SharedPicture spread_;  // collapsed and expanded halves
  int rowHeight_ = 20;
  int hoverId_ = -1;

 private:
  bool rebuild_ = true;
  std::vector<Row*> shown_;
};

}  // namespace controls
