/*
 * Draws the updater's controls from named sprites and turns a button's input into clicks. Frames
 * and buttons keep the sprite pointers they looked up, so ReloadSkin must renew them after the
 * image manager has loaded another skin; pictures and progress bars look theirs up by attribute at
 * each paint. A button changes state with the events the root sends it, and an accepted release
 * inside it runs its listeners.
 */
#include "updater/skin_widgets.h"

#include <vector>

namespace {

constexpr uint32_t kCaptionFormat = 0x8825;  // centred, single line, no prefix, ellipsis

const SkinSprite* Lookup(const std::string& name) {
  return name.empty() ? nullptr : CImageManager::GetInstance().GetSprite(name);
}

// The opaque pixels of one corner cell as rectangles one pixel high, placed at `at`.
void AddCornerRuns(const SkinSprite& s, const platform::Rect& cell, platform::Point at,
                   std::vector<platform::Rect>* runs) {
  const platform::Surface& picture = s.bitmap->Surface();
  for (int y = cell.top; y < cell.bottom; ++y) {
    int start = -1;
    // Runs one column past the cell, where opaque is false, so that a run reaching the right edge
    // is still closed.
    for (int x = cell.left; x <= cell.right; ++x) {
      // Pixels outside the sprite's picture count as transparent.
      const bool opaque = x < cell.right && x >= 0 && y >= 0 && x < s.width && y < s.height &&
                          platform::AlphaOf(picture.PixelAt(s.x + x, s.y + y)) != 0;
      if (opaque && start < 0) {
        start = x;
      } else if (!opaque && start >= 0) {
        // Moves the run from the picture to the window. For a cell from x 15 to 20 placed at x
        // 195, opaque pixels 16 to 18 open a run at 16, close it at 19 and give 196 to 199.
        runs->push_back({at.x + start - cell.left, at.y + y - cell.top, at.x + x - cell.left,
                         at.y + y - cell.top + 1});
        start = -1;
      }
    }
  }
}

}  // namespace

// ---- frame --------------------------------------------------------------------------------

void SkinFrame::SetImage(const std::string& spriteName, const NineGridMargins& margins) {
  spriteName_ = spriteName;
  margins_ = margins;
  sprite_ = Lookup(spriteName_);
}

void SkinFrame::ReloadSkin() {
  sprite_ = Lookup(spriteName_);
  SkinWidget::ReloadSkin();
}

void SkinFrame::Paint(CMemPaintDC& dc) {
  dc.DrawNineGrid(sprite_, {0, 0, Width(), Height()}, margins_);
  PaintDebugFrame(dc);
}

bool SkinFrame::BuildRegion(platform::Size size, platform::Region* region) const {
  if (!sprite_ || !sprite_->bitmap)
    return false;
  const int w = size.width, h = size.height;
  const NineGridMargins& m = margins_;
  // Two crossing bars cover all but the four corners: for 200 x 100 with margins of 5 they are
  // {5,0,195,100} and {0,5,200,95}.
  std::vector<platform::Rect> runs = {{m.left, 0, w - m.right, h}, {0, m.top, w, h - m.bottom}};
  const int sw = sprite_->width, sh = sprite_->height;
  AddCornerRuns(*sprite_, {0, 0, m.left, m.top}, {0, 0}, &runs);
  // Corners are not scaled: they are read at the sprite's edges and placed at the window's.
  AddCornerRuns(*sprite_, {sw - m.right, 0, sw, m.top}, {w - m.right, 0}, &runs);
  AddCornerRuns(*sprite_, {0, sh - m.bottom, m.left, sh}, {0, h - m.bottom}, &runs);
  AddCornerRuns(*sprite_, {sw - m.right, sh - m.bottom, sw, sh}, {w - m.right, h - m.bottom},
                &runs);
  *region = platform::Region::FromRects(runs);
  return true;
}

// ---- button -------------------------------------------------------------------------------

SkinButton::SkinButton() : font_(platform::Font::Create("宋体", 12, 400)) {}

void SkinButton::SetImage(const std::string& baseName) {
  baseName_ = baseName;
  if (!baseName_.empty())
    LoadImages();
}

void SkinButton::LoadImages() {
  // Kept in the order of State, because sprites_ is indexed by the state.
  static const char* const kStates[4] = {".normal", ".hot", ".pushed", ".disable"};
  for (int i = 0; i < 4; ++i)
    sprites_[i] = Lookup(baseName_ + kStates[i]);
}

void SkinButton::ReloadSkin() {
  if (!baseName_.empty())
    LoadImages();
  SkinWidget::ReloadSkin();
}

platform::Size SkinButton::GetPreferredSize() const {
  if (const SkinSprite* normal = sprites_[kNormal])
    return {normal->width, normal->height};
  return {kDefaultWidth, kDefaultHeight};
}

void SkinButton::UpdateLayout() {
  const platform::Size size = GetPreferredSize();
  // SetRect lays out again and so re-enters this method, but with the size already right, which
  // ends the recursion.
  if (size.width != Width() || size.height != Height())
    SetRect(rect_.left, rect_.top, size.width, size.height);
  SkinWidget::UpdateLayout();
}

const SkinSprite* SkinButton::GetStateSprite() const {
  // The normal picture stands in for a missing one. Without that either, the result is null and
  // Paint draws just the caption.
  return sprites_[state_] ? sprites_[state_] : sprites_[kNormal];
}

void SkinButton::SetState(State state) {
  if (state == state_)
    return;
  state_ = state;
  InvalidateAll();
}

// Works on state_, not on the enabled_ flag the root tests. Enabling a button that is hot or
// pushed leaves its state alone.
void SkinButton::Enable(bool enable) {
  if (enable && state_ == kDisabled)
    SetState(kNormal);
  else if (!enable && state_ != kDisabled)
    SetState(kDisabled);
}

void SkinButton::SetHot(bool hot) {
  if (state_ != kDisabled)
    SetState(hot ? kHot : kNormal);
}

void SkinButton::SetNormal() {
  SetState(kNormal);
}

bool SkinButton::CanFocus() const {
  return state_ != kDisabled && focusable_ && enabled_ && visible_;
}

bool SkinButton::Inside(const SkinEvent& e) const {
  return e.x >= 0 && e.y >= 0 && e.x < Width() && e.y < Height();
}

bool SkinButton::OnButtonDown(const SkinEvent& e) {
  if (state_ == kDisabled)
    return false;
  InvalidateAll();
  if (AcceptsButton(e) && Inside(e))
    SetState(kPushed);
  // Claimed even for a mouse button outside acceptMask_, so the root sends the drags and the
  // release here too.
  return true;
}

bool SkinButton::OnDrag(const SkinEvent& e) {
  if (state_ == kDisabled)
    return false;
  if (!Inside(e))
    SetState(kNormal);
  else
    SetState(AcceptsButton(e) ? kPushed : kHot);
  return true;
}

void SkinButton::OnButtonUp(const SkinEvent& e, bool lost) {
  if (state_ == kDisabled)
    return;
  if (lost || !Inside(e)) {
    SetState(kNormal);
    return;
  }
  SetState(kHot);
  // The release event must still carry the flag of the mouse button let go, or no click follows.
  if (AcceptsButton(e)) {
    SetState(kNormal);
    // Runs after the state is settled, so a listener that disables the button is not overruled.
    clicks_.CallAll();
  }
}

void SkinButton::OnMouseMove(const SkinEvent& e) {
  if (state_ != kDisabled)
    SetState(Inside(e) ? kHot : kNormal);
}

void SkinButton::OnMouseEnter(const SkinEvent&) {
  if (state_ != kDisabled)
    SetState(kHot);
}

void SkinButton::OnMouseLeave(const SkinEvent&) {
  if (state_ != kDisabled)
    SetState(kNormal);
}

void SkinButton::Paint(CMemPaintDC& dc) {
  if (const SkinSprite* sprite = GetStateSprite())
    dc.DrawSprite(sprite, 0, 0);
  if (!caption_.empty()) {
    platform::Rect r{0, 0, Width(), Height()};
    if (state_ == kPushed)
      r = r.Translated(2, 2);
    dc.Dc().DrawText(caption_, font_, r, kCaptionFormat, captionColour_);
  }
}

// ---- label --------------------------------------------------------------------------------

SkinLabel::SkinLabel() : font_(platform::Font::Create("宋体", 12, 400)) {}

void SkinLabel::SetText(const std::string& gbkText) {
  text_ = gbkText;
  InvalidateAll();
}

void SkinLabel::SetTextColour(platform::ColorRef colour) {
  colour_ = colour;
  InvalidateAll();
}

void SkinLabel::SetFont(int height, int weight, const std::string& gbkFace) {
  font_ = platform::Font::Create(gbkFace, height, weight);
}

void SkinLabel::Paint(CMemPaintDC& dc) {
  dc.Dc().DrawText(text_, font_, platform::Rect{0, 0, Width(), Height()}, format_, colour_);
  PaintDebugFrame(dc);
}

// ---- picture ------------------------------------------------------------------------------

platform::Size SkinImage::PictureSize() const {
  // Looked up each time, so no pointer goes stale when the skin changes. Without a sprite the size
  // becomes 0 x 0, and PaintTree then skips the widget.
  const SkinSprite* sprite = Lookup(GetAttribute("Picture"));
  return sprite ? platform::Size{sprite->width, sprite->height} : platform::Size{0, 0};
}

void SkinImage::UpdateLayout() {
  const platform::Size size = PictureSize();
  if (size.width != Width() || size.height != Height())
    SetRect(rect_.left, rect_.top, size.width, size.height);
  SkinWidget::UpdateLayout();
}

void SkinImage::Paint(CMemPaintDC& dc) {
  const platform::Rect all{0, 0, Width(), Height()};
  dc.DrawSpriteStretched(Lookup(GetAttribute("Picture")), &all);
  PaintDebugFrame(dc);
}

// ---- progress bar -------------------------------------------------------------------------

void SkinProgress::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

void SkinProgress::SetPos(int position) {
  // Values outside the range are dropped, not clamped. The range starts as 0 to 0, so SetRange
  // must come before any position other than 0.
  if (position < minimum_ || position > maximum_)
    return;
  position_ = position;
  InvalidateAll();
}

platform::Rect SkinProgress::BarRect() const {
  const int span = maximum_ - minimum_;
  // Multiplied in 64 bits, as 20,000,000 x 200 would overflow an int. With a range of 0 to 100,
  // position 50 and width 200, filled is 100. A zero span, as before SetRange, gives 0 and avoids
  // the division.
  const int filled = span == 0 ? 0 : int(int64_t(position_) * Width() / span);
  return platform::Rect{0, 0, filled, Height()}.Inflated(-2, -2);
}

void SkinProgress::Paint(CMemPaintDC& dc) {
  const int w = Width(), h = Height();
  const SkinSprite* left = Lookup(GetAttribute("LeftImg"));
  const SkinSprite* mid = Lookup(GetAttribute("MidImg"));
  const SkinSprite* right = Lookup(GetAttribute("RightImg"));
  // The frame needs all three pieces, as the middle takes what the ends leave: ends of 4 in a
  // width of 200 leave 192.
  if (left && mid && right) {
    dc.DrawSprite(left, 0, 0, left->width, h);
    dc.DrawSprite(mid, left->width, 0, w - left->width - right->width, h);
    dc.DrawSprite(right, w - right->width, 0, right->width, h);
  }
  if (const SkinSprite* bar = Lookup(GetAttribute("BarImg"))) {
    const platform::Rect r = BarRect();
    dc.DrawSprite(bar, r.left, r.top, r.Width(), r.Height());
  }
  PaintDebugFrame(dc);
}
