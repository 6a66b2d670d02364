/*
 * Serves a game module's requests by passing each to the lobby port or the window port, adding the
 * room id where the lobby call takes one. Little is decided here: how a leave is carried out
 * depends on the room type, oversized game data is dropped, and single sounds depend on the window
 * being visible. The object keeps only references to the ports, so both must outlive it.
 */
#include "lobby/room/game_callback.h"

#include "lobby/bank/bank_view.h"

namespace lobby::game {

int32_t MatchLeaveState(int32_t matchState) {
  switch (matchState) {
    case 1:
      return 9;
    case 2:
      return 3;
    default:
      return 1;
  }
}

void GameCallback::OnGameReady() {
  lobby_.EndWaitScreen();
  lobby_.RequestGameLoaded(roomId_);
}

// With `ask` set, only the confirmation is requested and nothing is sent to the lobby. Otherwise
// the room's current record picks the way out, and an unknown room or room type sends nothing. The
// result is 0 on every path.
int GameCallback::LeaveGame(bool ask) {
  if (ask) {
    window_.AskToLeave();
    return 0;
  }
  const RoomInfo* room = lobby_.CurrentRoom(roomId_);
  if (!room)
    return 0;
  switch (room->roomtype) {
    case 0:
      // For this room type the state sent follows the match: status 1 sends 9, status 2 sends 3,
      // anything else sends 1.
      lobby_.PostRoomState(roomId_, MatchLeaveState(room->status));
      break;
    case 1:
      lobby_.PostRoomState(roomId_, 3);
      break;
    case 2:
    case 3:
      // Leaving goes through the sit-down request, with -1 for both table and seat.
      lobby_.RequestSitDown(roomId_, -1, -1);
      break;
    default:
      break;
  }
  return 0;
}

void GameCallback::SendReady() {
  lobby_.RequestTableOper(roomId_);
}

void GameCallback::SendGameData(int32_t length, const void* data) {
  // The message holds at most 8000 bytes; a longer move is refused whole rather than cut,
  // which would hand the game server a different move.
  if (length < 0 || length > MsgGameMsg::kMax || (length > 0 && !data))
    return;
  lobby_.RequestGameMsg(roomId_, length, data);
}

void GameCallback::PlaySoundFile(const std::string& path) {
  if (window_.IsGameWindowVisible())
    lobby_.PlaySoundFile(path);
}

void GameCallback::PlaySoundGroup(const std::list<std::string>& paths) {
  lobby_.PlaySoundGroup(roomId_, paths);
}

void GameCallback::FlashWindow() {
  window_.FlashCaption();
}

void GameCallback::ShowBtnDlg(bool show) {
  window_.ShowBtnDlg(show);
}

void GameCallback::ShowChatDlg(bool show, int32_t tab) {
  window_.ShowChatDlg(show, tab);
}

void GameCallback::AddChatText(std::string text, platform::ColorRef colour) {
  window_.AddChatText(text, colour);
}

void GameCallback::ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) {
  window_.ShowPropMenu(keyLow, keyHigh, show);
}

void GameCallback::ShowBankDlg(bool show) {
  if (IGameBankView* bank = window_.BankDlg())
    bank->Show(show);
}

void GameCallback::ShowGameDlg(bool show) {
  window_.ShowGameDlg(show);
}

bool GameCallback::IsFeeChecked() {
  return window_.IsFeeChecked();
}

void GameCallback::BuyQuickItem(int32_t amount) {
  // The amount selects an item id, not a quantity: 10 requests one of item 14. Amounts other than
  // 1, 10 and 50 are ignored.
  switch (amount) {
    case 1:
      lobby_.RequestBuyItem(13, 1);
      break;
    case 10:
      lobby_.RequestBuyItem(14, 1);
      break;
    case 50:
      lobby_.RequestBuyItem(15, 1);
      break;
    default:
      break;
  }
}

void GameCallback::NotifyLobbyRoom() {
  lobby_.NotifyLobbyRoom(roomId_);
}

}  // namespace lobby::game
