/*
 * Turns each bank action into one protocol message: a method takes a link, fills the message from
 * the session and its arguments, and hands it to Send together with the matching sender function.
 * RequestBankOut alone uses a room's game link; the others use the lobby link. Methods that carry
 * the caller's texts stop early when there is no link or a text does not fit, so a partly filled
 * message is not sent. The return value concerns the sending; the server's verdict is handled in
 * CBankResults.
 */
#include "lobby/bank/bank_requests.h"

#include <cstring>

#include "protocol/senders.h"

namespace lobby {

CBankRequests::CBankRequests(CSession& session, CGameStore& store, LobbyViews& views,
                             IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

// ---- lobby link ----

bool CBankRequests::RequestBankInOut(int32_t kind, int32_t amount, const std::string& safeHash) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBankInOut m;
  FillSession(m, session_);
  if (!Put(m.password, safeHash))
    return Refused("CLobbyDlg::RequestBankInOut");
  // The kind passes through unchecked; OnBank words an answer of 0 as 存入 and of 1 as 取出.
  m.kind = kind;
  m.amount = amount;
  return Send(client, SendMsgBankInOut, m, "RequestBankInOut send MSGBANKINOUT");
}

bool CBankRequests::RequestBankTransfer(int32_t value0, int32_t value4, int32_t value5,
                                        const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBankTransfer m;
  // The session supplies slots 1 to 3, the area id standing on both sides of the user id; the
  // caller decides only slots 0, 4 and 5.
  m.value[0] = value0;
  m.value[1] = session_.areaId;
  m.value[2] = session_.userId;
  m.value[3] = session_.areaId;
  m.value[4] = value4;
  m.value[5] = value5;
  // The first text is the safe-password digest: 33 single bytes with room for the zero. The
  // confirmation hands back the field as the server sent it, zero and all: the digest ends
  // at its first zero.
  const std::string digest(text1.c_str());
  if (digest.size() > sizeof m.password - 1 || !Put(m.nickname, text2))
    return Refused("CLobbyDlg::RequestBankTransfer");
  // The copy leaves out the ending zero, so it relies on the password field starting zeroed.
  std::memcpy(m.password, digest.data(), digest.size());
  return Send(client, SendMsgBankTransfer, m, "RequestBankTransfer send MSGBANKTRANSFER");
}

bool CBankRequests::RequestCDKey(const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsCdKey m;
  FillSession(m, session_);
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestCDKey");
  return Send(client, SendMsgLsCdKey, m, "RequestCDKey send MSGLSCDKEY");
}

bool CBankRequests::RequestGetVerifyCode(int32_t channel) {
  MsgLsGetVerifyCode m;
  m.value = 1;
  m.channel = channel;
  return Send(LobbyLink(), SendMsgLsGetVerifyCode, m);
}

bool CBankRequests::RequestVerifyCode(const std::string& code) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgVerifyCode m;
  if (!Put(m.code, code))
    return Refused("CLobbyDlg::RequestVerifyCode");
  return Send(client, SendMsgVerifyCode, m);
}

bool CBankRequests::RequestResetSafePassword(const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  // Unlike the money requests, this message carries no session fields, only the two texts and a
  // fixed 1 in slot 2.
  MsgResetSafePsd m;
  m.value[2] = 1;
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestResetSafePassword");
  return Send(client, SendMsgResetSafePassword, m);
}

bool CBankRequests::RequestGetLow() {
  MsgLsSingUp m;
  FillSession(m, session_);
  return Send(LobbyLink(), SendMsgLsSingUp, m, "RequestGetLow send MSGLSSINGUP");
}

bool CBankRequests::RequestOpenGiftBag() {
  MsgLsOpenGiftBag m;
  FillSession(m, session_);
  return Send(LobbyLink(), SendMsgLsOpenGiftBag, m);
}

// ---- a room's game link ----

bool CBankRequests::RequestBankOut(int32_t roomId, int32_t amount, const std::string& safeHash) {
  // The link belongs to the given room, so without one for that room the request ends here and
  // does not fall back to the lobby link.
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgBankInOut m;
  FillSession(m, session_);
  if (!Put(m.password, safeHash))
    return Refused("CLobbyDlg::RequestBankOut");
  // The kind is fixed, so this path can only take gold out; paying in goes through
  // RequestBankInOut.
  m.kind = 1;
  m.amount = amount;
  return Send(client, SendMsgBankInOut, m, "RequestBankOut send MSGBANKINOUT");
}

}  // namespace lobby
