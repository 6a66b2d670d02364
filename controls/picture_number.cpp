/*
 * Keeps a value and draws it digit by digit from a ten-cell strip. It has no window of its own:
 * setters only invalidate its rectangle in the owner, whose painting must call Draw.
 */
#include "controls/picture_number.h"

#include <cstdlib>

#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"

namespace controls {

void PictureNumber::Init(platform::Window* owner, const std::string& digitPicture, int align,
                         const platform::Rect& rect, bool visible) {
  owner_ = owner;
  picture_ = Utility::LoadSharedPicture(digitPicture);
  align_ = align;
  rect_ = rect;
  visible_ = visible;
}

void PictureNumber::Invalidate() const {
  if (owner_ && owner_->IsCreated())
    owner_->Invalidate(rect_, true);
}

void PictureNumber::SetRect(int left, int top, int right, int bottom, bool visible) {
  // The old rectangle is invalidated as well as the new one, or the number would stay visible
  // where it was.
  Invalidate();
  rect_ = {left, top, right, bottom};
  visible_ = visible;
  Invalidate();
}

void PictureNumber::SetValue(int value, bool visible) {
  value_ = value;
  visible_ = visible;
  Invalidate();
}

std::string PictureNumber::Digits() const {
  // Negative values have no digit picture for the sign; their magnitude is drawn.
  const long long magnitude = std::llabs(static_cast<long long>(value_));
  return std::to_string(magnitude);
}

int PictureNumber::FirstDigitX() const {
  // A strip 200 wide has cells of 20, so 1234 takes 80; in a rectangle from 0 to 100 it starts at
  // 10 centred, 20 right-aligned.
  const int cell = picture_ ? picture_->Width() / 10 : 0;
  const int width = cell * int(Digits().size());
  switch (align_) {
    case kCentre:
      return rect_.left + (rect_.Width() - width) / 2;
    case kRight:
      return rect_.right - width;
    default:
      return rect_.left;
  }
}

void PictureNumber::Draw(platform::DeviceContext& dc) const {
  if (!visible_ || !picture_)
    return;
  const int cell = picture_->Width() / 10;
  int x = FirstDigitX();
  for (char d : Digits()) {
    dc.DrawSurface(picture_->surface,
                   platform::Rect::FromXYWH((d - '0') * cell, 0, cell, picture_->Height()),
                   platform::Point{x, rect_.top}, 255);
    x += cell;
  }
}

}  // namespace controls
