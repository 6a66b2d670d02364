#include "lobby/account/account_requests.h"

#include <cstring>

#include "protocol/senders.h"

namespace lobby {

// ---- lobby link ----

bool CAccountRequests::RequestBankInOut(int32_t kind, int32_t amount, const std::string& safeHash) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBankInOut m;
  FillSession(m, session_);
  if (!Put(m.password, safeHash))
    return Refused("CLobbyDlg::RequestBankInOut");
  m.kind = kind;
  m.amount = amount;
  return Send(client, SendMsgBankInOut, m, "RequestBankInOut send MSGBANKINOUT");
}

bool CAccountRequests::RequestBankTransfer(int32_t value0, int32_t value4, int32_t value5,
                                           const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBankTransfer m;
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
  std::memcpy(m.password, digest.data(), digest.size());
  return Send(client, SendMsgBankTransfer, m, "RequestBankTransfer send MSGBANKTRANSFER");
}

bool CAccountRequests::RequestCDKey(const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsCdKey m;
  FillSession(m, session_);
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestCDKey");
  return Send(client, SendMsgLsCdKey, m, "RequestCDKey send MSGLSCDKEY");
}

// ---- a room's game link ----

bool CAccountRequests::RequestBankOut(int32_t roomId, int32_t amount, const std::string& safeHash) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgBankInOut m;
  FillSession(m, session_);
  if (!Put(m.password, safeHash))
    return Refused("CLobbyDlg::RequestBankOut");
  m.kind = 1;
  m.amount = amount;
  return Send(client, SendMsgBankInOut, m, "RequestBankOut send MSGBANKINOUT");
}
}  // namespace lobby
