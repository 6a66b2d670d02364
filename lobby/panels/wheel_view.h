// The prize wheel as the lobby's handlers see it. It sets its port in LobbyViews while it
// exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>

namespace lobby {

class IWheelView {
 public:
  virtual ~IWheelView() = default;
  virtual void StartSpin(int32_t prize) = 0;
};

}  // namespace lobby
