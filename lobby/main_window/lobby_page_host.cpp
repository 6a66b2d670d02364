/*
 * Answers the web pages' questions and carries out their commands by turning them into calls on
 * the main window and the objects reached through it. It holds no state beyond the reference to
 * that window, so answers are read afresh at the time of the call and the window must outlive this
 * object. Requests go out through the core's request object and give no result here.
 */
#include "lobby/main_window/lobby_page_host.h"

#include "lobby/core/notice.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/play/room_road.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/message_queue.h"
#include "utility/files/ini_profile.h"

namespace lobby {

std::string CLobbyPageHost::ConfigText(const std::string& section, const std::string& key) const {
  // The file name is joined on with no separator, so the program folder must already end in one.
  return IniGetString(section, key, main_.ProgramFolder() + "config.ini");
}

int32_t CLobbyPageHost::UserId() const {
  return main_.Core().session.userId;
}

std::string CLobbyPageHost::Account() const {
  return main_.Core().session.account;
}

bool CLobbyPageHost::RedSkin() const {
  return main_.SkinFlag() != 0;
}

bool CLobbyPageHost::SmallLayout() const {
  return main_.Layout().smallLayout;
}

void CLobbyPageHost::ShowMsgBox(const std::string& text, int face) {
  main_.ShowNotice({kNoticePlain, 0, face, kMsgBtnOk, text});
}

bool CLobbyPageHost::HasRoomWindow() const {
  return main_.RoomWnd() != nullptr;
}

void CLobbyPageHost::ShowRoomWindow() {
  // Without a room window the call does nothing. This shows the window itself, while
  // ShowRoomSubWindow asks the main window to switch to its room panel.
  if (CRoomWnd* rooms = main_.RoomWnd())
    rooms->Show(platform::ShowMode::kShow);
}

void CLobbyPageHost::ShowRoomSubWindow() {
  main_.ShowSubWnd(SubWindow::kRoom);
}

bool CLobbyPageHost::InGameRoom() const {
  // At a table, or with a game that runs as its own program attached to the room window.
  CRoomWnd* rooms = main_.RoomWnd();
  // With no room window the answer is false at once, and RoomRoad is not asked.
  if (!rooms)
    return false;
  const game::ExeGameChannel* program = rooms->ExeChannel();
  return main_.RoomRoad().IsInGame() || (program && program->Partner() != platform::kNoWindow);
}

void CLobbyPageHost::PostGameClick(int32_t gameId) {
  // Posted, so the page's call returns without waiting for the game to open; the id travels in the
  // message's first parameter.
  platform::PostMessage(main_.Handle(), WM_LOBBY_OPENGAME, static_cast<platform::WParam>(gameId),
                        0);
}

void CLobbyPageHost::LobbyButton(int id) {
  main_.OnBtnClick(id);
}

void CLobbyPageHost::RequestOpenGiftBag() {
  main_.Core().requests.RequestOpenGiftBag();
}

void CLobbyPageHost::RequestGetLow() {
  main_.Core().requests.RequestGetLow();
}

int32_t CLobbyPageHost::CarriedGold() const {
  return main_.Core().session.values.value[PlayerValue::kGold];
}

int32_t CLobbyPageHost::BankGold() const {
  return main_.Core().session.values.value[PlayerValue::kBankGold];
}

int32_t CLobbyPageHost::AllowanceThreshold() const {
  return main_.Core().relief.goldLimit;
}

}  // namespace lobby
