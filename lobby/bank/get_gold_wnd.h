// The get-gold panel: picture buttons over a background, each standing for one of the main
// window's lobby buttons (recharge, store, the allowance game) or the way back to the room.
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/web/web_page_wnd.h"

namespace lobby {

class CGetGoldWnd : public CWebPageWnd {
 public:
  explicit CGetGoldWnd(IWebPageHost* host);
  // Builds the hidden child of the main window (id 1075) from `skinFolder`.
  bool Create(platform::Window* parent, const std::string& skinFolder);
  void OnBtnClick(int id) override;
  // The lobby button a panel button stands for; 0 for the back button and unknown ids.
  static int LobbyButtonOf(int id);

 protected:
  void OnReloadSkin() override;
};

}  // namespace lobby
