/*
 * Draws sprites through Dc(), which is either the target itself or a private surface. In the
 * memory form StartMemory fills that surface from the target, the sprite methods draw on it in the
 * target's coordinates, and the destructor copies the result back. The target is held by reference
 * and must outlive the object.
 */
#include "updater/mem_paint_dc.h"

CMemPaintDC::CMemPaintDC(platform::DeviceContext& target, bool memory)
    : target_(target), memory_(memory), covered_(target.ClipBounds()) {
  if (memory_)
    StartMemory();
}

CMemPaintDC::CMemPaintDC(platform::DeviceContext& target, const platform::Rect& rect)
    : target_(target), memory_(true), covered_(rect) {
  StartMemory();
}

void CMemPaintDC::StartMemory() {
  // With nothing to cover the object falls back to direct drawing: Dc() then returns the target
  // instead of dereferencing the unset memoryDc_, and the destructor copies nothing.
  if (covered_.IsEmpty()) {
    memory_ = false;
    return;
  }
  surface_ = platform::Surface(covered_.Width(), covered_.Height());
  // What lies below comes along, so that a paint that leaves pixels alone keeps them.
  const platform::Point origin = target_.ViewportOrigin();
  platform::DeviceContext copy(surface_);
  // The target's surface is read in its own pixels, so the logical rectangle is shifted by the
  // viewport origin: with an origin of x 10, a covered left of 5 reads from column 15.
  copy.DrawSurface(target_.Target(), covered_.Translated(origin), platform::Point{0, 0}, 255,
                   platform::BlitMode::kCopy);
  memoryDc_ = std::make_unique<platform::DeviceContext>(surface_);
  // Puts the covered corner on pixel (0, 0): with a covered left of 40, drawing at x 45 lands in
  // column 5.
  memoryDc_->SetViewportOrigin({-covered_.left, -covered_.top});
}

CMemPaintDC::~CMemPaintDC() {
  if (!memory_)
    return;
  memoryDc_.reset();
  target_.DrawSurface(surface_, surface_.Bounds(), covered_.TopLeft(), 255,
                      platform::BlitMode::kCopy);
}

bool CMemPaintDC::DrawSprite(const SkinSprite* sprite, int x, int y, int width, int height,
                             int alpha) {
  // The result tells whether the picture exists, not whether pixels changed, so this test comes
  // before the one for empty sizes.
  if (!sprite || !sprite->bitmap || sprite->bitmap->IsEmpty())
    return false;
  if (width <= 0 || height <= 0 || sprite->width <= 0 || sprite->height <= 0)
    return true;  // an empty cell draws nothing
  Dc().DrawSurface(sprite->bitmap->Surface(),
                   platform::Rect::FromXYWH(sprite->x, sprite->y, sprite->width, sprite->height),
                   platform::Rect::FromXYWH(x, y, width, height), alpha);
  return true;
}

bool CMemPaintDC::DrawSprite(const SkinSprite* sprite, int x, int y) {
  if (!sprite)
    return false;
  // A sprite without a picture passes the null test above and gets its false from the longer
  // overload.
  return DrawSprite(sprite, x, y, sprite->width, sprite->height);
}

bool CMemPaintDC::DrawSpriteStretched(const SkinSprite* sprite, const platform::Rect* rect) {
  if (!rect)
    return false;
  // The result is dropped, so a sprite without a picture also ends in true.
  if (sprite)
    DrawSprite(sprite, rect->left, rect->top, rect->Width(), rect->Height());
  return true;
}

bool CMemPaintDC::DrawNineGrid(const SkinSprite* sprite, const platform::Rect& dest,
                               const NineGridMargins& m) {
  if (!sprite || !sprite->bitmap || sprite->bitmap->IsEmpty())
    return false;
  const int x = sprite->x, y = sprite->y, w = sprite->width, h = sprite->height;
  // A sprite 30 wide with side margins 10 and 8 has a middle of 12. Margins wider than the sprite
  // make this negative, and the loop then skips the middle cells.
  const int midW = w - m.left - m.right, midH = h - m.top - m.bottom;
  struct Cell {
    platform::Rect source, target;
  };
  const platform::Rect& d = dest;
  // Corners are not shrunk for a small destination: at width 15 with side margins 10 and 8, the
  // right corners start at 7 and overlap the left ones by 3.
  const Cell cells[9] = {
      // corners at their own size
      {platform::Rect::FromXYWH(x, y, m.left, m.top),
       platform::Rect::FromXYWH(d.left, d.top, m.left, m.top)},
      {platform::Rect::FromXYWH(x + w - m.right, y, m.right, m.top),
       platform::Rect::FromXYWH(d.right - m.right, d.top, m.right, m.top)},
      {platform::Rect::FromXYWH(x, y + h - m.bottom, m.left, m.bottom),
       platform::Rect::FromXYWH(d.left, d.bottom - m.bottom, m.left, m.bottom)},
      {platform::Rect::FromXYWH(x + w - m.right, y + h - m.bottom, m.right, m.bottom),
       platform::Rect::FromXYWH(d.right - m.right, d.bottom - m.bottom, m.right, m.bottom)},
      // edges stretched along them
      {platform::Rect::FromXYWH(x + m.left, y, midW, m.top),
       {d.left + m.left, d.top, d.right - m.right, d.top + m.top}},
      {platform::Rect::FromXYWH(x + m.left, y + h - m.bottom, midW, m.bottom),
       {d.left + m.left, d.bottom - m.bottom, d.right - m.right, d.bottom}},
      {platform::Rect::FromXYWH(x, y + m.top, m.left, midH),
       {d.left, d.top + m.top, d.left + m.left, d.bottom - m.bottom}},
      {platform::Rect::FromXYWH(x + w - m.right, y + m.top, m.right, midH),
       {d.right - m.right, d.top + m.top, d.right, d.bottom - m.bottom}},
      // the centre
      {platform::Rect::FromXYWH(x + m.left, y + m.top, midW, midH),
       {d.left + m.left, d.top + m.top, d.right - m.right, d.bottom - m.bottom}},
  };
  for (const Cell& c : cells) {
    // A cell of no or negative size on either side draws nothing.
    if (c.source.Width() <= 0 || c.source.Height() <= 0 || c.target.Width() <= 0 ||
        c.target.Height() <= 0)
      continue;
    Dc().DrawSurface(sprite->bitmap->Surface(), c.source, c.target, 255);
  }
  return true;
}
