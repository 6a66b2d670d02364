// The game-class carousel's geometry and motion without a window: twelve tiles a page in
// four columns and three rows on a strip of pages (an empty guard page before and after the
// real ones), the eased scroll from page to page, and the snap after a drag.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace lobby {

class CClassPages {
 public:
  static constexpr int kPerPage = 12;
  static constexpr int kColumns = 4;
  static constexpr int kSnapMargin = 100;
  static constexpr int kClickSlop = 3;

  // Lays out `count` tiles of `tile` size for pages of `pageWidth`, with the gaps of the
  // layout; the current page becomes 1 and the offset its left edge.
  void SetTiles(int count, platform::Size tile, int pageWidth, platform::Size gap);
  int PageCount() const { return pageCount_; }
  int CurrentPage() const { return page_; }
  int Offset() const { return offset_; }
  int PageWidth() const { return pageWidth_; }
  const std::vector<platform::Rect>& Tiles() const { return tiles_; }
  // The tile under a point of the visible strip (x from the strip's left margin), or -1.
  int TileAt(platform::Point visible) const;
  // The tiles of the pages the visible strip (one page wide, from the offset) shows, whole or
  // in part: indices first to last - 1 (none when first == last).
  struct TileRange {
    int first = 0, last = 0;
  };
  TileRange TilesInView() const;

  // Page buttons: false when there is no page that way.
  bool PreviousPage();
  bool NextPage();
  // Drag: the strip follows the pointer; the release snaps to a page.
  void Drag(int pressOffset, int dx) { offset_ = pressOffset - dx; }
  void SnapAfterDrag(int pressOffset);

  bool Animating() const { return animating_; }
  int Target() const { return target_; }
  // One 15-ms tick of the eased scroll.
  void Tick();

 private:
  void ScrollTo(int page, int acceleration);

  std::vector<platform::Rect> tiles_;
  int pageWidth_ = 0;
  int pageCount_ = 3;
  int page_ = 1;
  int offset_ = 0;
  bool animating_ = false;
  int target_ = -1;
  int acceleration_ = 0;
  int speed_ = 0;
};

}  // namespace lobby
