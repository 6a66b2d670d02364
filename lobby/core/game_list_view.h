// The game list of the main window (the hot-games panel and the class carousel) as the
// store sees it. It sets its port in LobbyViews while it exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

class IGameListView {
 public:
  virtual ~IGameListView() = default;
  virtual void AddHotGame(int32_t classId, const std::string& name) = 0;
  virtual void MarkClassUpdated(const std::string& gameKey) = 0;
};

}  // namespace lobby
