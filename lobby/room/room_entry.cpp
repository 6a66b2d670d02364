/*
 * Carries a room from the connect request through entry to the start of its game, and back out on
 * leaving. Three records track this: the shared set of claimed ids, the phase of each entered
 * room, and the deadlines of those still awaiting tables. The first table list or the expired
 * deadline starts the game, whichever comes first. One host timer serves all deadlines, so it is
 * armed again whenever they change.
 */
#include "lobby/room/room_entry.h"

#include <algorithm>
#include <vector>

#include "lobby/core/notice.h"
#include "platform/clock.h"
#include "protocol/msg_ids.h"
#include "update/novate_proxy.h"
#include "utility/text/text_format.h"

namespace lobby {

ModuleCheck CheckGameModule(Novate::INovateProxy* proxy, const std::string& name,
                            const std::string& key) {
  if (!proxy)
    return {true, {}};
  switch (proxy->CheckModule(name, key, 0)) {
    case Novate::kCheckCurrent:
      return {true, {}};
    case Novate::kCheckUnknownKey:
      return {false, "无法连接更新服务器"};
    case Novate::kCheckTooMany:
      return {false, "同时更新任务数满"};
    case Novate::kCheckNoUpdater:
      return {false, kUpdaterNotStartedText};
    default:  // started or queued: the updater's own message follows when it is done
      return {false, {}};
  }
}

bool CRoomConnections::Begin(int32_t roomId) {
  std::lock_guard<std::mutex> hold(lock_);
  // Testing and claiming happen in one insert under the lock, so two callers cannot both claim the
  // same room.
  return rooms_.insert(roomId).second;
}

void CRoomConnections::Erase(int32_t roomId) {
  std::lock_guard<std::mutex> hold(lock_);
  rooms_.erase(roomId);
}

bool CRoomConnections::Contains(int32_t roomId) const {
  std::lock_guard<std::mutex> hold(lock_);
  return rooms_.count(roomId) != 0;
}

bool CRoomEntry::ConnectGameSvr(const RoomAddress& room) {
  host_.Log(FormatString("CLobbyDlg::ConnectGameSvr roomid = %d, ip = %s, port = %d", room.roomId,
                         room.host.c_str(), room.port));
  // Without the worker nothing would answer: no wait screen, and the room stays free.
  if (!host_.HasConnectWorker() || !connections_.Begin(room.roomId))
    return false;
  // The id is claimed from here on: another call for this room returns false until the id is
  // erased.
  host_.ShowWaitScreen("正在加载数据，请稍候");
  host_.QueueGameConnect(room.host, room.port, room.roomId);
  return true;
}

void CRoomEntry::EnterRoom(int32_t roomId) {
  entered_[roomId] = Phase::kAwaitingTables;
  host_.ShowTables(roomId);
  host_.SendTableRule(roomId, host_.KeptTableRule());
  host_.RequestGetData(roomId, MSGPLAYERLIST);
  host_.RequestGetData(roomId, MSGTABLELIST);
  if (games_)
    games_->Open(roomId);
  // An entry made at tick 10000 is due at 12000.
  tablesDue_[roomId] = platform::GetClock().TickMs() + kTablesWaitMs;
  ArmTablesWait();
}

void CRoomEntry::OnTablesListed(int32_t roomId) {
  auto entry = entered_.find(roomId);
  // The phase makes later lists harmless: once the game has started, they return here.
  if (entry == entered_.end() || entry->second != Phase::kAwaitingTables)
    return;
  StartGame(roomId, entry->second);
  ArmTablesWait();
}

void CRoomEntry::OnTablesWaitOver() {
  const uint64_t now = platform::GetClock().TickMs();
  // Late rooms are collected first because StartGame erases from tablesDue_, which would
  // invalidate the iterator of a loop over it.
  std::vector<int32_t> late;
  for (const auto& [roomId, due] : tablesDue_)
    if (due <= now)
      late.push_back(roomId);
  // Every room still waiting for its list is entered and awaits its tables.
  for (int32_t roomId : late) {
    host_.Log(FormatString("no table list of room %d within %u ms: its game starts without it",
                           roomId, kTablesWaitMs));
    // The list's handler would have ended the entry's wait screen; the game's start shows
    // its own.
    host_.EndWaitScreen();
    StartGame(roomId, entered_[roomId]);
  }
  ArmTablesWait();
}

void CRoomEntry::StartGame(int32_t roomId, Phase& phase) {
  // `phase` refers into entered_, so this updates the stored entry; dropping the deadline keeps
  // the timer from starting the game again.
  phase = Phase::kGameStarted;
  tablesDue_.erase(roomId);
  if (games_)
    games_->Start(roomId);
}

void CRoomEntry::ArmTablesWait() {
  if (tablesDue_.empty()) {
    host_.StopTablesWait();
    return;
  }
  // The earliest deadline wins: with 12000 and 12500 due at tick 11400, the timer gets 600 ms. A
  // deadline already past gives 0, as the unsigned subtraction would wrap around.
  const uint64_t next =
      std::min_element(tablesDue_.begin(), tablesDue_.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->second;
  const uint64_t now = platform::GetClock().TickMs();
  host_.WaitForTables(static_cast<uint32_t>(next > now ? next - now : 0));
}

void CRoomEntry::OnLinkLost(int32_t roomId) {
  // Just the deadline goes. The phase stays kAwaitingTables, so a following LeaveRoom still knows
  // to end the wait screen.
  if (tablesDue_.erase(roomId) != 0)
    ArmTablesWait();
  host_.ShowNotice("与服务器失去连接");
  host_.CloseRoom(roomId);
}

void CRoomEntry::LeaveRoom(int32_t roomId) {
  // Still waiting: for the server's answer (being connected, not entered yet) or for the
  // tables. The wait screen is this entry's.
  const auto entry = entered_.find(roomId);
  // Worked out before the erasures below, which remove the very records it reads. A room claimed
  // but not entered counts as waiting for the server.
  const bool waiting = entry == entered_.end() ? connections_.Contains(roomId)
                                               : entry->second == Phase::kAwaitingTables;
  if (entry != entered_.end())
    entered_.erase(entry);
  if (tablesDue_.erase(roomId) != 0)
    ArmTablesWait();
  connections_.Erase(roomId);
  if (waiting)
    host_.EndWaitScreen();
  if (games_)
    games_->Close(roomId);
}

}  // namespace lobby
