/*
 * Passes the wheel's calls on to the main window: requests leave through the core, the ids are
 * read from the session at each call, and a prize opens a message box.
 */
#include "lobby/main_window/lobby_wheel_host.h"

#include "lobby/core/notice.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/sums/lobby_core.h"

namespace lobby {

namespace {

// The player's values after a spin (the prize may be gold).
constexpr int32_t kRefreshValues = 16;

}  // namespace

bool CLobbyWheelHost::RequestSpinWheel() {
  return lobby_.Core().requests.RequestSpinWheel();
}

void CLobbyWheelHost::ShowPrize(const std::string& text) {
  // Plain kind, param 0 and face 0, with OK as its button.
  lobby_.ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, text});
}

void CLobbyWheelHost::RequestRefreshInfo() {
  lobby_.Core().requests.RequestRefreshInfo(kRefreshValues, 0);
}

int32_t CLobbyWheelHost::OwnAreaId() {
  return lobby_.Core().session.areaId;
}

int32_t CLobbyWheelHost::OwnUserId() {
  return lobby_.Core().session.userId;
}

void CLobbyWheelHost::ShowRoomPanel() {
  lobby_.ShowSubWnd(SubWindow::kRoom);
}

}  // namespace lobby
