// The requests of rooms, tables, seats and the games played in them: the room entered (to
// the lobby server) and everything on a room's game link.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/request_base.h"

namespace lobby {

// The seat the player asks for (MSGSITDOWN).
struct SeatRequest {
  int32_t table = 0;
  int32_t seat = 0;
  uint8_t flag1 = 0;
  std::string password;
  uint8_t flag2 = 0;
};

class CRoomRequests : public virtual CRequestBase {
 public:
  CRoomRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  // ---- lobby link ----
  bool RequestNotifyLobbyRoom(int32_t roomId);

  // ---- a room's game link ----
  bool RequestLoginGS(int32_t roomId);
  bool RequestGetDate(int32_t roomId, int32_t value);
  // Room 0: every game client gets the same record.
  bool RequestTableSetting(int32_t roomId, const TableRule& rule);
  bool RequestSitDown(int32_t roomId, const SeatRequest& seat);
  bool RequestPlayerAct(int32_t roomId, int32_t action, int32_t targetArea, int32_t targetUser,
                        int32_t value);
  bool RequestAcceptInvite(int32_t roomId, int32_t table);
  bool RequestTableOper(int32_t roomId);
  bool Request13092(int32_t roomId, int32_t value);
  bool RequestLeaveRoom(int32_t roomId);
  // More than 8000 bytes (or a negative length) are refused.
  bool RequestGameMsg(int32_t roomId, int32_t length, const void* data);
  // The same from one record {room id, length, data}, passed on unchanged.
  bool RequestGameMsg(const MsgGameMsg& msg) {
    return RequestGameMsg(msg.roomId, msg.length, msg.data);
  }
  bool RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t v1, int32_t v2, int32_t v3);
};

}  // namespace lobby
