/*
 * Skins a window's own scroll bars by giving the platform's ScrollBars a painter that copies cells
 * out of one picture. SkinSB_Init attaches the painter, and from then on each paint asks
 * ScrollBars for the layout and the look of the parts and picks the matching cells. The painter's
 * only state is the picture pointer, so hover, press and thumb position live in ScrollBars.
 * SkinSB_Uninit ends this by detaching the painter.
 */
#include "controls/skin_scroll_bar.h"

#include <memory>

#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"
#include "platform/ui/scroll_bars.h"

namespace controls {

namespace {

using platform::PartState;
using platform::Rect;
using platform::ScrollBars;

// Cells are as thick as the bar, so arrows and caps are copied without scaling. The x positions
// below are fixed for 14-pixel cells and must change together with the thickness.
constexpr int kCell = ScrollBars::kThickness;
constexpr int kFirstArrowX = 0;
constexpr int kSecondArrowX = 56;
constexpr int kThumbX = 112;
constexpr int kGripperX = 154;
constexpr int kTrackX = 196;
constexpr int kSizeBoxY = 28;
constexpr int kCap = 4;
constexpr int kTile = 8;
constexpr int kGripperAbove = 22;  // thumbs longer than this show the gripper

class SkinnedPainter : public platform::ScrollBarPainter {
 public:
  explicit SkinnedPainter(const Utility::Picture* picture) : picture_(picture) {}

  void PaintBars(platform::DeviceContext& dc, const ScrollBars& bars) override {
    for (bool vertical : {true, false})
      if (bars.IsShown(vertical))
        PaintBar(dc, bars, vertical);
    // The box is empty unless there is a corner to fill.
    const Rect box = bars.SizeBox();
    if (!box.IsEmpty())
      dc.DrawSurface(picture_->surface,
                     Rect::FromXYWH(bars.LeftScrollBar() ? kCell : 0, kSizeBoxY, kCell, kCell),
                     box.TopLeft());
  }

 private:
  // A cell of the bar's row, `along` pixels long along the bar (stretched when longer).
  Rect Cell(bool vertical, int x) const {
    return Rect::FromXYWH(x, vertical ? 0 : kCell, kCell, kCell);
  }
  // The part of the bar between two positions along it, at the bar's full thickness across.
  Rect Span(const ScrollBars::Layout& l, bool vertical, int from, int to) const {
    return vertical ? Rect{l.bar.left, from, l.bar.right, to}
                    : Rect{from, l.bar.top, to, l.bar.bottom};
  }

  void PaintBar(platform::DeviceContext& dc, const ScrollBars& bars, bool vertical) {
    const ScrollBars::Layout l = bars.BarLayout(vertical);
    if (l.bar.IsEmpty())
      return;
    const int mark = vertical ? platform::kPartVertical : 0;
    const int thumbLook = bars.PartLook(platform::kPartThumb | mark);
    const int length = l.thumbEnd - l.thumbStart;
    // Without a usable thumb the track fills the whole room between the arrows. The disabled look
    // counts as none because the picture has three thumb cells: a fourth would start at 112 + 3 *
    // 14 = 154, the gripper's cells.
    const bool thumb = l.hasThumb && thumbLook != platform::kPartDisabled &&
                       length <= l.secondArrowStart - l.firstArrowEnd;
    const Rect track = Cell(vertical, kTrackX);
    if (thumb) {
      PaintThumb(dc, l, vertical, thumbLook);
      // The track is drawn on both sides of the thumb and not beneath it, so the thumb's pixels
      // are not overwritten on the way.
      dc.DrawSurface(picture_->surface, track, Span(l, vertical, l.firstArrowEnd, l.thumbStart));
      dc.DrawSurface(picture_->surface, track, Span(l, vertical, l.thumbEnd, l.secondArrowStart));
    } else {
      dc.DrawSurface(picture_->surface, track,
                     Span(l, vertical, l.firstArrowEnd, l.secondArrowStart));
    }
    const int first = bars.PartLook(platform::kPartFirstArrow | mark);
    const int second = bars.PartLook(platform::kPartSecondArrow | mark);
    dc.DrawSurface(picture_->surface, Cell(vertical, kFirstArrowX + first * kCell),
                   Span(l, vertical, l.start, l.firstArrowEnd).TopLeft());
    dc.DrawSurface(picture_->surface, Cell(vertical, kSecondArrowX + second * kCell),
                   Span(l, vertical, l.secondArrowStart, l.end).TopLeft());
  }

  // The thumb is composed off screen and copied in one piece, so a moving thumb never shows
  // half drawn: the middle tile repeated, the two caps, and the gripper on long thumbs.
  void PaintThumb(platform::DeviceContext& dc, const ScrollBars::Layout& l, bool vertical,
                  int look) {
    const int length = l.thumbEnd - l.thumbStart;
    platform::Surface off(vertical ? kCell : length, vertical ? length : kCell);
    platform::DeviceContext odc(off);
    odc.FillRect(off.Bounds(), platform::MakeRgb(255, 255, 255));
    const Rect cell = Cell(vertical, kThumbX + look * kCell);
    // Copies `size` pixels of the thumb cell, starting `from` pixels along it, to `at` along the
    // thumb.
    auto piece = [&](int from, int size, int at) {
      const Rect source =
          vertical ? Rect{cell.left, cell.top + from, cell.right, cell.top + from + size}
                   : Rect{cell.left + from, cell.top, cell.left + from + size, cell.bottom};
      odc.DrawSurface(picture_->surface, source,
                      vertical ? platform::Point{0, at} : platform::Point{at, 0});
    };
    // Tiles may run into the end cap, so the caps must be drawn after them. A thumb of 30 gets
    // tiles at 4, 12 and 20; the last reaches 28 and the cap then covers 26 to 30.
    for (int at = kCap; at < length - kCap; at += kTile)
      piece(kCap, kTile, at);
    piece(0, kCap, 0);
    piece(kCell - kCap, kCap, length - kCap);
    // Above 22 pixels, one cell plus two caps, the centred gripper stays clear of both caps: at 23
    // it covers 4 to 18 and the end cap starts at 19.
    if (length > kGripperAbove)
      odc.DrawSurface(picture_->surface, Cell(vertical, kGripperX + look * kCell),
                      vertical ? platform::Point{0, (length - kCell) / 2}
                               : platform::Point{(length - kCell) / 2, 0});
    dc.DrawSurface(off, off.Bounds(), Span(l, vertical, l.thumbStart, l.thumbEnd).TopLeft());
  }

  // Not owned, and read at each paint without a null test; SkinSB_Init refuses a null picture.
  const Utility::Picture* picture_;
};

}  // namespace

// The painter passes into the hands of ScrollBars. An already skinned window is refused, so
// changing the picture takes SkinSB_Uninit first.
int SkinSB_Init(platform::Window* window, const Utility::Picture* bitmap) {
  if (!window || !window->IsCreated() || !bitmap || SkinSB_IsSkinned(window))
    return 0;
  return ScrollBars::Attach(*window, std::make_unique<SkinnedPainter>(bitmap)) ? 1 : 0;
}

int SkinSB_Uninit(platform::Window* window) {
  return window && ScrollBars::Detach(*window) ? 1 : 0;
}

// Asks ScrollBars itself instead of keeping a flag, so the answer also holds after the window
// dropped its bars on its own.
bool SkinSB_IsSkinned(const platform::Window* window) {
  return window && ScrollBars::Of(*window) != nullptr;
}

}  // namespace controls
