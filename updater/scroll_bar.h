// TBScrollBar: the updater's skinned look of a window's scroll bars (platform/ui/
// scroll_bars.h keeps the scroll information, the geometry, the mouse, the repeats and the
// thumb drag), drawn from the 28 sprites "scrollbar.horz.*" and "scrollbar.vert.*": tracks
// (back0 normal, back1 pressed), thumbs and grips (0 normal, 1 hot, 2 pressed) and arrows.
// The task list carries one vertical bar, which behaves as kBehaviour says and paints each
// bar through a CBufferDC.
//
// The window's thread only.
#pragma once

#include "platform/ui/scroll_bars.h"
#include "updater/mem_paint_dc.h"

class TBScrollBar : public platform::ScrollBarPainter {
 public:
  TBScrollBar() { LoadSkin(); }

  // Looks the sprites up again (at creation and after a skin change).
  void LoadSkin();
  void PaintBars(platform::DeviceContext& dc, const platform::ScrollBars& bars) override;

  // The sprite index of a state: 2 pressed, else 1 hot, else 0.
  static int StateOf(bool hot, bool pressed) { return pressed ? 2 : (hot ? 1 : 0); }
  // The grip shows on thumbs at least this long.
  static constexpr int kMinGripThumb = 16;
  // How the bar behaves: a thumb at least 8 pixels long, arrows and track that repeat after
  // half a second, a dragged thumb that goes back when the pointer strays 150 pixels across.
  static const platform::ScrollBars::Behaviour kBehaviour;

 private:
  void PaintBar(platform::DeviceContext& target, const platform::ScrollBars& bars, bool vertical);
  void DrawTrack(CMemPaintDC& dc, const platform::Rect& r, bool vertical, bool pressed);
  void DrawArrow(CMemPaintDC& dc, const platform::Rect& r, bool vertical, bool first, int look);
  void DrawThumb(CMemPaintDC& dc, const platform::Rect& r, bool vertical, int look);

  // [vertical][pressed]
  const SkinSprite* tracks_[2][2] = {};
  // [vertical][state]
  const SkinSprite* grips_[2][3] = {};
  const SkinSprite* thumbs_[2][3] = {};
  // [vertical][second][state]
  const SkinSprite* arrows_[2][2][3] = {};
};
