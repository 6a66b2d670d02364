/*
 * Maps a long content onto a short track and back. Place turns the content length and position
 * into thumbLen_, thumbPos_ and ratio_ (bar pixels per content pixel). Mouse, wheel and repeat
 * timer then move only the thumb, and Notify sends the owner the content position worked out from
 * it. Painting and hit testing share the same rectangles, and hot_ holds both the highlighted part
 * and the drag state. Init has to come before Place, because the arrow length is taken from the
 * picture's cells.
 */
#include "controls/scroll_wnd.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace controls {

namespace {
// Cap lengths in pixels along the bar. A cell must be longer than two caps, or no middle is left
// to tile.
constexpr int kLobbyCap = 4;
constexpr int kSaveManagerCap = 2;
}  // namespace

bool CScrollWnd::Create(platform::Window* owner, int id) {
  owner_ = owner;
  return CreateChild(owner, {0, 0, 10, 10}, id, "CScrollWnd");
}

// Needs orientation_ to be set already, since it decides which cell side runs along the bar. A 91
// x 51 picture has cells of 13 x 17, so a vertical bar gets arrows 17 long and a thumb 13 thick. A
// picture without a size leaves the old cell sizes in place.
void CScrollWnd::LoadPicture(const std::string& path) {
  picture_.Set(path);
  if (picture_.HasSize()) {
    cellW_ = picture_.Size().width / 7;
    cellH_ = picture_.Size().height / 3;
  }
  arrowLen_ = Vertical() ? cellH_ : cellW_;
  thumbThick_ = Vertical() ? cellW_ : cellH_;
}

void CScrollWnd::Init(platform::ColorRef background, const std::string& picture, int orientation,
                      int lineStep) {
  background_ = background;
  orientation_ = orientation == kHorizontal ? kHorizontal : kVertical;
  lineStep_ = lineStep;
  LoadPicture(picture);
}

void CScrollWnd::InitSaveManager(int lineStep, const std::string& picture) {
  // The flag stays set for the bar's life; OnPaint reads it to choose the background and the cap
  // length.
  saveManagerLook_ = true;
  Init(0, picture, kVertical, lineStep);
}

// Only the cell measures change here; thumbLen_ and ratio_ keep their values until the next Place.
void CScrollWnd::SetSkin(platform::ColorRef background, const std::string& picture) {
  background_ = background;
  if (picture_.HasSize())
    LoadPicture(picture);
  if (IsCreated())
    InvalidateAll(true);
}

int CScrollWnd::Length() const {
  return Vertical() ? GetSize().height : GetSize().width;
}

// With a 200 pixel view, arrows of 17 and a content of 1000, the track is 166, the thumb 33 and
// ratio_ 0.166; position 400 puts the thumb at 17 + 66 = 83. When the content fits, the bar is
// hidden and the old thumb and ratio remain.
void CScrollWnd::Place(int contentLength, int position, int left, int top, int right, int bottom) {
  const int view = Vertical() ? bottom - top : right - left;
  if (contentLength <= view) {
    if (IsCreated())
      Show(platform::ShowMode::kHide);
    return;
  }
  const int track = view - 2 * arrowLen_;
  // The thumb is never shorter than an arrow. The products are taken in 64 bits so that a long
  // content cannot overflow them.
  thumbLen_ = std::max(arrowLen_, int(int64_t(track) * view / contentLength));
  ratio_ = float(track) / float(contentLength);
  thumbThick_ = Vertical() ? cellW_ : cellH_;
  thumbPos_ = arrowLen_ + int(int64_t(track) * position / contentLength);
  if (thumbPos_ < arrowLen_)
    thumbPos_ = arrowLen_;
  // A thumb raised to the minimum length could otherwise run over the second arrow: with content
  // 10000 and position 9800 it would start at 179 and end at 196, so it is set back to 166.
  if (thumbPos_ + thumbLen_ > view - arrowLen_)
    thumbPos_ = view - arrowLen_ - thumbLen_;
  if (IsCreated()) {
    Move({left, top, right, bottom});
    Show(platform::ShowMode::kShowNoActivate);
    InvalidateAll(false);
  }
}

// The inverse of Place, cut to whole pixels: a thumb at 83 with ratio_ 0.166 gives 66 / 0.166 =
// 397, not the 400 it was placed for. Before the first Place ratio_ is 0 and the answer is 0.
int CScrollWnd::ContentPosition() const {
  if (ratio_ <= 0)
    return 0;
  return int(float(thumbPos_ - arrowLen_) / ratio_);
}

platform::Rect CScrollWnd::FirstArrow() const {
  return Vertical() ? platform::Rect{0, 0, cellW_, arrowLen_}
                    : platform::Rect{0, 0, arrowLen_, cellH_};
}

platform::Rect CScrollWnd::SecondArrow() const {
  const platform::Size s = GetSize();
  return Vertical() ? platform::Rect{0, s.height - arrowLen_, cellW_, s.height}
                    : platform::Rect{s.width - arrowLen_, 0, s.width, cellH_};
}

platform::Rect CScrollWnd::Thumb() const {
  return Vertical() ? platform::Rect{0, thumbPos_, thumbThick_, thumbPos_ + thumbLen_}
                    : platform::Rect{thumbPos_, 0, thumbPos_ + thumbLen_, thumbThick_};
}

// Runs from the first arrow to the thumb, and is empty when the thumb rests at the start.
platform::Rect CScrollWnd::TrackBefore() const {
  const platform::Size s = GetSize();
  return Vertical() ? platform::Rect{0, arrowLen_, s.width, thumbPos_}
                    : platform::Rect{arrowLen_, 0, thumbPos_, s.height};
}

platform::Rect CScrollWnd::TrackAfter() const {
  const platform::Size s = GetSize();
  const int end = thumbPos_ + thumbLen_;
  return Vertical() ? platform::Rect{0, end, s.width, s.height - arrowLen_}
                    : platform::Rect{end, 0, s.width - arrowLen_, s.height};
}

void CScrollWnd::ClampThumb() {
  const int length = Length();
  if (thumbPos_ + thumbLen_ > length - arrowLen_)
    thumbPos_ = length - arrowLen_ - thumbLen_;
  // Checked last, so on a bar too short for its thumb the thumb stays right behind the first
  // arrow.
  if (thumbPos_ < arrowLen_)
    thumbPos_ = arrowLen_;
}

void CScrollWnd::MoveThumb(int delta) {
  thumbPos_ += delta;
  ClampThumb();
}

// The message is sent, not posted, so the owner has handled the new position when this returns.
// Call it after the thumb has moved, as the position is read from the thumb.
void CScrollWnd::Notify() {
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), WM_SCROLLWND_POS, platform::WParam(orientation_),
                          ContentPosition());
}

void CScrollWnd::SetHot(int hot) {
  if (hot_ == hot)
    return;
  hot_ = hot;
  InvalidateAll(false);
}

void CScrollWnd::OnWheel(int direction, int amount) {
  // Content pixels become bar pixels: a line step of 20 at ratio 0.166 and an amount of 3 moves
  // the thumb 9 pixels (9.96 cut).
  const int step = int(float(lineStep_) * ratio_ * float(amount));
  MoveThumb(direction == 0 ? -step : step);
  Notify();
  if (IsCreated())
    InvalidateAll(false);
}

// Runs for the button press and again for each repeat tick, with the point under the cursor at
// that time. Arrows move the thumb one line step and the track two, towards the cursor. When the
// thumb arrives under a cursor held on the track, the next tick takes the thumb branch, so the
// paging ends and a drag begins.
void CScrollWnd::Press(platform::Point p) {
  autoRepeat_ = true;
  repeatTimer_.Start();
  const int line = int(float(lineStep_) * ratio_);
  bool moved = true;
  if (FirstArrow().Contains(p)) {
    hot_ = Vertical() ? kHotUpPressed : kHotLeftPressed;
    MoveThumb(-line);
  } else if (SecondArrow().Contains(p)) {
    hot_ = Vertical() ? kHotDownPressed : kHotRightPressed;
    MoveThumb(line);
  } else if (Thumb().Contains(p)) {
    last_ = p;
    hot_ = kHotThumbDrag;
    moved = false;
  } else if (TrackBefore().Contains(p)) {
    hot_ = kHotNone;
    MoveThumb(-int(2.0f * float(lineStep_) * ratio_));
  } else if (TrackAfter().Contains(p)) {
    hot_ = kHotNone;
    MoveThumb(int(2.0f * float(lineStep_) * ratio_));
  } else {
    moved = false;
  }
  if (moved) {
    Notify();
    InvalidateAll(false);
  }
  // The capture brings the button's release here even outside the bar; without it the repeat could
  // go on after the button is up. Ticks find it already held.
  if (!HasCapture())
    SetCapture();
  if (owner_ && owner_->IsCreated())
    owner_->SetFocus();
}

void CScrollWnd::OnLButtonDown(const platform::MouseEvent& e) {
  Press(e.point);
}

void CScrollWnd::EndRepeat() {
  autoRepeat_ = false;
  repeatTimer_.Stop();
}

void CScrollWnd::OnLButtonUp(const platform::MouseEvent&) {
  EndRepeat();
  SetHot(kHotNone);
  // If letting go raises OnCaptureLost, the state is already reset and SetHot finds nothing to
  // change.
  ReleaseCapture();
}

void CScrollWnd::OnMouseMove(const platform::MouseEvent& e) {
  if (!inside_) {
    inside_ = true;
    TrackMouseLeave();
    // The lobby look draws its track only while the mouse is inside, so entering needs a repaint.
    InvalidateAll(false);
  }
  if (hot_ == kHotThumbDrag) {
    const int delta = Vertical() ? e.point.y - last_.y : e.point.x - last_.x;
    last_ = e.point;
    MoveThumb(delta);
    Notify();
    InvalidateAll(false);
    return;
  }
  int hot = kHotNone;
  if (FirstArrow().Contains(e.point)) {
    const int hover = Vertical() ? kHotUpHover : kHotLeftHover;
    // Each pressed value is its hover value plus one (8 and 9 for the up arrow). A held arrow
    // therefore keeps its pressed look while the mouse moves over it.
    hot = (hot_ == hover || hot_ == hover + 1) ? hot_ : hover;
  } else if (SecondArrow().Contains(e.point)) {
    const int hover = Vertical() ? kHotDownHover : kHotRightHover;
    hot = (hot_ == hover || hot_ == hover + 1) ? hot_ : hover;
  } else if (Thumb().Contains(e.point)) {
    hot = kHotThumbHover;
  }
  SetHot(hot);
}

void CScrollWnd::OnCaptureLost() {
  // Another window took the mouse: a held arrow or thumb is let go.
  EndRepeat();
  SetHot(kHotNone);
}

void CScrollWnd::OnMouseLeave() {
  if (!inside_)
    return;
  inside_ = false;
  hot_ = kHotNone;
  InvalidateAll(false);
}

void CScrollWnd::OnTimer(uint32_t id) {
  if (!repeatTimer_.Tick(id) || !autoRepeat_)
    return;
  platform::Point cursor;
  if (!platform::GetCursorPos(cursor))
    return;
  // The cursor is read anew at each tick, so a held button acts on whatever part is now under it.
  Press(ScreenToClient(cursor));
}

// With a 17 pixel high cell and a cap of 4, a 33 pixel thumb gets 4 rows at each end and 25 rows
// between, tiled from the cell's middle 9.
void CScrollWnd::DrawCapped(platform::DeviceContext& dc, const Utility::Picture& picture,
                            int column, int row, const platform::Rect& target, int cap) {
  // A cell stretched along the bar: fixed caps at both ends, the middle tiled.
  const platform::Rect cell =
      platform::Rect::FromXYWH(column * cellW_, row * cellH_, cellW_, cellH_);
  if (Vertical()) {
    if (target.Height() <= 0)
      return;
    dc.DrawSurface(picture.surface, {cell.left, cell.top, cell.right, cell.top + cap},
                   target.TopLeft(), 255);
    Utility::AlphaTileImagePart(picture, dc, target.left, target.top + cap, target.right,
                                target.bottom - cap, cell.left, cell.top + cap, cell.right,
                                cell.bottom - cap);
    dc.DrawSurface(picture.surface, {cell.left, cell.bottom - cap, cell.right, cell.bottom},
                   platform::Point{target.left, target.bottom - cap}, 255);
  } else {
    if (target.Width() <= 0)
      return;
    dc.DrawSurface(picture.surface, {cell.left, cell.top, cell.left + cap, cell.bottom},
                   target.TopLeft(), 255);
    Utility::AlphaTileImagePart(picture, dc, target.left + cap, target.top, target.right - cap,
                                target.bottom, cell.left + cap, cell.top, cell.right - cap,
                                cell.bottom);
    dc.DrawSurface(picture.surface, {cell.right - cap, cell.top, cell.right, cell.bottom},
                   platform::Point{target.right - cap, target.top}, 255);
  }
}

void CScrollWnd::OnPaint(platform::DeviceContext& dc) {
  const Utility::Picture* picture = picture_.Get();
  if (!picture)
    return;
  const platform::Size s = GetSize();
  if (saveManagerLook_) {
    // The fourth column tiled over the whole bar, every time.
    Utility::AlphaTileImagePart(*picture, dc, 0, 0, s.width, s.height, 3 * cellW_, 0, 4 * cellW_,
                                cellH_);
  } else {
    dc.FillRect(ClientRect(), background_);
  }
  // Picks the picture row from hot_: 0 normal, 1 for the hover value, 2 for the pressed value that
  // follows it.
  auto rowOf = [&](int hover) { return hot_ == hover ? 1 : hot_ == hover + 1 ? 2 : 0; };
  if (inside_ && !saveManagerLook_) {
    const platform::Rect track = Vertical()
                                     ? platform::Rect{0, arrowLen_, cellW_, s.height - arrowLen_}
                                     : platform::Rect{arrowLen_, 0, s.width - arrowLen_, cellH_};
    DrawCapped(dc, *picture, 3, Vertical() ? 0 : 1, track, kLobbyCap);
  }
  // The second arrow's cell is the next column, so a vertical bar uses columns 0 and 1 and a
  // horizontal one 4 and 5.
  const int firstCol = Vertical() ? 0 : 4;
  const int firstHover = Vertical() ? kHotUpHover : kHotLeftHover;
  const int secondHover = Vertical() ? kHotDownHover : kHotRightHover;
  dc.DrawSurface(
      picture->surface,
      platform::Rect::FromXYWH(firstCol * cellW_, rowOf(firstHover) * cellH_, cellW_, cellH_),
      FirstArrow().TopLeft(), 255);
  const int thumbRow = hot_ == kHotThumbHover ? 1 : hot_ == kHotThumbDrag ? 2 : 0;
  DrawCapped(dc, *picture, Vertical() ? 2 : 6, thumbRow, Thumb(),
             saveManagerLook_ ? kSaveManagerCap : kLobbyCap);
  dc.DrawSurface(picture->surface,
                 platform::Rect::FromXYWH((firstCol + 1) * cellW_, rowOf(secondHover) * cellH_,
                                          cellW_, cellH_),
                 SecondArrow().TopLeft(), 255);
}

}  // namespace controls
