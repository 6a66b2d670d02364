/*
 * Holds what the feature requests build on: server links that come back null, zero or empty
 * without a client registry, the web token, item records, prompts and the server clock offset.
 * Values set through the setters win over the defaults that MachineCode and ConfigLink fall back
 * to. Calls to the main window are skipped while its port is null.
 */
#include "lobby/core/request_base.h"

#include <cstdio>
#include <cstring>

#include "base/log_thread.h"
#include "lobby/core/game_store.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/open_link.h"
#include "net/client_pool.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/xor_scrambler.h"
#include "utility/files/ini_profile.h"
#include "utility/machine_id.h"
#include "utility/text/fields.h"
#include "utility/text/time_format.h"

namespace lobby {

using Base::CLogThread;

// ---- links over the registry ----

int32_t CPoolLinks::RegistryAreaId() const {
  return pool_ ? pool_->AreaId() : 0;
}
IAuthMsgClient* CPoolLinks::Auth() {
  return pool_ ? pool_->GetAuthClient() : nullptr;
}
IMsgClient* CPoolLinks::Lobby() {
  return pool_ ? pool_->GetLobbyClient() : nullptr;
}
IMsgClient* CPoolLinks::SignUp() {
  return pool_ ? pool_->GetSignUpClient() : nullptr;
}
IMsgClient* CPoolLinks::Game(int32_t roomId) {
  return pool_ ? pool_->GetGameClient(roomId) : nullptr;
}
std::vector<IMsgClient*> CPoolLinks::Games() {
  std::vector<IMsgClient*> out;
  if (pool_) {
    // Copied one by one because a vector of CGameClient pointers does not convert to one of
    // IMsgClient pointers.
    for (CGameClient* client : pool_->GetGameClients())
      out.push_back(client);
  }
  return out;
}

bool IsLobbyUsableProp(int32_t id) {
  return (id >= 2 && id <= 7) || id == 21 || id == 22 || id == 51 || id == 52 ||
         (id >= 1200 && id <= 1206) || (id >= 1250 && id <= 1254);
}

CRequestBase::CRequestBase(CSession& session, CGameStore& store, LobbyViews& views,
                           IRequestLinks& links)
    : session_(session), store_(store), views_(views), links_(links), scrambleKey_(SCRAMBLE_KEY) {}

void CRequestBase::Log(int level, const std::string& line) {
  WriteLog(log_, level, line);
}

void CRequestBase::Trace(const std::string& trace) {
  Log(CLogThread::kDebug, "CLobbyDlg::" + trace);
}

bool CRequestBase::Refused(const char* request) {
  Log(CLogThread::kError, std::string(request) + " refused: text too long");
  return false;
}

std::string CRequestBase::MachineCode() const {
  return machineCode_ ? machineCode_() : Utility::GetMacAddressString();
}

std::string CRequestBase::ConfigLink(const char* key) const {
  const std::string folder = programFolder_.empty() ? Utility::GetExeDir() : programFolder_;
  return IniGetString("main", key, folder + "config.ini");
}

std::string CRequestBase::WebToken() const {
  char text[128];
  std::snprintf(text, sizeof text, "%d|%s", session_.userId, session_.passwordHash.c_str());
  // Measured before scrambling: the scrambled bytes may contain zeros, so their length has to be
  // carried along. User 7 with hash "ab" gives "7|ab", so n is 4.
  const size_t n = std::strlen(text);
  char scrambled[1024] = {};
  XorBuffer(n, scrambled, text, scrambleKey_);
  return Base64Encode(scrambled, n);
}

void CRequestBase::OpenWebPage(const std::string& link, const std::string& token) {
  // Link and token are checked joined, as a blank or control character in the token also makes the
  // address unopenable.
  if (views_.main && IsOpenableLink(link + token))
    views_.main->OpenLinkWithToken(link, token);
}

void CRequestBase::ShowBuyPrompt(int32_t param, int32_t propId) {
  if (!views_.main)
    return;
  char text[256];
  std::snprintf(text, sizeof text, "您的%s不足，快去购买吧",
                store_.GetPropInfo(propId).name.c_str());
  views_.main->ShowNotice({17, param, 1, kMsgBtnBuy | kMsgBtnCancel, text});
}

MsgPlayerItemAct CRequestBase::MakeItemAct(int32_t propId,
                                           std::initializer_list<int32_t> values) const {
  MsgPlayerItemAct m;
  FillSession(m, session_);
  m.propId = propId;
  size_t i = 0;
  // Values beyond the record's array are dropped; with fewer, the remaining elements stay as the
  // record was constructed.
  for (int32_t v : values)
    if (i < std::size(m.value))
      m.value[i++] = v;
  return m;
}

void CRequestBase::OnMSGSYSSYNC(int32_t serverSeconds) {
  // Unsigned arithmetic wraps by definition where signed would overflow. 5,000,000 seconds become
  // 705,032,704 after wrapping; with a local clock of 705,031,704 the offset is 1000. A local
  // clock that is ahead gives a negative offset.
  const uint32_t server = static_cast<uint32_t>(serverSeconds) * 1000u;
  const uint32_t local = static_cast<uint32_t>(GetLocalTimeMs());
  clockOffset_ = static_cast<int32_t>(server - local);
}

}  // namespace lobby
