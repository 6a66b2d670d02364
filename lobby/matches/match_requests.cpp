/*
 * Turns the lobby's match actions into records sent on the sign-up link. Each request checks its
 * input and the link, fills one record and returns what Send returns; a false before that point
 * means no record was sent.
 */
#include "lobby/matches/match_requests.h"

#include "base/log_thread.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/matches/match_list_view.h"
#include "protocol/senders.h"

namespace lobby {

using Base::CLogThread;

CMatchRequests::CMatchRequests(CSession& session, CGameStore& store, LobbyViews& views,
                               IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

bool CMatchRequests::RequestMatchList(int32_t value, const std::vector<int32_t>& ids) {
  // Bounds the copy loop below and keeps the int16_t count exact; exactly kMax ids still pass. The
  // refusal comes first, so neither the wait screen nor the list view changes.
  if (ids.size() > static_cast<size_t>(MsgSsGetMatchList::kMax)) {
    Log(CLogThread::kError, "CLobbyDlg::RequestMatchList refused: more than 80 ids");
    return false;
  }
  if (views_.main)
    views_.main->ShowWaitScreen(true, "正在获取列表，请稍候");
  if (views_.matchList)
    views_.matchList->SetIdsFetching(ids);
  IMsgClient* client = SignUpLink();
  if (!client)
    return false;
  MsgSsGetMatchList m;
  m.count = static_cast<int16_t>(ids.size());
  for (size_t i = 0; i < ids.size(); ++i)
    m.ids[i] = ids[i];
  m.value1 = value;
  return Send(client, SendMsgSsGetMatchList, m);
}

bool CMatchRequests::RequestMatchIO(int32_t roomId, int32_t value) {
  IMsgClient* client = SignUpLink();
  if (!client || !store_.HasRoomInfo(roomId))
    return false;
  const RoomInfo room = store_.GetRoomInfo(roomId);
  // Only a room whose roomtype is 0 goes on; its stored record supplies the itemid the message
  // carries.
  if (room.roomtype != 0)
    return false;
  MsgSsMatchIO m;
  m.matchItemId = room.itemid;
  m.roomId = roomId;
  m.value = value;
  return Send(client, SendMsgSsMatchIO, m);
}

}  // namespace lobby
