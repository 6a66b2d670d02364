// A number drawn from a picture of the ten digits side by side, inside an owner window.
// User-interface thread only.
#pragma once

#include <string>

#include "platform/geometry.h"
#include "utility/draw/picture_cache.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

namespace controls {

class PictureNumber {
 public:
  enum Align { kLeft = 0, kCentre = 1, kRight = 2 };

  void Init(platform::Window* owner, const std::string& digitPicture, int align,
            const platform::Rect& rect, bool visible);
  void SetRect(int left, int top, int right, int bottom, bool visible);
  void SetValue(int value, bool visible);
  void Draw(platform::DeviceContext& dc) const;

  int Value() const { return value_; }
  // The x of the first digit, and the digits drawn (the digit picture has no minus sign:
  // a negative value shows its magnitude).
  int FirstDigitX() const;
  std::string Digits() const;

 private:
  void Invalidate() const;

  platform::Window* owner_ = nullptr;
  Utility::SharedPicture picture_;
  int value_ = 0;
  int align_ = kLeft;
  platform::Rect rect_;
  bool visible_ = false;
};

}  // namespace controls
