// The prize wheel as the lobby's handlers see it. It sets its port in LobbyViews while it
// exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>

namespace lobby {

// The bag's lucky ticket: one buys a spin.
inline constexpr int32_t kLuckyTicket = 200;

class IWheelView {
 public:
  virtual ~IWheelView() = default;
  // The server granted a spin: the pointer runs and comes to rest on `award`'s sector.
  virtual void StartSpin(int32_t award) = 0;
  // The server refused the spin (the refusal itself is the result handler's notice).
  virtual void RefuseSpin() = 0;
  // The core's list of winners changed (WheelModel): the window draws it again.
  virtual void ShowWinners() = 0;
};

}  // namespace lobby
