/*
 * Builds the requests a player makes in or about a room and sends them over the lobby link or the
 * room's game link. Most follow one pattern: fill a message with the room id and the session's
 * identity, add what the store or the window knows, and hand it to Send. A true result speaks for
 * the sending only; the server's answer arrives later as a message of its own. Requests that fail
 * a check return false without sending anything.
 */
#include "lobby/room/room_requests.h"

#include <cstring>
#include <memory>

#include "base/log_thread.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/room_view.h"
#include "lobby/shop/bag_view.h"
#include "protocol/senders.h"
#include "utility/text/fields.h"

namespace lobby {

using Base::CLogThread;

namespace {

constexpr int32_t kClearScoreProp = 23;

}  // namespace

CRoomRequests::CRoomRequests(CSession& session, CGameStore& store, LobbyViews& views,
                             IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

// ---- lobby link ----

bool CRoomRequests::RequestNotifyLobbyRoom(int32_t roomId) {
  Msg125 m;
  m.roomId = roomId;
  FillSession(m, session_);
  return Send(LobbyLink(), SendMsg125, m);
}

// ---- a room's game link ----

bool CRoomRequests::RequestLoginGS(int32_t roomId) {
  // The link is looked up first, so without one no message is built and no credentials are copied.
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgGsClientEnter m;
  m.roomId = roomId;
  FillSession(m, session_);
  // If Put does not succeed the login is refused as a whole, so no message with an incomplete hash
  // goes out.
  if (!Put(m.passwordHash, session_.passwordHash))
    return Refused("CLobbyDlg::RequestLoginGS");
  // The token is copied as raw bytes, with the length of the message's field. The session's token
  // must therefore be at least that long.
  std::memcpy(m.token, session_.token, sizeof m.token);
  return Send(client, SendMsgGsClientEnter, m,
              "RequestLoginGS send MSGGSCLIENTENTER roomid = " + std::to_string(roomId));
}

bool CRoomRequests::RequestGetDate(int32_t roomId, int32_t value) {
  MsgGsGetData m;
  m.roomId = roomId;
  m.value = value;
  return Send(GameLink(roomId), SendMsgGsGetData, m,
              "RequestGetDate send MSGGSGETDATA pid = " + std::to_string(value));
}

bool CRoomRequests::RequestTableSetting(int32_t roomId, const TableRule& rule) {
  Msg13100 m;
  FillSession(m, session_);
  m.rule = rule;
  // Tested before Game or Games is used, for the single room as well as for all of them.
  if (!links_.HasRegistry())
    return false;
  // Room id 0 stands for every game link; any other id addresses that room alone.
  if (roomId != 0)
    return Send(links_.Game(roomId), SendMsg13100, m);
  // Send stands to the left of ||, so it runs for every link. With the operands swapped, the loop
  // would stop sending after the first success. Results of false, true, false give true; no links
  // at all give false.
  bool any = false;
  for (IMsgClient* client : links_.Games())
    any = Send(client, SendMsg13100, m) || any;
  return any;
}

bool CRoomRequests::RequestSitDown(int32_t roomId, const SeatRequest& seat) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  // The request carries both seats: the one he has now, from the store's record, and the wanted
  // one from the caller.
  const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
  MsgSitDown m;
  m.roomId = roomId;
  FillSession(m, session_);
  m.table = own.gameInfo.value[PlayerGameInfo::kTable];
  m.seat = own.gameInfo.value[PlayerGameInfo::kSeat];
  // This is the lock of the table he sits at now, not of the wanted one. Without a room window it
  // is sent as 0.
  m.tableLocked = (views_.room && views_.room->IsTableLocked(roomId, m.table)) ? 1 : 0;
  m.wantedTable = seat.table;
  m.wantedSeat = seat.seat;
  m.flag1 = seat.flag1;
  // As with the login, a password that Put does not take stops the request before anything is
  // sent.
  if (!Put(m.password, seat.password))
    return Refused("CLobbyDlg::RequestSitDown");
  m.flag2 = seat.flag2;
  return Send(client, SendMsgSitDown, m);
}

bool CRoomRequests::RequestPlayerAct(int32_t roomId, int32_t action, int32_t targetArea,
                                     int32_t targetUser, int32_t value) {
  MsgPlayerAct m;
  m.roomId = roomId;
  m.action = action;
  FillSession(m, session_);
  // The first two slots together name the target player, in the order area, user; the third
  // carries the action's value.
  m.value[0] = targetArea;
  m.value[1] = targetUser;
  m.value[2] = value;
  return Send(GameLink(roomId), SendMsgPlayerAct, m);
}

bool CRoomRequests::RequestAcceptInvite(int32_t roomId, int32_t table) {
  Msg13091 m;
  m.roomId = roomId;
  m.table = table;
  m.value = -1;
  FillSession(m, session_);
  return Send(GameLink(roomId), SendMsg13091, m);
}

bool CRoomRequests::RequestTableOper(int32_t roomId) {
  const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
  MsgTableOper m;
  m.roomId = roomId;
  FillSession(m, session_);
  // The state sent is the one the store holds at this moment, not one supplied by the caller.
  m.userState = own.gameInfo.value[PlayerGameInfo::kState];
  m.operation = 3;
  return Send(GameLink(roomId), SendMsgTableOper, m);
}

bool CRoomRequests::Request13092(int32_t roomId, int32_t value) {
  Msg13092 m;
  m.roomId = roomId;
  m.table = value;
  return Send(GameLink(roomId), SendMsg13092, m);
}

bool CRoomRequests::RequestLeaveRoom(int32_t roomId) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  Msg13130 m;
  m.roomId = roomId;
  // The result is kept because the wait screen's program is ended whether or not the sending
  // worked. Only a missing link, which returns earlier, leaves it running.
  const bool sent = Send(client, SendMsg13130, m);
  if (views_.main)
    views_.main->EndWaitScreenProgram();
  return sent;
}

bool CRoomRequests::RequestGameMsg(int32_t roomId, int32_t length, const void* data) {
  // Accepts lengths from 0 to kMax. A null pointer is allowed with length 0, which sends a message
  // without data. Refusing negative lengths also protects the copy below, where -1 cast to size_t
  // would become a huge count.
  if (length < 0 || length > MsgGameMsg::kMax || (length > 0 && data == nullptr)) {
    Log(CLogThread::kError, "CLobbyDlg::RequestGameMsg refused: data too long");
    return false;
  }
  // The message contains its full data buffer, so it is kept on the heap rather than the stack. It
  // is freed when the function returns.
  auto m = std::make_unique<MsgGameMsg>();
  m->roomId = roomId;
  m->length = length;
  if (length > 0)
    std::memcpy(m->data, data, static_cast<size_t>(length));
  return Send(GameLink(roomId), SendMsgGameMsg, *m);
}

// Returns true only when the use was sent to the server. Every other path shows a prompt, a notice
// or a web page and returns false.
bool CRoomRequests::RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t v1, int32_t v2,
                                       int32_t v3) {
  // The score-clearing prop is used in rooms only, where it is checked against the score.
  if (propId == 1 || IsLobbyUsableProp(propId) || propId == kClearScoreProp) {
    // A missing bag counts as holding none, so the player gets the buy prompt instead of a request
    // being sent.
    const int32_t held = views_.bag ? views_.bag->PropCount(propId) : 0;
    if (held < 1) {
      ShowBuyPrompt(roomId, propId);
      return false;
    }
    if (propId == kClearScoreProp) {
      const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
      // Only a negative score can be cleared: -5 goes on to the sending, while 0 or 20 ends with
      // the notice and the prop is not used.
      if (own.gameInfo.value[PlayerGameInfo::kScore] >= 0) {
        if (views_.main)
          views_.main->ShowNotice({3, 0, 0, kMsgBtnOk, "您的积分不为负，无需清零"});
        return false;
      }
    }
    return Send(GameLink(roomId), SendMsgPlayerItemAct, MakeItemAct(propId, {v1, v2, v3}),
                "RequestRoomUseProp send MSGPLAYERITEMACT");
  }
  // Reached only by props the first test did not take. The charge is made on a web page, and the
  // token is URL-encoded so that its characters survive in the address.
  if (IsPhoneCharge(propId)) {
    OpenWebPage(ConfigLink("phonecharges"), Utility::UrlEncode(WebToken()));
    return false;
  }
  if (views_.main)
    views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "该道具在房间不能使用，\n给您带来不便还请谅解!"});
  return false;
}
}  // namespace lobby
