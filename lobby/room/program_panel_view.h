// The room window's panel shown while a game runs as its own program. Its window sets the
// port in LobbyViews while it exists.
//
// User-interface thread only.
#pragma once

namespace lobby {

class IProgramPanelView {
 public:
  virtual ~IProgramPanelView() = default;
  // The panel is hidden (the program was detached).
  virtual void Hide() = 0;
};

}  // namespace lobby
