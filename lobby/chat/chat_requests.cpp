/*
 * Builds MsgChat records for outgoing chat lines and sends them, to the lobby or on the game link
 * of one room. Both requests first look for the link, then fill the record, and give up with false
 * before sending when the link is missing or a text does not fit.
 */
#include "lobby/chat/chat_requests.h"

#include "protocol/senders.h"

namespace lobby::chat {

CChatRequests::CChatRequests(CSession& session, CGameStore& store, LobbyViews& views,
                             IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

// ---- lobby link ----

bool CChatRequests::RequestLobbyChat(int32_t kind, const std::string& nickname,
                                     const std::string& text, int32_t senderArea,
                                     int32_t senderUser) {
  // Checked before the link is looked up: kind 2, for example, returns false without touching the
  // connection.
  if (kind != 1 && kind != 3)
    return false;
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgChat m;
  m.kind = kind;
  m.senderAreaId = senderArea;
  m.senderUserId = senderUser;
  // The nickname is put first; if either text is refused, the whole line is dropped, not sent in
  // part.
  if (!Put(m.senderNickname, nickname) || !Put(m.text, text))
    return Refused("CLobbyDlg::RequestLobbyChat");
  return Send(client, SendMsgChat, m);
}

// ---- a room's game link ----

bool CChatRequests::RequestChatMsg(int32_t roomId, int32_t kind, const std::string& nickname,
                                   int32_t value, const std::string& text, int32_t senderArea,
                                   int32_t senderUser, int32_t receiverArea, int32_t receiverUser) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgChat m;
  // The room id serves twice: it picks the link above and travels in the record as the target.
  m.target = roomId;
  m.kind = kind;
  m.senderAreaId = senderArea;
  m.senderUserId = senderUser;
  m.receiverAreaId = receiverArea;
  m.receiverUserId = receiverUser;
  m.value2 = value;
  if (!Put(m.senderNickname, nickname) || !Put(m.text, text))
    return Refused("CLobbyDlg::RequestChatMsg");
  return Send(client, SendMsgChat, m,
              "RequestChatMsg send MSGGSCHAT roomid = " + std::to_string(roomId));
}
}  // namespace lobby::chat
