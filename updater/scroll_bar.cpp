/*
 * Draws both scroll bars from sprites looked up once and kept as plain pointers. PaintBars picks
 * the bars that are shown; PaintBar asks for the geometry and the look of each part, then draws
 * arrows, thumb and track pieces into a buffer made for that bar. The bar's own state stays in
 * platform::ScrollBars, so painting changes nothing here.
 */
#include "updater/scroll_bar.h"

#include <string>

#include "updater/buffer_dc.h"
#include "updater/skin_image.h"

namespace {

using platform::Rect;

constexpr NineGridMargins kThumbMargins{3, 3, 3, 3};

}  // namespace

const platform::ScrollBars::Behaviour TBScrollBar::kBehaviour = [] {
  platform::ScrollBars::Behaviour b;
  b.minThumb = 8;
  b.repeatDelayMs = 500;
  b.snapBackAcross = 150;
  return b;
}();

// The first index is 0 for horizontal and 1 for vertical: v = 1, s = 2 looks up
// "scrollbar.vert.thumb2". The image manager owns the sprites and its Clear destroys them, so this
// must run again before the next paint. A name the skin lacks leaves a null pointer.
void TBScrollBar::LoadSkin() {
  CImageManager& images = CImageManager::GetInstance();
  for (int v = 0; v < 2; ++v) {
    const std::string bar = std::string("scrollbar.") + (v ? "vert." : "horz.");
    for (int p = 0; p < 2; ++p)
      tracks_[v][p] = images.GetSprite(bar + "back" + std::to_string(p));
    for (int s = 0; s < 3; ++s) {
      grips_[v][s] = images.GetSprite(bar + "item" + std::to_string(s));
      thumbs_[v][s] = images.GetSprite(bar + "thumb" + std::to_string(s));
      arrows_[v][0][s] = images.GetSprite(bar + (v ? "arrowup" : "arrowleft") + std::to_string(s));
      arrows_[v][1][s] =
          images.GetSprite(bar + (v ? "arrowdown" : "arrowright") + std::to_string(s));
    }
  }
}

void TBScrollBar::PaintBars(platform::DeviceContext& target, const platform::ScrollBars& bars) {
  for (bool vertical : {true, false})
    if (bars.IsShown(vertical))
      PaintBar(target, bars, vertical);
}

void TBScrollBar::PaintBar(platform::DeviceContext& target, const platform::ScrollBars& bars,
                           bool vertical) {
  const platform::ScrollBars::Layout l = bars.BarLayout(vertical);
  if (l.bar.IsEmpty())
    return;
  // Declared before `dc`, so that `dc` is destroyed first and never outlives the buffer it draws
  // into.
  CBufferDC buffer(target, l.bar);
  CMemPaintDC dc(buffer.Dc(), false);
  // Turns a stretch along the bar into a rectangle of the bar's full thickness. For a vertical bar
  // from x 100 to 116, span(16, 40) is left 100, top 16, right 116, bottom 40.
  auto span = [&](int from, int to) {
    return vertical ? Rect{l.bar.left, from, l.bar.right, to}
                    : Rect{from, l.bar.top, to, l.bar.bottom};
  };
  const int mark = vertical ? platform::kPartVertical : 0;
  DrawArrow(dc, span(l.start, l.firstArrowEnd), vertical, true,
            bars.PartLook(platform::kPartFirstArrow | mark));
  DrawArrow(dc, span(l.secondArrowStart, l.end), vertical, false,
            bars.PartLook(platform::kPartSecondArrow | mark));
  const int thumbLook = bars.PartLook(platform::kPartThumb | mark);
  // A thumb that is disabled or would overlap an arrow is not drawn; the whole track then appears
  // in its normal look.
  const bool thumb = l.hasThumb && thumbLook != platform::kPartDisabled &&
                     l.thumbStart >= l.firstArrowEnd && l.thumbEnd <= l.secondArrowStart;
  if (!thumb) {
    DrawTrack(dc, span(l.firstArrowEnd, l.secondArrowStart), vertical, false);
    return;
  }
  DrawThumb(dc, span(l.thumbStart, l.thumbEnd), vertical, thumbLook);
  // A thumb resting against an arrow leaves no track on that side, and the strict comparison skips
  // the empty piece. Each piece shows as pressed on its own.
  if (l.thumbStart > l.firstArrowEnd)
    DrawTrack(dc, span(l.firstArrowEnd, l.thumbStart), vertical,
              bars.PartLook(platform::kPartPageBack | mark) == platform::kPartPressed);
  if (l.thumbEnd < l.secondArrowStart)
    DrawTrack(dc, span(l.thumbEnd, l.secondArrowStart), vertical,
              bars.PartLook(platform::kPartPageForward | mark) == platform::kPartPressed);
}

void TBScrollBar::DrawTrack(CMemPaintDC& dc, const Rect& r, bool vertical, bool pressed) {
  dc.DrawSpriteStretched(tracks_[vertical][pressed ? 1 : 0], &r);
}

void TBScrollBar::DrawArrow(CMemPaintDC& dc, const Rect& r, bool vertical, bool first, int look) {
  // The track goes down first as the arrow's background. A disabled arrow leaves only that track.
  dc.DrawSpriteStretched(tracks_[vertical][0], &r);
  if (look == platform::kPartDisabled)
    return;
  const int state = StateOf(look == platform::kPartHot, look == platform::kPartPressed);
  dc.DrawSpriteStretched(arrows_[vertical][first ? 0 : 1][state], &r);
}

void TBScrollBar::DrawThumb(CMemPaintDC& dc, const Rect& r, bool vertical, int look) {
  dc.DrawSpriteStretched(tracks_[vertical][0], &r);
  const int state = StateOf(look == platform::kPartHot, look == platform::kPartPressed);
  dc.DrawNineGrid(thumbs_[vertical][state], r, kThumbMargins);
  const int length = vertical ? r.Height() : r.Width();
  const SkinSprite* grip = grips_[vertical][state];
  // The grip may be null when the skin lacks it, and its size is read below. In a vertical thumb
  // 40 long, a grip 8 high starts 16 below the thumb's top.
  if (length < kMinGripThumb || !grip)
    return;
  // Centred along the bar, at the start across it.
  if (vertical)
    dc.DrawSprite(grip, r.left, r.top + (length - grip->height) / 2);
  else
    dc.DrawSprite(grip, r.left + (length - grip->width) / 2, r.top);
}
