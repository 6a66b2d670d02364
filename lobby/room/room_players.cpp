/*
 * Carries out the room handlers' requests by passing them to the store, the session or one of the
 * lobby's windows. Window pointers are looked up and tested on each call, so windows may come and
 * go between messages. When the needed window is missing, a command does nothing and a question
 * gets a neutral answer: false, null, nullopt or -1. Player records are addressed in the store by
 * the key that CSession::MakeKey builds from area and user id.
 */
#include "lobby/room/room_players.h"

#include "base/log_thread.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/room_view.h"
#include "lobby/core/session.h"
#include "lobby/shop/bag_view.h"

namespace lobby {

RoomInfo CRoomPlayers::GetRoomInfo(int32_t roomId) {
  return store_.GetRoomInfo(roomId);
}

// The key is made from the record itself, so a record cannot be stored under another player's key.
void CRoomPlayers::SetRoomPlayer(int32_t roomId, const UserInfo& player) {
  store_.SetRoomPlayer(roomId, CSession::MakeKey(player.areaId, player.userId), player);
}

// Returns a copy. A caller that changes it must hand it back through one of the setters.
UserInfo CRoomPlayers::GetRoomPlayer(int32_t roomId, int32_t areaId, int32_t userId) {
  return store_.GetRoomPlayer(roomId, CSession::MakeKey(areaId, userId));
}

// Only the gameInfo part is passed on; other fields changed in the record are not saved by this
// call. No room id is given, so the key alone has to find the player.
void CRoomPlayers::SetPlayerGameInfo(const UserInfo& player) {
  store_.SetPlayerGameInfo(CSession::MakeKey(player.areaId, player.userId), player.gameInfo);
}

// The counterpart for the seat part: nothing but player.seat and the key goes to the store.
void CRoomPlayers::SetPlayerSeatBlock(const UserInfo& player) {
  store_.SetPlayerSeatBlock(CSession::MakeKey(player.areaId, player.userId), player.seat);
}

std::vector<UserInfo> CRoomPlayers::GetTablePlayers(int32_t roomId, int32_t table) {
  return store_.GetTablePlayers(roomId, table);
}

void CRoomPlayers::ResetRoomSeats(int32_t roomId) {
  store_.ResetRoomSeats(roomId);
}

int32_t CRoomPlayers::OwnAreaId() {
  return session_.areaId;
}

int32_t CRoomPlayers::OwnUserId() {
  return session_.userId;
}

int32_t CRoomPlayers::BankGold() {
  return session_.values.value[PlayerValue::kBankGold];
}

// Updates the window only. The store must already have been given the record by SetRoomPlayer or a
// setter.
void CRoomPlayers::RefreshPlayerRow(int32_t roomId, const UserInfo& player) {
  if (views_.room)
    views_.room->UpdatePlayerRow(roomId, player);
}

// Goes through the store and not the room window, so no window test is needed here.
void CRoomPlayers::ShowListedPlayers(int32_t roomId) {
  store_.ShowListedPlayers(roomId);
}

void CRoomPlayers::RemovePlayerRow(int32_t roomId, const UserInfo& player) {
  if (views_.room)
    views_.room->RemovePlayerRow(roomId, player);
}

void CRoomPlayers::EndWaitScreen() {
  if (views_.main)
    views_.main->ShowWaitScreen(false, "");
}

// May be null, so callers test the result for each message instead of keeping it.
ITablesView* CRoomPlayers::Tables() {
  return views_.tables;
}

IGameDlg* CRoomPlayers::FindGameDlg(int32_t roomId) {
  return store_.FindGameDlg(roomId);
}

// The order matters: the store is asked after the build, so a window built just now is found.
// Without the room window nothing can be built, and only a game window the store already has is
// returned, or null.
IGameDlg* CRoomPlayers::NeedGameDlg(int32_t roomId) {
  if (views_.room)
    views_.room->BuildOwedGameDlg(roomId);
  return store_.FindGameDlg(roomId);
}

bool CRoomPlayers::OwesGameDlg(int32_t roomId) {
  return views_.room && views_.room->OwesGameDlg(roomId);
}

void CRoomPlayers::OnTablesListed(int32_t roomId) {
  if (views_.room)
    views_.room->OnTablesListed(roomId);
}

// nullopt keeps "there is no bag to ask" apart from a real count of 0.
std::optional<int32_t> CRoomPlayers::BagPropCount(int32_t propId) {
  if (!views_.bag)
    return std::nullopt;
  return views_.bag->PropCount(propId);
}

void CRoomPlayers::ShowNotice(const Notice& notice) {
  if (views_.main)
    views_.main->ShowNotice(notice);
}

// -1 means that no box was shown because the room window is missing, so a caller must not take it
// for a clicked button.
int CRoomPlayers::RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) {
  return views_.room ? views_.room->RunGameMsgBox(roomId, buttons, text) : -1;
}

void CRoomPlayers::PressLobbyButton(int id) {
  if (views_.main)
    views_.main->PressLobbyButton(id);
}

void CRoomPlayers::PressBankTab(int id) {
  if (views_.main)
    views_.main->PressBankTab(id);
}

void CRoomPlayers::LeaveRoom(int32_t roomId) {
  if (views_.room)
    views_.room->LeaveRoomCleanup(roomId);
}

bool CRoomPlayers::IsRoomEntered(int32_t roomId) {
  return views_.room && views_.room->IsRoomEntered(roomId);
}

void CRoomPlayers::LeaveMatchRoom(int32_t roomId) {
  if (views_.room)
    views_.room->LeaveMatchRoom(roomId);
}

// The sound player is asked first, so a group is released only while it runs.
void CRoomPlayers::FreeSoundGroup(int32_t roomId) {
  if (views_.room && views_.room->IsSoundRunning())
    views_.room->FreeSoundGroup(roomId);
}

// False covers both a missing room window and a relay that did not take place; the caller cannot
// tell them apart.
bool CRoomPlayers::RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) {
  return views_.room && views_.room->RelayToGameProgram(roomId, msg);
}

bool CRoomPlayers::AutosaveChecked() {
  return views_.room && views_.room->AutosaveChecked();
}

// The span does not own its bytes, so the caller's buffer has to stay valid until this call
// returns.
void CRoomPlayers::SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                                 const std::vector<SaveGamePlayer>& players) {
  if (views_.room)
    views_.room->SaveRecording(info, data, players);
}

void CRoomPlayers::Log(const std::string& line) {
  Base::CLogThread::Write(Base::CLogThread::kInfo, line.c_str());
}

}  // namespace lobby
