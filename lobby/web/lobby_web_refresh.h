// The lobby web view's one reload, on the first tick of the main window's timer 1013
// (5 s after the lobby is entered): the page is loaded again once per program run.
//
// User-interface thread only.
#pragma once

#include "platform/web/html_view.h"

namespace lobby {

inline constexpr uint32_t kTimerLobbyWebRefresh = 1013;
inline constexpr uint32_t kLobbyWebRefreshMs = 5000;

class LobbyWebRefresh {
 public:
  // A tick of timer 1013: reloads `view` (null: none yet) when the reload is still due; the
  // reload is no longer due after the first tick.
  void OnTick(platform::web::WebView* view) {
    if (view && due_)
      view->Refresh();
    due_ = false;
  }
  bool Due() const { return due_; }

 private:
  bool due_ = true;
};

}  // namespace lobby
