/*
 * Keeps the tiles at fixed strip coordinates and moves only offset_, the strip x at the left edge
 * of the view. The page buttons and the release of a drag both end in ScrollTo, which makes the
 * new page current at once; the caller then calls Tick until Animating is false.
 */
#include "lobby/room/class_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lobby {

void CClassPages::SetTiles(int count, platform::Size tile, int pageWidth, platform::Size gap) {
  pageWidth_ = pageWidth;
  tiles_.clear();
  for (int k = 0; k < count; ++k) {
    // Page 0 is the leading guard. Tile 17 gets page 2, slot 5: column 1, row 1.
    const int page = k / kPerPage + 1, slot = k % kPerPage;
    const int x = page * pageWidth + 10 + (slot % kColumns) * (tile.width + gap.width);
    const int y = (slot / kColumns) * (tile.height + gap.height);
    tiles_.push_back({x, y, x + tile.width, y + tile.height});
  }
  pageCount_ = std::max(1, (count + kPerPage - 1) / kPerPage) + 2;
  page_ = std::clamp(1, 1, pageCount_ - 2);
  offset_ = page_ * pageWidth_;
  animating_ = false;
  target_ = -1;
}

int CClassPages::TileAt(platform::Point visible) const {
  const platform::Point strip{offset_ + visible.x, visible.y};
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (tiles_[i].Contains(strip))
      return static_cast<int>(i);
  return -1;
}

CClassPages::TileRange CClassPages::TilesInView() const {
  if (pageWidth_ <= 0 || tiles_.empty())
    return {};
  // Pages counted from the strip's left edge; a drag may take the offset past either end.
  auto pageAt = [this](int x) {
    // Rounds down below zero too: with 800-pixel pages, -1 lies on page -1, where plain division
    // gives 0.
    return x >= 0 ? x / pageWidth_ : -((-x + pageWidth_ - 1) / pageWidth_);
  };
  const int count = static_cast<int>(tiles_.size());
  const int firstPage = std::max(1, pageAt(offset_));
  const int lastPage = pageAt(offset_ + pageWidth_ - 1);
  const int first = std::min(count, (firstPage - 1) * kPerPage);
  const int last = std::clamp(lastPage * kPerPage, first, count);
  return {first, last};
}

void CClassPages::ScrollTo(int page, int acceleration) {
  page_ = page;
  target_ = page * pageWidth_;
  const int d = target_ - offset_;
  acceleration_ = acceleration;
  // Losing |acceleration| each tick, the speed reaches 0 after n ticks: 800 pixels at -3 give n =
  // 23 and speed 69. The acceleration must be nonzero and oppose the travel.
  const int n = static_cast<int>(std::sqrt(std::abs(2.0 * d / acceleration)));
  speed_ = -acceleration * n;
  animating_ = true;
}

bool CClassPages::PreviousPage() {
  if (page_ <= 1)
    return false;
  ScrollTo(page_ - 1, 3);
  return true;
}

bool CClassPages::NextPage() {
  if (page_ >= pageCount_ - 2)
    return false;
  ScrollTo(page_ + 1, -3);
  return true;
}

void CClassPages::SnapAfterDrag(int pressOffset) {
  int page = pageWidth_ > 0 ? offset_ / pageWidth_ : 1;
  const int rest = pageWidth_ > 0 ? offset_ % pageWidth_ : 0;
  // With 800-pixel pages, a drag from 800 released at 901 goes on to page 2, at 900 back to 1. One
  // from 1600 released at 1499 goes to page 1, at 1501 back to 2.
  if (offset_ >= pressOffset) {
    if (rest > kSnapMargin)
      ++page;
  } else if (rest > pageWidth_ - kSnapMargin) {
    ++page;
  }
  page = std::clamp(page, 1, pageCount_ - 2);
  const int target = page * pageWidth_;
  ScrollTo(page, target > offset_ ? -3 : 3);
}

void CClassPages::Tick() {
  if (!animating_)
    return;
  const int before = speed_;
  offset_ += speed_ - acceleration_ / 2;
  // The steps can add up to more than the distance: the 800-pixel scroll arrives at tick 18 and is
  // held there until the speed runs out at tick 23.
  if ((speed_ > 0 && offset_ > target_) || (speed_ < 0 && offset_ < target_))
    offset_ = target_;
  speed_ += acceleration_;
  // A distance too short for any speed starts at 0 and ends on its first tick.
  if (speed_ == 0 || (before > 0) != (speed_ > 0) || before == 0) {
    offset_ = target_;
    speed_ = 0;
    animating_ = false;
    target_ = -1;
  }
}

}  // namespace lobby
