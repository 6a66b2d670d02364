// What the lucky wheel asks of the main window: the spin request, the prize box, the
// player's values again after a spin, the player's identity, and the room window it gives
// the content panels' place back to.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

class IWheelHost {
 public:
  virtual ~IWheelHost() = default;
  // MSGLSBIGWHEEL when the bag holds a lucky ticket (otherwise the buy question); false when
  // nothing went out.
  virtual bool RequestSpinWheel() = 0;
  // The prize text in a message box with an OK button.
  virtual void ShowPrize(const std::string& text) = 0;
  // The lobby server sends the player's values again (mask 16).
  virtual void RequestRefreshInfo() = 0;
  // The signed-in player's identity pair.
  virtual int32_t OwnAreaId() = 0;
  virtual int32_t OwnUserId() = 0;
  // The close button: the room window takes the wheel's place.
  virtual void ShowRoomPanel() = 0;
};

}  // namespace lobby
