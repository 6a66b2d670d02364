/*
 * Answers the game-program channel by passing each request on to the session, the room road or the
 * room window. The room window is fetched anew on every call that needs it. While there is none,
 * the timer and panel calls do nothing, and the panel query and the send return false.
 */
#include "lobby/play/room_exe_host.h"

#include <algorithm>
#include <climits>

#include "games/sdk/exe_game_msg.h"
#include "lobby/core/main_window_port.h"
#include "lobby/play/play_host.h"
#include "lobby/play/room_road.h"
#include "lobby/room/room_exe_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ipc/copy_data.h"

namespace lobby {

std::pair<std::string, std::string> CRoomExeHost::Credentials() {
  const CSession& session = host_.Core().session;
  return {session.account, session.passwordHash};
}

void CRoomExeHost::ChangeGold(int32_t mode, int32_t amount) {
  PlayerValue& values = host_.Core().session.values;
  // A reference into the session's values, so the label refresh at the end already shows the new
  // sum. With 500 gold and an amount of -200, mode 0 leaves 300 and mode 1 sets -200.
  int32_t& gold = values.value[PlayerValue::kGold];
  if (mode == 0)  // a sum past the int32 range stops at its bound rather than wrapping
    gold = int32_t(std::clamp<int64_t>(int64_t(gold) + amount, INT32_MIN, INT32_MAX));
  else if (mode == 1)
    gold = amount;
  else
    return;
  host_.Main().RefreshWealthLabels(values);
}

void CRoomExeHost::RequestRefreshInfo(int32_t mask) {
  host_.Core().requests.RequestRefreshInfo(mask, 0);
}

void CRoomExeHost::BackToGameClasses() {
  road_.BackToGames();
}

void CRoomExeHost::StartRefreshTimer() {
  if (CRoomWnd* rooms = host_.RoomWnd())
    rooms->StartExeRefreshTimer();
}

void CRoomExeHost::StopRefreshTimer() {
  if (CRoomWnd* rooms = host_.RoomWnd())
    rooms->StopExeRefreshTimer();
}

bool CRoomExeHost::HasProgramPanel() {
  CRoomWnd* rooms = host_.RoomWnd();
  return rooms && rooms->ProgramPanel();
}

void CRoomExeHost::HideProgramPanel() {
  if (CRoomWnd* rooms = host_.RoomWnd(); rooms && rooms->ProgramPanel())
    rooms->ProgramPanel()->HidePanel();
}

bool CRoomExeHost::Send(platform::WindowHandle target, std::span<const uint8_t> record) {
  CRoomWnd* rooms = host_.RoomWnd();
  // Any status but kDelivered counts as a failure.
  return rooms && platform::ipc::SendCopyData(target, rooms->Handle(), game::EXEGAME_COPYDATA_TAG,
                                              record) == platform::ipc::CopyDataStatus::kDelivered;
}

}  // namespace lobby
