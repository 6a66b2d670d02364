/*
 * Passes what the chat handlers ask for on to the lobby's session, store, wheel model and windows.
 * Window calls look up their pointer in the shared views_ at the moment of the call, so a window
 * may appear or go between two calls. While a pointer is null, actions are dropped and lookups
 * give null or an empty list. Session, store and wheel are references and are used without such a
 * check.
 */
#include "lobby/sums/core_chat_view.h"

#include <cstring>

#include "base/log_thread.h"
#include "lobby/admin/gm_console_view.h"
#include "lobby/chat/chat_windows.h"
#include "lobby/core/caches.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/session.h"
#include "lobby/matches/match_list_view.h"
#include "lobby/shop/bag_view.h"
#include "lobby/wheel/wheel_model.h"

namespace lobby::chat {

int32_t CoreChatView::OwnAreaId() const {
  return session_.areaId;
}

int32_t CoreChatView::OwnUserId() const {
  return session_.userId;
}

std::string CoreChatView::OwnNickname() const {
  return session_.Nickname();
}

void CoreChatView::ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                              const std::string& text, int32_t value, const std::string& text1,
                              const std::string& text2) {
  // The braces fill the notice by position, so their order must match the type that ShowNotice
  // takes.
  if (views_.main)
    views_.main->ShowNotice({kind, param, face, buttons, text, value, text1, text2});
}

void CoreChatView::RunSystemMessageBox(const std::string& caption, const std::string& text) {
  if (views_.chat)
    views_.chat->RunSystemMessageBox(caption, text);
}

std::string CoreChatView::FilterWords(const std::string& utf8) {
  // The store filters the string in place, so it works on a copy and the caller's text stays as it
  // was.
  std::string text = utf8;
  store_.FilterWords(text);
  return text;
}

uint32_t CoreChatView::ChatColor(int32_t kind) {
  return GetChatColor(kind);
}

void CoreChatView::AddTickerText(const std::string& text) {
  if (views_.chat)
    views_.chat->AddTickerText(text);
}

void CoreChatView::SetOnlineCount(int32_t total) {
  if (views_.chat)
    views_.chat->SetOnlineCount(total);
}

void CoreChatView::UpdateRoomOnline(int32_t roomId, int32_t count) {
  // A count for a room the store does not hold is dropped here and reaches neither the store nor
  // the room windows.
  if (!store_.HasRoomInfo(roomId))
    return;
  // The whole record is read, changed in one field and written back, which keeps its other fields.
  // The store is updated before the window is told.
  RoomInfo room = store_.GetRoomInfo(roomId);
  room.total = count;
  store_.UpdateRoomInfo(roomId, room);
  if (views_.chatRooms)
    views_.chatRooms->UpdateRoomOnline(roomId, count);
}

void CoreChatView::RebuildMatchList() {
  if (views_.matchList)
    views_.matchList->Rebuild();
}

void CoreChatView::PostQuit() {
  if (views_.chat)
    views_.chat->PostQuit();
}

void CoreChatView::Log(const std::string& text) {
  Base::CLogThread::Write(Base::CLogThread::kInfo, text.c_str());
}

std::vector<IChatGameDlg*> CoreChatView::GameDlgs() {
  return views_.chatRooms ? views_.chatRooms->GameDlgs() : std::vector<IChatGameDlg*>();
}

IChatGameDlg* CoreChatView::FindGameDlg(int32_t roomId) {
  return views_.chatRooms ? views_.chatRooms->FindGameDlg(roomId) : nullptr;
}

IRoomRightPanel* CoreChatView::RoomRight() {
  return views_.chat ? views_.chat->RoomRight() : nullptr;
}

std::string CoreChatView::RoomPlayerNickname(int32_t roomId, int32_t areaId, int32_t userId) {
  // The store's record of the player in the room; one it does not hold reads as empty.
  const UserInfo player = store_.GetRoomPlayer(roomId, CSession::MakeKey(areaId, userId));
  // strnlen stops at the array's size, so a nickname that fills the array without a terminating
  // zero is not read past its end.
  return std::string(player.nickname, strnlen(player.nickname, sizeof player.nickname));
}

// Lets a caller tell a missing bag apart, since BagAddProp and BagSubProp then drop the change
// silently.
bool CoreChatView::HasBag() {
  return views_.bag != nullptr;
}

void CoreChatView::BagAddProp(int32_t propId, int32_t count) {
  if (views_.bag)
    views_.bag->AddProp(propId, count);
}

void CoreChatView::BagSubProp(int32_t propId, int32_t count) {
  if (views_.bag)
    views_.bag->SubProp(propId, count);
}

std::string CoreChatView::PropName(int32_t propId) {
  return store_.GetPropInfo(propId).name;
}

void CoreChatView::ShowReceipt(const GiveReceipt& receipt, bool gold) {
  if (views_.receipts)
    views_.receipts->ShowReceipt(receipt, gold);
}

// Any non-zero flag counts as true. The result is true whatever the model does with the winner.
bool CoreChatView::AddWheelWinner(const RouletteText& text, int flag) {
  wheel_.AddWinner(flag != 0, text);
  return true;
}

void CoreChatView::AddBalanceRow(const std::vector<std::string>& texts) {
  if (views_.gmConsole)
    views_.gmConsole->AddRow(texts);
}

void CoreChatView::UpdateBalanceRow(int32_t userId, const std::vector<std::string>& texts) {
  if (!views_.gmConsole)
    return;
  // The user id becomes the first cell: userId 42 with texts {"a", "b"} gives {"42", "a", "b"}.
  // The caller leaves the id out here, while AddBalanceRow passes its texts on unchanged.
  std::vector<std::string> row{std::to_string(userId)};
  row.insert(row.end(), texts.begin(), texts.end());
  views_.gmConsole->UpdateRow(row);
}

}  // namespace lobby::chat
