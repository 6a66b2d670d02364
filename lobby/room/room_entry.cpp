#include "lobby/room/room_entry.h"

#include "lobby/core/notice.h"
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
}

void CRoomEntry::OnTablesListed(int32_t roomId) {
  auto entry = entered_.find(roomId);
  if (entry == entered_.end() || entry->second != Phase::kAwaitingTables)
    return;
  entry->second = Phase::kTablesListed;
  if (games_)
    games_->Start(roomId);
}

void CRoomEntry::OnLinkLost(int32_t roomId) {
  host_.ShowNotice("与服务器失去连接");
  host_.CloseRoom(roomId);
}

void CRoomEntry::LeaveRoom(int32_t roomId) {
  // Still waiting: for the server's answer (being connected, not entered yet) or for the
  // tables. The wait screen is this entry's.
  const auto entry = entered_.find(roomId);
  const bool waiting = entry == entered_.end() ? connections_.Contains(roomId)
                                               : entry->second == Phase::kAwaitingTables;
  if (entry != entered_.end())
    entered_.erase(entry);
  connections_.Erase(roomId);
  if (waiting)
    host_.EndWaitScreen();
  if (games_)
    games_->Close(roomId);
}

}  // namespace lobby
