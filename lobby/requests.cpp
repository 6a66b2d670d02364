/*
 * Turns calls into network records and sends them over one of four kinds of link: authentication,
 * lobby, sign-up or a room's game link. A request usually fetches its link, gives up with false
 * when there is none, fills a record from the session and its arguments, refuses texts that do not
 * fit, and returns what the sender reports. Some first consult the bag or the stored room data and
 * show a notice or open a web page instead. The views are optional and tested before use. Two
 * incoming messages are handled too: the clock sync and the net-type request, which starts the
 * sign-up login.
 */
#include "lobby/requests.h"

#include <cstdio>
#include <cstring>

#include "base/log_thread.h"
#include "lobby/game_store.h"
#include "lobby/main_window_port.h"
#include "lobby/notice.h"
#include "lobby/panels/bag_view.h"
#include "lobby/panels/match_list_view.h"
#include "lobby/panels/tip_card_link.h"
#include "lobby/room/room_view.h"
#include "lobby/session.h"
#include "net/client_pool.h"
#include "net/message_router.h"
#include "platform/clock.h"
#include "protocol/msg_ids.h"
#include "protocol/senders.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/xor_scrambler.h"
#include "utility/files/ini_profile.h"
#include "utility/machine_id.h"
#include "utility/text/fields.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

// The session's area id and user id, first in most records.
template <typename R>
void FillSession(R& record, const CSession& session) {
  record.areaId = session.areaId;
  record.userId = session.userId;
}

}  // namespace

namespace {

using Base::CLogThread;

// Copies a text into a fixed field with room for its terminating zero; false when it does
// not fit (or holds a zero byte, which would end it early).
template <size_t N>
bool Put(char (&field)[N], const std::string& text) {
  // The limit leaves one byte for the zero, so a 33-byte field takes at most 32 bytes of text. The
  // check comes before the copy, so a refused text leaves the field as it was. An empty text
  // passes and gives an empty string.
  if (text.size() > N - 1 || text.find('\0') != std::string::npos)
    return false;
  std::memcpy(field, text.data(), text.size());
  field[text.size()] = 0;
  return true;
}

// The clock in whole seconds, with the fraction dropped: 1999 ms gives 1. It is narrowed to 32
// bits because the time fields filled from it are that wide.
int32_t NowSeconds() {
  return static_cast<int32_t>(GetLocalTimeMs() / 1000);
}

constexpr char kWheelTicketsShort[] = "很抱歉，您的幸运券不足\n现在是否去道具商城购买？";
constexpr int32_t kLuckyTicket = 200;
constexpr int32_t kClearScoreProp = 23;

// These ids are not sent as a message: in the lobby and in a room alike they open the
// "phonecharges" page with a web token.
bool IsPhoneCharge(int32_t id) {
  return id >= 1300 && id <= 1304;
}
// Only the lobby method tests for these and opens the "createprop" page; in a room the same ids
// end in the notice that the prop cannot be used there.
bool IsCreateProp(int32_t id) {
  return id == 1401 || id == 1402 || id == 1403 || id == 105 || id == 106 || id == 107;
}

// A game-master operation of kind 2 on one player; the user operation and the added right
// differ only in `subOperation`.
bool SendGmPlayerOperation(IMsgClient& client, int32_t areaId, int32_t subOperation,
                           int32_t targetId, int32_t value) {
  // The reason text and the end time are not set here and keep the record's defaults;
  // RequestGmOperate is the method that fills them.
  MsgGmOperate m;
  m.kind = 2;
  m.subOperation = subOperation;
  m.areaId = areaId;
  m.targetId = targetId;
  m.value = value;
  return SendMsgGmOperate(client, m);
}

}  // namespace

// ---- links over the registry ----

int32_t CPoolLinks::RegistryAreaId() const {
  // Without a pool the area id is 0 and the link getters below give null, so a caller needs one
  // null test for both a missing pool and a missing client.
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
  // Copies the pool's game clients into a list of the base interface. The entries are plain
  // pointers and keep no client alive, so the list is for immediate use and should not be stored.
  // Without a pool it is empty.
  std::vector<IMsgClient*> out;
  if (pool_) {
    for (CGameClient* client : pool_->GetGameClients())
      out.push_back(client);
  }
  return out;
}

// Says which props can be used up from the lobby. Prop 1 is not in the set, which is why both use
// methods test for it separately. Prop 23 is left out too, so using it in the lobby leads to the
// "cannot be used" notice while the room method accepts it by its own test.
bool IsLobbyUsableProp(int32_t id) {
  return (id >= 2 && id <= 7) || id == 21 || id == 22 || id == 51 || id == 52 ||
         (id >= 1200 && id <= 1206) || (id >= 1250 && id <= 1254);
}

CLobbyRequests::CLobbyRequests(CSession& session, CGameStore& store, LobbyViews& views,
                               IRequestLinks& links)
    : session_(session), store_(store), views_(views), links_(links), scrambleKey_(SCRAMBLE_KEY) {}

void CLobbyRequests::Log(int level, const std::string& line) {
  WriteLog(log_, level, line);
}

// Returns false in every case, so that a request can log and leave in one statement. The line
// names the request but not the text, and it covers both reasons for which Put rejects a text.
bool CLobbyRequests::Refused(const char* request) {
  Log(CLogThread::kError, std::string(request) + " refused: text too long");
  return false;
}

// A provider set in machineCode_ takes precedence; without one the MAC address text is used. The
// code is fetched anew for each request that carries it.
std::string CLobbyRequests::MachineCode() const {
  return machineCode_ ? machineCode_() : Utility::GetMacAddressString();
}

// Reads the link from the "main" section of config.ini. The file name is appended without a
// separator, so programFolder_ must end with one; when it is empty the program's own folder is
// used.
std::string CLobbyRequests::ConfigLink(const char* key) const {
  const std::string folder = programFolder_.empty() ? Utility::GetExeDir() : programFolder_;
  return IniGetString("main", key, folder + "config.ini");
}

// ---- authentication link ----

bool CLobbyRequests::RequestAuthLogin(const std::string& account, const std::string& hash) {
  // Two kinds of missing link are told apart. Without a registry the call fails silently; with a
  // registry but no authentication client the login panel is brought back and a notice asks the
  // user to try again, since a login attempt would otherwise leave the button in its waiting
  // state.
  if (!links_.HasRegistry())
    return false;
  IAuthMsgClient* client = links_.Auth();
  if (!client) {
    if (views_.main) {
      views_.main->ResetLoginButton();
      views_.main->ShowLoginPanel();
      views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "网络异常，请尝试重新登录"});
    }
    return false;
  }
  MsgAuthLogin m;
  // The area id comes from the registry on this link, whereas the lobby, sign-up and game records
  // take it from the session.
  m.login.areaId = links_.RegistryAreaId();
  if (!Put(m.login.account, account) || !Put(m.login.passwordHash, hash) ||
      !Put(m.login.machineCode, MachineCode()))
    return Refused("CLobbyDlg::RequestAuthLogin");
  // The token is copied as raw bytes of the record field's full size, with no terminator or
  // length, so the session's token must be at least as large as that field. The other logins copy
  // it in the same way.
  std::memcpy(m.login.token, session_.token, sizeof m.login.token);
  return SendMsgAuthLogin(*client, m);
}

bool CLobbyRequests::RequestAuth10020(int32_t value, const std::string& text1,
                                      const std::string& text2, const std::string& text3,
                                      const std::string& text4, const std::string& text5,
                                      const std::string& text6) {
  IAuthMsgClient* client = AuthLink();
  if (!client)
    return false;
  MsgAuth10020 m;
  m.value = value;
  m.areaId = links_.RegistryAreaId();
  // This is the character '0', byte value 48, and not the number 0.
  m.flag = '0';
  // The texts are checked in turn and the first that does not fit ends the request, so a partly
  // filled record is dropped and never sent.
  if (!Put(m.text1, text1) || !Put(m.text2, text2) || !Put(m.text3, text3) ||
      !Put(m.machineCode, MachineCode()) || !Put(m.text6, text6) || !Put(m.text4, text4) ||
      !Put(m.text5, text5))
    return Refused("CLobbyDlg::RequestAuth10020");
  return SendMsgAuth10020(*client, m);
}

bool CLobbyRequests::RequestAuth10030(int32_t value, const std::string& text) {
  IAuthMsgClient* client = AuthLink();
  if (!client)
    return false;
  MsgAuth10030 m;
  m.value = value;
  m.areaId = links_.RegistryAreaId();
  if (!Put(m.text, text))
    return Refused("CLobbyDlg::RequestAuth10030");
  return SendMsgAuth10030(*client, m);
}

bool CLobbyRequests::RequestAuth10040(int32_t value, const std::string& text) {
  IAuthMsgClient* client = AuthLink();
  if (!client)
    return false;
  MsgAuth10040 m;
  m.value = value;
  if (!Put(m.text, text))
    return Refused("CLobbyDlg::RequestAuth10040");
  return SendMsgAuth10040(*client, m);
}

// ---- lobby link ----

bool CLobbyRequests::RequestLobbyLogin() {
  // Fails in the same two ways as RequestAuthLogin. It takes no arguments: account and password
  // hash are read from the session, which must be filled before the call.
  if (!links_.HasRegistry())
    return false;
  IMsgClient* client = links_.Lobby();
  if (!client) {
    if (views_.main) {
      views_.main->ResetLoginButton();
      views_.main->ShowLoginPanel();
      views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "网络异常，请尝试重新登录"});
    }
    return false;
  }
  LoginData m;
  FillSession(m, session_);
  if (!Put(m.account, session_.account) || !Put(m.passwordHash, session_.passwordHash) ||
      !Put(m.machineCode, MachineCode()))
    return Refused("CLobbyDlg::RequestLobbyLogin");
  std::memcpy(m.token, session_.token, sizeof m.token);
  return SendMsgLsLogin(*client, m);
}

bool CLobbyRequests::RequestRefreshInfo(int32_t mask, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgRefreshInfo m;
  FillSession(m, session_);
  if (!Put(m.account, session_.account) || !Put(m.passwordHash, session_.passwordHash))
    return Refused("CLobbyDlg::RequestRefreshInfo");
  m.mask = mask;
  m.value = value;
  return SendMsgRefreshInfo(*client, m);
}

bool CLobbyRequests::RequestRouletteText() {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsGetRouletteText m;
  FillSession(m, session_);
  return SendMsgLsGetRouletteText(*client, m);
}

bool CLobbyRequests::RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsModifyInfo m;
  FillSession(m, session_);
  if (!Put(m.passwordHash, session_.passwordHash) || !Put(m.nickname, nickname))
    return Refused("CLobbyDlg::RequestModifyInfo");
  m.flag = flag;
  // The single argument fills both value fields of the record.
  m.value1 = value;
  m.value2 = value;
  return SendMsgLsModifyInfo(*client, m);
}

bool CLobbyRequests::RequestBindMachine(bool bind) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsBindMachine m;
  FillSession(m, session_);
  m.flag = bind ? 1 : 0;
  // The machine code is fetched and checked only when binding. For an unbind the && stops early,
  // so the field keeps its default and an unsuitable code cannot block the request.
  if (!Put(m.passwordHash, session_.passwordHash) || (bind && !Put(m.machineCode, MachineCode())))
    return Refused("CLobbyDlg::RequestBindMachine");
  std::memcpy(m.token, session_.token, sizeof m.token);
  return SendMsgLsBindMachine(*client, m);
}

bool CLobbyRequests::RequestModifyPassword(int32_t kind, const std::string& oldHash,
                                           const std::string& newHash) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgModifyPassword m;
  FillSession(m, session_);
  m.kind = kind;
  if (!Put(m.oldPassword, oldHash) || !Put(m.newPassword, newHash))
    return Refused("CLobbyDlg::RequestModifyPassword");
  // The result is kept so that the debug line can be written before returning. That line appears
  // even when the sender reports failure, so the return value, not the log, tells whether the
  // message went out. The other requests that log after sending work the same way.
  const bool sent = SendMsgModifyPassword(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestModifyPassword send MSGMODIFYPASSWORD");
  return sent;
}

bool CLobbyRequests::RequestBankInOut(int32_t kind, int32_t amount, const std::string& safeHash) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBankInOut m;
  FillSession(m, session_);
  if (!Put(m.password, safeHash))
    return Refused("CLobbyDlg::RequestBankInOut");
  m.kind = kind;
  m.amount = amount;
  const bool sent = SendMsgBankInOut(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestBankInOut send MSGBANKINOUT");
  return sent;
}

bool CLobbyRequests::RequestBankTransfer(int32_t value0, int32_t value4, int32_t value5,
                                         const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBankTransfer m;
  m.value[0] = value0;
  // The session's area id goes in twice, before the user id and again in front of value4, so the
  // caller passes no area for value4.
  m.value[1] = session_.areaId;
  m.value[2] = session_.userId;
  m.value[3] = session_.areaId;
  m.value[4] = value4;
  m.value[5] = value5;
  // The first text is the safe-password digest: 33 single bytes with room for the zero.
  if (text1.size() > sizeof m.password - 1 || !Put(m.nickname, text2))
    return Refused("CLobbyDlg::RequestBankTransfer");
  std::memcpy(m.password, text1.data(), text1.size());
  const bool sent = SendMsgBankTransfer(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestBankTransfer send MSGBANKTRANSFER");
  return sent;
}

bool CLobbyRequests::RequestLobbyChat(int32_t kind, const std::string& nickname,
                                      const std::string& text, int32_t senderArea,
                                      int32_t senderUser) {
  // The lobby carries only these two kinds. Others return false before a link is looked up and
  // without a log line. The sender's ids come from the caller and not from the session.
  if (kind != 1 && kind != 3)
    return false;
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgChat m;
  m.kind = kind;
  m.senderAreaId = senderArea;
  m.senderUserId = senderUser;
  if (!Put(m.senderNickname, nickname) || !Put(m.text, text))
    return Refused("CLobbyDlg::RequestLobbyChat");
  return SendMsgChat(*client, m);
}

bool CLobbyRequests::RequestGetLow() {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsSingUp m;
  FillSession(m, session_);
  const bool sent = SendMsgLsSingUp(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestGetLow send MSGLSSINGUP");
  return sent;
}

bool CLobbyRequests::RequestCDKey(const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsCdKey m;
  FillSession(m, session_);
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestCDKey");
  const bool sent = SendMsgLsCdKey(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestCDKey send MSGLSCDKEY");
  return sent;
}

bool CLobbyRequests::RequestMarkMail(int32_t mailId, int16_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgMarkMail m;
  m.value = value;
  FillSession(m, session_);
  m.mailId = mailId;
  const bool sent = SendMsgMarkMail(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestMarkMail send MSGMARKMAIL");
  return sent;
}

// Builds the token that the web pages receive: "<userId>|<password hash>", scrambled with the key
// and then written as Base64. User 42 with hash "abc" gives "42|abc", 6 bytes, and so 8 Base64
// characters.
std::string CLobbyRequests::WebToken() const {
  char text[128];
  // snprintf cuts the text to 127 bytes, so n stays below both buffer sizes.
  std::snprintf(text, sizeof text, "%d|%s", session_.userId, session_.passwordHash.c_str());
  // The length is taken before scrambling and reused for the encoding. The scrambled bytes can
  // contain zeros, so measuring them with strlen could end the token early.
  const size_t n = std::strlen(text);
  char scrambled[1024] = {};
  XorBuffer(n, scrambled, text, scrambleKey_);
  return Base64Encode(scrambled, n);
}

void CLobbyRequests::OpenWebPage(const std::string& url) {
  // A link that IsOpenableLink rejects is dropped without a notice, and so is every link while
  // there is no main view.
  if (views_.main && IsOpenableLink(url))
    views_.main->OpenLink(url);
}

// The prompt offers to buy the prop that ran short. The first argument travels inside the notice:
// the lobby method passes 0 and the room method its room id, so the two cases stay
// distinguishable. A long prop name is cut so that the whole text fits 255 bytes.
void CLobbyRequests::ShowBuyPrompt(int32_t param, int32_t propId) {
  if (!views_.main)
    return;
  char text[256];
  std::snprintf(text, sizeof text, "您的%s不足，快去购买吧",
                store_.GetPropInfo(propId).name.c_str());
  views_.main->ShowNotice({17, param, 1, kMsgBtnBuy | kMsgBtnCancel, text});
}

// Values are placed from index 0 on; surplus ones are ignored and unfilled places keep the
// record's default. The two callers use different layouts: the lobby sends count, v1, v2, v3, so
// v1 lands at index 1, while a room sends v1, v2, v3 without a count and v1 lands at index 0.
MsgPlayerItemAct CLobbyRequests::MakeItemAct(int32_t propId,
                                             std::initializer_list<int32_t> values) const {
  MsgPlayerItemAct m;
  FillSession(m, session_);
  m.propId = propId;
  size_t i = 0;
  for (int32_t v : values)
    if (i < std::size(m.value))
      m.value[i++] = v;
  return m;
}

// The id decides the path: usable props become a message, phone-charge and create ids open a web
// page, and the rest get a notice. False therefore means that no message was sent, not that
// nothing happened; opening a page returns false too.
bool CLobbyRequests::RequestLobbyUseProp(int32_t propId, int32_t count, int32_t v1, int32_t v2,
                                         int32_t v3) {
  if (propId == 1 || IsLobbyUsableProp(propId)) {
    // Without a bag view nothing counts as held, so a request for one or more ends in the buy
    // prompt. With 2 held and 3 wanted the prompt appears as well. This test comes before the link
    // is fetched, so the prompt does not depend on a connection.
    const int32_t held = views_.bag ? views_.bag->PropCount(propId) : 0;
    if (held < count) {
      ShowBuyPrompt(0, propId);
      return false;
    }
    IMsgClient* client = LobbyLink();
    if (!client)
      return false;
    const bool sent = SendMsgPlayerItemAct(*client, MakeItemAct(propId, {count, v1, v2, v3}));
    Log(CLogThread::kDebug, "CLobbyDlg::RequestLobbyUseProp send MSGPLAYERITEMACT");
    return sent;
  }
  if (IsPhoneCharge(propId)) {
    OpenWebPage(ConfigLink("phonecharges") + Utility::UrlEncode(WebToken()));
    return false;
  }
  if (IsCreateProp(propId)) {
    OpenWebPage(ConfigLink("createprop") + WebToken());
    return false;
  }
  if (views_.main)
    views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "该道具在大厅不能使用，\n给您带来不便还请谅解!"});
  return false;
}

bool CLobbyRequests::RequestOpenGiftBag() {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsOpenGiftBag m;
  FillSession(m, session_);
  return SendMsgLsOpenGiftBag(*client, m);
}

bool CLobbyRequests::RequestBuyItem(int32_t goodsId, int16_t count, int32_t v2, int32_t v3) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgBuyItem m;
  m.goodsId = goodsId;
  m.count = count;
  FillSession(m, session_);
  m.value2 = v2;
  m.value3 = v3;
  return SendMsgBuyItem(*client, m);
}

bool CLobbyRequests::RequestNotifyLobbyRoom(int32_t roomId) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  Msg125 m;
  m.roomId = roomId;
  FillSession(m, session_);
  return SendMsg125(*client, m);
}

bool CLobbyRequests::RequestTaskAct(int32_t taskId, int32_t action) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgTaskAct m;
  m.action = action;
  FillSession(m, session_);
  m.taskId = taskId;
  return SendMsgTaskAct(*client, m);
}

bool CLobbyRequests::RequestSpinWheel() {
  // The ticket count is only read here, not reduced. A missing bag view counts as no tickets and
  // gives the same buy notice. The message itself has no record to fill.
  const int32_t held = views_.bag ? views_.bag->PropCount(kLuckyTicket) : 0;
  if (held <= 0) {
    if (views_.main)
      views_.main->ShowNotice({17, 0, 1, kMsgBtnBuy | kMsgBtnCancel, kWheelTicketsShort});
    return false;
  }
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  return SendMsgLsBigWheel(*client);
}

bool CLobbyRequests::RequestGetVerifyCode(int32_t channel) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsGetVerifyCode m;
  m.value = 1;
  m.channel = channel;
  return SendMsgLsGetVerifyCode(*client, m);
}

bool CLobbyRequests::RequestGiveProp(int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsGiveProp m;
  m.value = 1;
  FillSession(m, session_);
  m.values[0] = v0;
  m.values[1] = v1;
  m.values[2] = v2;
  m.values[3] = v3;
  return SendMsgLsGiveProp(*client, m);
}

bool CLobbyRequests::RequestVerifyCode(const std::string& code) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgVerifyCode m;
  if (!Put(m.code, code))
    return Refused("CLobbyDlg::RequestVerifyCode");
  return SendMsgVerifyCode(*client, m);
}

bool CLobbyRequests::RequestResetSafePassword(const std::string& text1, const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  // No session ids are put into this record; only value[2] and the two texts are set.
  MsgResetSafePsd m;
  m.value[2] = 1;
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestResetSafePassword");
  return SendMsgResetSafePassword(*client, m);
}

bool CLobbyRequests::RequestTicketToGold(int32_t count) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsTicketToGold m;
  FillSession(m, session_);
  m.count = count;
  return SendMsgLsTicketToGold(*client, m);
}

bool CLobbyRequests::RequestGmOperate(int32_t days, const GmOperation& op) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgGmOperate m;
  m.kind = op.kind;
  m.subOperation = op.subOperation;
  m.areaId = session_.areaId;
  m.targetId = op.targetId;
  if (!Put(m.reason, op.reason))
    return Refused("CLobbyDlg::RequestGmOperate");
  // Days become seconds in 64-bit arithmetic, because the product alone can exceed 32 bits: 30000
  // days are 2592000000 seconds. The sum is then narrowed to the 32-bit field, so the end time
  // must still fit there. For 7 days it lies 604800 seconds after now.
  m.endTime = static_cast<int32_t>(static_cast<int64_t>(NowSeconds()) + int64_t(days) * 86400);
  return SendMsgGmOperate(*client, m);
}

bool CLobbyRequests::RequestGmUserOp(int32_t targetId, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  return SendGmPlayerOperation(*client, session_.areaId, 3, targetId, value);
}

bool CLobbyRequests::RequestGmAddRight(int32_t targetId, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  return SendGmPlayerOperation(*client, session_.areaId, 2, targetId, value);
}

bool CLobbyRequests::RequestTreasureLog(int32_t hours, int32_t value) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgLsQueryTreasureLog m;
  // The clock is read once for both ends, so the span is exactly the requested one: 24 hours start
  // 86400 seconds before the end time.
  const int32_t now = NowSeconds();
  m.areaId = session_.areaId;
  m.value = value;
  m.startTime = static_cast<int32_t>(int64_t(now) - int64_t(hours) * 3600);
  m.endTime = now;
  return SendMsgLsQueryTreasureLog(*client, m);
}

bool CLobbyRequests::RequestGmQueryPlayer(int32_t value, const std::string& text1,
                                          const std::string& text2) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgGmQueryPlayerInfo m;
  m.areaId = session_.areaId;
  m.value = value;
  if (!Put(m.text1, text1) || !Put(m.text2, text2))
    return Refused("CLobbyDlg::RequestGmQueryPlayer");
  return SendMsgGmQueryPlayerInfo(*client, m);
}

bool CLobbyRequests::RequestGmBalanceScore(int32_t targetId) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgGmQueryBalanceScore m;
  m.targetId = targetId;
  m.areaId = session_.areaId;
  return SendMsgGmQueryBalanceScore(*client, m);
}

bool CLobbyRequests::RequestGmSetBalanceScore(int32_t targetId, int32_t score, int32_t rounds,
                                              int32_t seconds) {
  IMsgClient* client = LobbyLink();
  if (!client)
    return false;
  MsgGmModifyBalanceScore m;
  m.areaId = session_.areaId;
  m.targetId = targetId;
  m.score = score;
  m.rounds = rounds;
  m.seconds = seconds;
  return SendMsgGmModifyBalanceScore(*client, m);
}

// ---- sign-up link ----

bool CLobbyRequests::RequestSignUpLogin() {
  IMsgClient* client = SignUpLink();
  if (!client)
    return false;
  MsgSsLogin m;
  FillSession(m, session_);
  if (!Put(m.passwordHash, session_.passwordHash))
    return Refused("CLobbyDlg::RequestSignUpLogin");
  std::memcpy(m.token, session_.token, sizeof m.token);
  return SendMsgSsLogin(*client, m);
}

bool CLobbyRequests::RequestMatchList(int32_t value, const std::vector<int32_t>& ids) {
  // The size is checked before the views are touched and before the ids are copied, since the
  // record has room for kMax ids and the copy loop has no bound of its own. The limit also keeps
  // the count within its 16-bit field. An empty list is allowed and sends a count of 0.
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
  return SendMsgSsGetMatchList(*client, m);
}

bool CLobbyRequests::RequestMatchIO(int32_t roomId, int32_t value) {
  IMsgClient* client = SignUpLink();
  // The room must be known before its info is read, because the item id sent below comes from it.
  // An unknown room, or one whose type is not 0, returns false without a notice.
  if (!client || !store_.HasRoomInfo(roomId))
    return false;
  const RoomInfo room = store_.GetRoomInfo(roomId);
  if (room.roomtype != 0)
    return false;
  MsgSsMatchIO m;
  m.matchItemId = room.itemid;
  m.roomId = roomId;
  m.value = value;
  return SendMsgSsMatchIO(*client, m);
}

// ---- a room's game link ----

bool CLobbyRequests::RequestLoginGS(int32_t roomId) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgGsClientEnter m;
  m.roomId = roomId;
  FillSession(m, session_);
  if (!Put(m.passwordHash, session_.passwordHash))
    return Refused("CLobbyDlg::RequestLoginGS");
  std::memcpy(m.token, session_.token, sizeof m.token);
  const bool sent = SendMsgGsClientEnter(*client, m);
  char line[96];
  // The fixed part of the line is 57 characters and a 32-bit number adds at most 11, so it fits
  // the 96-byte buffer uncut.
  std::snprintf(line, sizeof line, "CLobbyDlg::RequestLoginGS send MSGGSCLIENTENTER roomid = %d",
                roomId);
  Log(CLogThread::kDebug, line);
  return sent;
}

bool CLobbyRequests::RequestGetDate(int32_t roomId, int32_t value) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgGsGetData m;
  m.roomId = roomId;
  m.value = value;
  const bool sent = SendMsgGsGetData(*client, m);
  char line[96];
  std::snprintf(line, sizeof line, "CLobbyDlg::RequestGetDate send MSGGSGETDATA pid = %d", value);
  Log(CLogThread::kDebug, line);
  return sent;
}

// Uses the same record as RequestBankInOut but sends it over a room's game link with the kind
// fixed to 1. The room id only selects the link; it is not written into the record.
bool CLobbyRequests::RequestBankOut(int32_t roomId, int32_t amount, const std::string& safeHash) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgBankInOut m;
  FillSession(m, session_);
  if (!Put(m.password, safeHash))
    return Refused("CLobbyDlg::RequestBankOut");
  m.kind = 1;
  m.amount = amount;
  const bool sent = SendMsgBankInOut(*client, m);
  Log(CLogThread::kDebug, "CLobbyDlg::RequestBankOut send MSGBANKINOUT");
  return sent;
}

// Room 0 stands for all rooms: the rule then goes to each game client in the registry, and the
// result is true when at least one send succeeded. With no game clients it is false. Any other id
// addresses that room's client alone.
bool CLobbyRequests::RequestTableSetting(int32_t roomId, const TableRule& rule) {
  Msg13100 m;
  FillSession(m, session_);
  m.rule = rule;
  if (!links_.HasRegistry())
    return false;
  if (roomId != 0) {
    IMsgClient* client = links_.Game(roomId);
    return client && SendMsg13100(*client, m);
  }
  bool any = false;
  for (IMsgClient* client : links_.Games())
    any = SendMsg13100(*client, m) || any;
  return any;
}

bool CLobbyRequests::RequestChatMsg(int32_t roomId, int32_t kind, const std::string& nickname,
                                    int32_t value, const std::string& text, int32_t senderArea,
                                    int32_t senderUser, int32_t receiverArea,
                                    int32_t receiverUser) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgChat m;
  m.roomId = roomId;
  m.kind = kind;
  m.senderAreaId = senderArea;
  m.senderUserId = senderUser;
  m.receiverAreaId = receiverArea;
  m.receiverUserId = receiverUser;
  m.value2 = value;
  if (!Put(m.senderNickname, nickname) || !Put(m.text, text))
    return Refused("CLobbyDlg::RequestChatMsg");
  const bool sent = SendMsgChat(*client, m);
  char line[96];
  std::snprintf(line, sizeof line, "CLobbyDlg::RequestChatMsg send MSGGSCHAT roomid = %d", roomId);
  Log(CLogThread::kDebug, line);
  return sent;
}

bool CLobbyRequests::RequestSitDown(int32_t roomId, const SeatRequest& seat) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  // The player's present table and seat come from the stored room data, while the wanted ones come
  // from the caller, so the record describes the whole move.
  const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
  MsgSitDown m;
  m.roomId = roomId;
  FillSession(m, session_);
  m.table = own.gameInfo.value[PlayerGameInfo::kTable];
  m.seat = own.gameInfo.value[PlayerGameInfo::kSeat];
  // The lock flag concerns the table the player is at now, not the wanted one. Without a room view
  // it is sent as 0.
  m.tableLocked = (views_.room && views_.room->IsTableLocked(roomId, m.table)) ? 1 : 0;
  m.wantedTable = seat.table;
  m.wantedSeat = seat.seat;
  m.flag1 = seat.flag1;
  if (!Put(m.password, seat.password))
    return Refused("CLobbyDlg::RequestSitDown");
  m.flag2 = seat.flag2;
  return SendMsgSitDown(*client, m);
}

bool CLobbyRequests::RequestPlayerAct(int32_t roomId, int32_t action, int32_t targetArea,
                                      int32_t targetUser, int32_t value) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  MsgPlayerAct m;
  m.roomId = roomId;
  m.action = action;
  FillSession(m, session_);
  // The first two places name the target player, area before user; the caller's value follows in
  // the third.
  m.value[0] = targetArea;
  m.value[1] = targetUser;
  m.value[2] = value;
  return SendMsgPlayerAct(*client, m);
}

bool CLobbyRequests::RequestAcceptInvite(int32_t roomId, int32_t table) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  Msg13091 m;
  m.roomId = roomId;
  m.table = table;
  m.value = -1;
  FillSession(m, session_);
  return SendMsg13091(*client, m);
}

bool CLobbyRequests::RequestTableOper(int32_t roomId) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
  MsgTableOper m;
  m.roomId = roomId;
  FillSession(m, session_);
  // The state is the one the store holds at the time of the call, so the stored player data must
  // be up to date before a table operation is requested.
  m.userState = own.gameInfo.value[PlayerGameInfo::kState];
  m.operation = 3;
  return SendMsgTableOper(*client, m);
}

bool CLobbyRequests::Request13092(int32_t roomId, int32_t value) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  Msg13092 m;
  m.roomId = roomId;
  // The caller's value travels in the table field.
  m.table = value;
  return SendMsg13092(*client, m);
}

bool CLobbyRequests::RequestLeaveRoom(int32_t roomId) {
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  Msg13130 m;
  m.roomId = roomId;
  const bool sent = SendMsg13130(*client, m);
  // The wait screen's program is ended after the send whether or not the send succeeded.
  if (views_.main)
    views_.main->EndWaitScreenProgram();
  return sent;
}

bool CLobbyRequests::RequestGameMsg(int32_t roomId, int32_t length, const void* data) {
  // A null pointer is accepted only with length 0. Negative lengths must be turned away here,
  // because the conversion to size_t in the copy below would make them huge.
  if (length < 0 || length > MsgGameMsg::kMax || (length > 0 && data == nullptr)) {
    Log(CLogThread::kError, "CLobbyDlg::RequestGameMsg refused: data too long");
    return false;
  }
  IMsgClient* client = GameLink(roomId);
  if (!client)
    return false;
  // The record is allocated on the heap, which keeps its large data buffer off the stack; it is
  // released when the method returns, after the send.
  auto m = std::make_unique<MsgGameMsg>();
  m->roomId = roomId;
  m->length = length;
  if (length > 0)
    std::memcpy(m->data, data, static_cast<size_t>(length));
  return SendMsgGameMsg(*client, *m);
}

// Works like the lobby method but uses one piece at a time, so a single held prop is enough and no
// count is sent. The buy prompt carries the room id. There is no branch for the create ids, so
// 1401 ends in the "cannot be used" notice here.
bool CLobbyRequests::RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t v1, int32_t v2,
                                        int32_t v3) {
  // The score-clearing prop is used in rooms only, where it is checked against the score.
  if (propId == 1 || IsLobbyUsableProp(propId) || propId == kClearScoreProp) {
    const int32_t held = views_.bag ? views_.bag->PropCount(propId) : 0;
    if (held < 1) {
      ShowBuyPrompt(roomId, propId);
      return false;
    }
    if (propId == kClearScoreProp) {
      const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
      // Clearing makes sense only for a negative score: -50 goes on to the send, while 0 or more
      // shows a notice and sends nothing. The score comes from the store, and the held count has
      // already been tested by then.
      if (own.gameInfo.value[PlayerGameInfo::kScore] >= 0) {
        if (views_.main)
          views_.main->ShowNotice({3, 0, 0, kMsgBtnOk, "您的积分不为负，无需清零"});
        return false;
      }
    }
    IMsgClient* client = GameLink(roomId);
    if (!client)
      return false;
    const bool sent = SendMsgPlayerItemAct(*client, MakeItemAct(propId, {v1, v2, v3}));
    Log(CLogThread::kDebug, "CLobbyDlg::RequestRoomUseProp send MSGPLAYERITEMACT");
    return sent;
  }
  if (IsPhoneCharge(propId)) {
    OpenWebPage(ConfigLink("phonecharges") + Utility::UrlEncode(WebToken()));
    return false;
  }
  if (views_.main)
    views_.main->ShowNotice({3, 0, 1, kMsgBtnOk, "该道具在房间不能使用，\n给您带来不便还请谅解!"});
  return false;
}

// ---- answers ----

void CLobbyRequests::OnMSGSYSSYNC(int32_t serverSeconds) {
  // Works out server time minus local time in milliseconds, modulo 2^32. Both full values exceed
  // 32 bits, but unsigned wrap-around cancels in the difference: 1700000000 s becomes 3487918080,
  // a local clock 2500 ms behind gives 3487915580, and the offset is 2500. A local clock that is
  // ahead gives a negative offset. The result is right while the clocks differ by less than 2^31
  // ms, about 24 days.
  const uint32_t server = static_cast<uint32_t>(serverSeconds) * 1000u;
  const uint32_t local = static_cast<uint32_t>(GetLocalTimeMs());
  clockOffset_ = static_cast<int32_t>(server - local);
}

void CLobbyRequests::OnMSGREQNETTYPE() {
  // The net-type answer goes out before the sign-up login on the same link. The login looks up the
  // link again itself, so it copes with a missing client.
  IMsgClient* client = SignUpLink();
  if (client) {
    MsgNetType m;
    SendMsgNetType(*client, m);
  }
  RequestSignUpLogin();
}

}  // namespace lobby

// ---- registration ----

namespace lobby {

void RegisterRequestMessages(CMessageRouter& router, CLobbyRequests& requests) {
  // The handlers capture this plain pointer, so the requests object must live as long as the
  // router can still call them. Both ignore the int argument the router passes.
  CLobbyRequests* r = &requests;
  router.OnBare(MSGREQNETTYPE, [r](int) { r->OnMSGREQNETTYPE(); });
  router.On<MsgValue>(MSGSYSSYNC, [r](const MsgValue& m, int) { r->OnMSGSYSSYNC(m.value); });
}

}  // namespace lobby
