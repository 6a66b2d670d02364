// The prize wheel as the lobby's handlers see it. It sets its port in LobbyViews while it
// exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "protocol/records_recv.h"

namespace lobby {

class IWheelView {
 public:
  virtual ~IWheelView() = default;
  virtual void StartSpin(int32_t prize) = 0;
  // The wheel shows (the room window's lucky-wheel class).
  virtual void ShowWheel() = 0;
  // A line of the winners' list (`flag` 1 for the player himself); false when the list
  // takes no more.
  virtual bool AddWinner(const RouletteText& text, int flag) = 0;
};

}  // namespace lobby
