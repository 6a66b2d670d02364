#include "lobby/main_window/lobby_panel_host.h"

#include "lobby/core/notice.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"

namespace lobby {

void CLobbyPanelHost::RequestMarkMail(int32_t mailId, int16_t operation) {
  lobby_.Core().requests.RequestMarkMail(mailId, operation);
}

bool CLobbyPanelHost::IsInGame() {
  return lobby_.RoomRoad().IsInGame();
}

void CLobbyPanelHost::ShowMailNotice(int32_t face, const std::string& text) {
  ShowNotice(face, text);
}

void CLobbyPanelHost::SetMailBadge(int unread) {
  if (controls::IBtnGroup* buttons = lobby_.LobbyButtons())
    buttons->SetBtnBadge(kBtnMail, unread);
}

bool CLobbyPanelHost::FindPropInfo(int32_t propId, PropInfo* info) {
  const CGameStore& store = lobby_.Core().store;
  if (!store.HasPropInfo(propId))
    return false;
  *info = store.GetPropInfo(propId);
  return true;
}

void CLobbyPanelHost::RequestTaskAct(int32_t taskId, int32_t action) {
  lobby_.Core().requests.RequestTaskAct(taskId, action);
}

void CLobbyPanelHost::ShowTaskNotice(int32_t face, const std::string& text) {
  ShowNotice(face, text);
}

void CLobbyPanelHost::SetTaskBadge(int waiting) {
  if (controls::IBtnGroup* buttons = lobby_.LobbyButtons())
    buttons->SetBtnBadge(kBtnTask, waiting);
}

void CLobbyPanelHost::ShowRoomPanel() {
  lobby_.ShowSubWnd(SubWindow::kRoom);
}

void CLobbyPanelHost::ShowNotice(int32_t face, const std::string& text) {
  lobby_.ShowNotice({kNoticePlain, 0, face, kMsgBtnOk, text});
}

}  // namespace lobby
