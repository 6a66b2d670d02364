/*
 * Turns the account's actions into protocol records and sends them. A request fetches its link,
 * fills a local record from the session and its arguments, and passes it to Send with the matching
 * sender. No link means false; a text that Put does not take ends in Refused, and the half-filled
 * record is dropped unsent. The servers' verdicts come later, as results handled by
 * CAccountResults, so the session is not changed here.
 */
#include "lobby/account/account_requests.h"

#include <cstring>

#include "base/log_thread.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "protocol/senders.h"

namespace lobby {

using Base::CLogThread;

CAccountRequests::CAccountRequests(CSession& session, CGameStore& store, LobbyViews& views,
                                   IRequestLinks& links)
    : CRequestBase(session, store, views, links) {}

// ---- authentication link ----

// A login whose link is gone: the player starts again from the login panel.
bool CAccountRequests::BackToLoginPanel() {
  // Without a main window nothing is shown, but the answer is still false. The button and the
  // panel are restored before the notice comes up.
  if (views_.main) {
    views_.main->ResetLoginButton();
    views_.main->ShowLoginPanel();
    views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "网络异常，请尝试重新登录"});
  }
  return false;
}

// The two missing links are told apart: without a registry the request fails silently, while a
// registry without an authentication link sends the player back to the login panel. The account
// and hash come from the caller and not from the session.
bool CAccountRequests::RequestAuthLogin(const std::string& account, const std::string& hash) {
  if (!links_.HasRegistry())
    return false;
  IAuthMsgClient* client = links_.Auth();
  if (!client)
    return BackToLoginPanel();
  MsgAuthLogin m;
  m.login.areaId = links_.RegistryAreaId();
  if (!Put(m.login.account, account) || !Put(m.login.passwordHash, hash) ||
      !Put(m.login.machineCode, MachineCode()))
    return Refused("CLobbyDlg::RequestAuthLogin");
  // The token is copied as raw bytes, not as text, so zero bytes inside it survive. The length is
  // that of the record's field; the session's token must be at least as long.
  std::memcpy(m.login.token, session_.token, sizeof m.login.token);
  return Send(client, SendMsgAuthLogin, m);
}

// Each numbered text goes into the field of the same number, whatever the order of the Put calls.
// The chain stops at the first text that is not taken, and then nothing is sent.
bool CAccountRequests::RequestAuth10020(int32_t value, const std::string& text1,
                                        const std::string& text2, const std::string& text3,
                                        const std::string& text4, const std::string& text5,
                                        const std::string& text6) {
  IAuthMsgClient* client = AuthLink();
  if (!client)
    return false;
  MsgAuth10020 m;
  m.value = value;
  m.areaId = links_.RegistryAreaId();
  // The flag is the character '0', byte value 48, and not the number zero.
  m.flag = '0';
  if (!Put(m.text1, text1) || !Put(m.text2, text2) || !Put(m.text3, text3) ||
      !Put(m.machineCode, MachineCode()) || !Put(m.text6, text6) || !Put(m.text4, text4) ||
      !Put(m.text5, text5))
    return Refused("CLobbyDlg::RequestAuth10020");
  return Send(client, SendMsgAuth10020, m);
}

bool CAccountRequests::RequestAuth10030(int32_t value, const std::string& text) {
  IAuthMsgClient* client = AuthLink();
  if (!client)
    return false;
  MsgAuth10030 m;
  m.value = value;
  m.areaId = links_.RegistryAreaId();
  if (!Put(m.text, text))
    return Refused("CLobbyDlg::RequestAuth10030");
  return Send(client, SendMsgAuth10030, m);
}

// Unlike RequestAuth10020 and RequestAuth10030, this record is sent without the registry's area
// id.
bool CAccountRequests::RequestAuth10040(int32_t value, const std::string& text) {
  IAuthMsgClient* client = AuthLink();
  if (!client)
    return false;
  MsgAuth10040 m;
  m.value = value;
  if (!Put(m.text, text))
    return Refused("CLobbyDlg::RequestAuth10040");
  return Send(client, SendMsgAuth10040, m);
}

// ---- lobby link: login, profile, passwords ----

bool CAccountRequests::RequestLobbyLogin() {
  // As in RequestAuthLogin, only a missing link behind an existing registry brings the login panel
  // back. Here the account, hash and token are all the session's, so they must be stored there
  // before this call.
  if (!links_.HasRegistry())
    return false;
  IMsgClient* client = links_.Lobby();
  if (!client)
    return BackToLoginPanel();
  LoginData m;
  FillSession(m, session_);
  if (!Put(m.account, session_.account) || !Put(m.passwordHash, session_.passwordHash) ||
      !Put(m.machineCode, MachineCode()))
    return Refused("CLobbyDlg::RequestLobbyLogin");
  std::memcpy(m.token, session_.token, sizeof m.token);
  return Send(client, SendMsgLsLogin, m);
}

bool CAccountRequests::RequestRefreshInfo(int32_t mask, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgRefreshInfo m;
  FillSession(m, session_);
  if (!Put(m.account, session_.account) || !Put(m.passwordHash, session_.passwordHash))
    return Refused("CLobbyDlg::RequestRefreshInfo");
  // Mask and value go out exactly as the caller gave them; no range is checked here.
  m.mask = mask;
  m.value = value;
  return Send(client, SendMsgRefreshInfo, m);
}

bool CAccountRequests::RequestBindMachine(bool bind) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsBindMachine m;
  FillSession(m, session_);
  m.flag = bind ? 1 : 0;
  // The machine code is read and sent only for a lock. For an unlock the `bind &&` skips it, so a
  // code that does not fit cannot refuse the unlock.
  if (!Put(m.passwordHash, session_.passwordHash) || (bind && !Put(m.machineCode, MachineCode())))
    return Refused("CLobbyDlg::RequestBindMachine");
  std::memcpy(m.token, session_.token, sizeof m.token);
  return Send(client, SendMsgLsBindMachine, m);
}

// Both passwords arrive as digests already; CChgPsdWnd passes kind 0 with two results of
// PasswordDigest. The session keeps the old hash until OnPassword sees the server accept the
// change, since a refused change must leave the old one in use.
bool CAccountRequests::RequestModifyPassword(int32_t kind, const std::string& oldHash,
                                             const std::string& newHash) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgModifyPassword m;
  FillSession(m, session_);
  m.kind = kind;
  if (!Put(m.oldPassword, oldHash) || !Put(m.newPassword, newHash))
    return Refused("CLobbyDlg::RequestModifyPassword");
  return Send(client, SendMsgModifyPassword, m, "RequestModifyPassword send MSGMODIFYPASSWORD");
}

bool CAccountRequests::RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsModifyInfo m;
  FillSession(m, session_);
  if (!Put(m.passwordHash, session_.passwordHash) || !Put(m.nickname, nickname))
    return Refused("CLobbyDlg::RequestModifyInfo");
  m.flag = flag;
  // One argument fills both fields: a value of 7 goes out as value1 = 7 and value2 = 7.
  m.value1 = value;
  m.value2 = value;
  return Send(client, SendMsgLsModifyInfo, m);
}

// ---- sign-up link ----

bool CAccountRequests::RequestSignUpLogin() {
  IMsgClient* client = SignUpLink();
  if (!client)
    return false;
  MsgSsLogin m;
  FillSession(m, session_);
  // No account name is put in here, unlike the lobby login: the hash, the token and what
  // FillSession writes identify the player.
  if (!Put(m.passwordHash, session_.passwordHash))
    return Refused("CLobbyDlg::RequestSignUpLogin");
  std::memcpy(m.token, session_.token, sizeof m.token);
  return Send(client, SendMsgSsLogin, m);
}

// Neither result is looked at, so the login is tried even when the net type could not be sent.
void CAccountRequests::OnMSGREQNETTYPE() {
  Send(SignUpLink(), SendMsgNetType, MsgNetType{});
  RequestSignUpLogin();
}
}  // namespace lobby
