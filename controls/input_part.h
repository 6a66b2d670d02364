// A windowless input part: something drawn inside a skinned window that reacts to the
// window's mouse (a button group, a check group, a list view). The window forwards its mouse
// input to its parts and lets them draw into its paint context (see CSkinWnd). Points are in
// the window's client coordinates.
//
// User-interface thread only.
#pragma once

#include "platform/geometry.h"

namespace platform {
class DeviceContext;
}

namespace controls {

class IInputPart {
 public:
  virtual ~IInputPart() = default;
  // The hover pass; true when the point is over something of the part that reacts.
  virtual bool OnMouseMove(platform::Point point) = 0;
  // The press pass; true when the part took the press (the window then does not drag).
  virtual bool OnLButtonDown(platform::Point point) = 0;
  virtual void OnLButtonUp(platform::Point point) = 0;
  virtual void Draw(platform::DeviceContext& dc) = 0;
  // The pointer left the window. A part that keeps no hover needs nothing here.
  virtual void OnMouseLeave() {}
  // True while the pointer rests on something of the part that a click would act on: the
  // window shows the hand cursor. A part without a hover notion is never hot.
  virtual bool IsHot() const { return false; }
  // The window lets its pictures go (hidden for long): a part lets go those it reads again
  // when next drawn. A part that holds none needs nothing here.
  virtual void ForgetPictures() {}
};

}  // namespace controls
