// The bag as the lobby's handlers and requests see it. It sets its port in LobbyViews while
// it exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

class IBagView {
 public:
  virtual ~IBagView() = default;
  virtual int32_t PropCount(int32_t propId) = 0;
  virtual void SetPropCount(int32_t propId, int32_t count) = 0;
  // Adds to the count, and takes away from it: at 0 the prop leaves the bag; an unknown prop
  // or a count above the one held changes nothing. The game prop's (22) new count goes to
  // the game windows.
  virtual void AddProp(int32_t propId, int32_t count) = 0;
  virtual void SubProp(int32_t propId, int32_t count) = 0;
  virtual void SetExpiry(int32_t propId, const std::string& text) = 0;
  // The page text "%d/%d", repainted.
  virtual void RefreshPageText() = 0;
};

}  // namespace lobby
