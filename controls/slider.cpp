/*
 * Converts between positions in a range and pixels along the control, and turns presses, drags and
 * keys into position changes. The player's input ends in MoveTo, which clamps, stores, repaints
 * and reports; SetRange and SetPos change the position without a report. A drag lasts from a press
 * on the thumb until the release or the loss of the capture, and dragging_ also picks the thumb's
 * cell.
 */
#include "controls/slider.h"

#include <algorithm>

#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"

namespace controls {

namespace {
constexpr int kDefaultThumbWidth = 10;
constexpr platform::ColorRef kTickColor = platform::MakeRgb(160, 160, 160);
}  // namespace

bool CMySlider::Create(platform::Window* owner) {
  // Kept for handing the focus back in SetPicturesAndFocus; reports go to Parent().
  owner_ = owner;
  return CreateChild(owner, {0, 0, 200, 33}, kControlId, "CMySlider",
                     kChildVisible | kChildTabStop);
}

void CMySlider::SetPictures(const Utility::Picture* channel, const Utility::Picture* thumb) {
  channel_ = channel;
  thumb_ = thumb;
  if (IsCreated())
    InvalidateAll(false);
}

void CMySlider::SetPicturesAndFocus(const Utility::Picture* channel,
                                    const Utility::Picture* thumb) {
  SetPictures(channel, thumb);
  // Toggles the focus: the slider takes it when it lacks it and otherwise passes it to the owner.
  if (!HasFocus())
    SetFocus();
  else if (owner_ && owner_->IsCreated())
    owner_->SetFocus();
}

void CMySlider::SetRange(int minimum, int maximum) {
  min_ = minimum;
  // A maximum below the minimum is raised to it, since std::clamp needs ordered bounds: (10, 5)
  // becomes 10 to 10.
  max_ = std::max(minimum, maximum);
  pos_ = std::clamp(pos_, min_, max_);
  if (IsCreated())
    InvalidateAll(false);
}

void CMySlider::SetPos(int pos) {
  pos_ = std::clamp(pos, min_, max_);
  if (IsCreated())
    InvalidateAll(false);
}

int CMySlider::ThumbWidth() const {
  // A strip narrower than four pixels would give a cell of width 0, so the default width stands
  // in.
  return thumb_ && thumb_->Width() >= 4 ? thumb_->Width() / 4 : kDefaultThumbWidth;
}

// The x of the thumb's centre. Half a thumb is kept free at both ends so the thumb stays inside:
// at width 200, thumb 10 and range 0 to 100, position 50 gives 5 + 50 * 190 / 100 = 100.
int CMySlider::XFromPos(int pos) const {
  const int half = ThumbWidth() / 2;
  const int span = GetSize().width - 2 * half;
  // An empty range would divide by zero below.
  if (max_ == min_)
    return half;
  return half + int(int64_t(pos - min_) * span / (max_ - min_));
}

// The inverse of XFromPos. The result can lie outside the range when the pointer does; MoveTo
// clamps it. With the same sizes, x 101 gives (96 * 100 + 95) / 190 = 51.
int CMySlider::PosFromX(int x) const {
  const int half = ThumbWidth() / 2;
  const int span = std::max(1, GetSize().width - 2 * half);
  const int64_t range = max_ - min_;
  // Rounded to the nearest position.
  return min_ + int((int64_t(x - half) * range + span / 2) / span);
}

platform::Rect CMySlider::ThumbRect() const {
  const int w = ThumbWidth();
  const int x = XFromPos(pos_);
  // Spans the full height whatever the picture's height, so a press above or below the drawn thumb
  // still grabs it. The right edge is counted from the left one to keep odd widths whole.
  return {x - w / 2, 0, x - w / 2 + w, GetSize().height};
}

void CMySlider::MoveTo(int pos) {
  pos = std::clamp(pos, min_, max_);
  // A move that changes nothing, such as a key press at the end of the range, neither repaints nor
  // reports.
  if (pos == pos_)
    return;
  // Stored before the report: the message is sent, so the parent's handler runs at once and reads
  // the new position from GetPos.
  pos_ = pos;
  InvalidateAll(false);
  if (Parent())
    platform::SendMessage(Parent()->Handle(), WM_HSCROLL, platform::WParam(pos_),
                          platform::LParam(Handle()));
}

void CMySlider::OnPaint(platform::DeviceContext& dc) {
  if (channel_)
    dc.DrawSurface(channel_->surface, channel_->Bounds(), ClientRect(), 255);
  // Tick marks along the top edge, as the standard slider draws them.
  if (ticFreq_ > 0 && max_ > min_) {
    // The test for a positive step above is what lets this loop end.
    for (int pos = min_; pos <= max_; pos += ticFreq_) {
      const int x = XFromPos(pos);
      dc.Line({x, 0}, {x, 4}, kTickColor);
    }
  }
  if (thumb_) {
    const int cellW = thumb_->Width() / 4;
    const platform::Rect cell =
        platform::Rect::FromXYWH((dragging_ ? 2 : 0) * cellW, 0, cellW, thumb_->Height());
    const platform::Rect t = ThumbRect();
    dc.DrawSurface(thumb_->surface, cell,
                   platform::Point{t.left + (t.Width() - cellW) / 2,
                                   t.top + (t.Height() - thumb_->Height()) / 2},
                   255);
  }
}

void CMySlider::OnLButtonDown(const platform::MouseEvent& e) {
  SetFocus();
  const platform::Rect thumb = ThumbRect();
  if (thumb.Contains(e.point)) {
    dragging_ = true;
    // Keeps the pointer's distance from the thumb's centre, so the thumb does not jump when
    // grabbed: pressed at 103 with the centre at 100, a move to 104 puts the centre at 101.
    dragOffset_ = e.point.x - XFromPos(pos_);
    // With the capture, moves and the release still arrive when the pointer leaves the control.
    SetCapture();
    InvalidateAll(false);
    return;
  }
  // A press beside the thumb steps one page towards the pointer and starts no drag.
  MoveTo(pos_ + (e.point.x < thumb.left ? -page_ : page_));
}

void CMySlider::OnMouseMove(const platform::MouseEvent& e) {
  if (dragging_)
    MoveTo(PosFromX(e.point.x - dragOffset_));
}

void CMySlider::OnLButtonUp(const platform::MouseEvent&) {
  if (!dragging_)
    return;
  // Cleared before the capture is released, so a capture-lost call that follows finds no drag to
  // end.
  dragging_ = false;
  if (HasCapture())
    ReleaseCapture();
  InvalidateAll(false);
}

// The drag ends at the position reached; there is no return to where it began.
void CMySlider::OnCaptureLost() {
  if (dragging_) {
    dragging_ = false;
    InvalidateAll(false);
  }
}

// Handled keys return true even when the position is already at its limit; other keys are left to
// the caller.
bool CMySlider::OnKeyDown(const platform::KeyEvent& e) {
  switch (e.key) {
    case platform::kKeyLeft:
    case platform::kKeyUp:
      MoveTo(pos_ - line_);
      return true;
    case platform::kKeyRight:
    case platform::kKeyDown:
      MoveTo(pos_ + line_);
      return true;
    case platform::kKeyPageUp:
      MoveTo(pos_ - page_);
      return true;
    case platform::kKeyPageDown:
      MoveTo(pos_ + page_);
      return true;
    case platform::kKeyHome:
      MoveTo(min_);
      return true;
    case platform::kKeyEnd:
      MoveTo(max_);
      return true;
    default:
      return false;
  }
}

}  // namespace controls
