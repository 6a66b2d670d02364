// The match list as the lobby's requests see it. It sets its port in LobbyViews while it
// exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace lobby {

class IMatchListView {
 public:
  virtual ~IMatchListView() = default;
  // The ids whose details are being fetched.
  virtual void SetIdsFetching(const std::vector<int32_t>& ids) = 0;
  // The rooms' player counts changed: the list is laid out again and redrawn whole.
  virtual void Rebuild() = 0;
};

}  // namespace lobby
