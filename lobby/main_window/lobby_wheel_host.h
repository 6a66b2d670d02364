// The main window as the lucky wheel sees it: the spin request on the lobby server's link,
// the prize in the main window's box, the player's identity, and the content panels.
//
// User-interface thread only.
#pragma once

#include "lobby/wheel/wheel_host.h"

namespace lobby {

class CLobbyDlg;

class CLobbyWheelHost : public IWheelHost {
 public:
  explicit CLobbyWheelHost(CLobbyDlg& lobby) : lobby_(lobby) {}

  bool RequestSpinWheel() override;
  void ShowPrize(const std::string& text) override;
  void RequestRefreshInfo() override;
  int32_t OwnAreaId() override;
  int32_t OwnUserId() override;
  void ShowRoomPanel() override;

 private:
  CLobbyDlg& lobby_;
};

}  // namespace lobby
