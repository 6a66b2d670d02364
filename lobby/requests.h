// Every request the lobby sends: each fills a zeroed record with the session values and
// the caller's arguments, picks the server link and hands the record to its sender. With
// no client for the link nothing is sent. Texts go into fixed fields: a text that does not
// fit its field (with the terminating zero) refuses the whole request, which then sends
// nothing and logs "<request> refused: text too long"; nothing is ever cut silently.
//
// The main window holds one CLobbyRequests next to its session and store. All methods run
// on the user-interface thread. Results: true when the record went to the sender and the
// sender accepted it; false when nothing was sent.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "lobby/log_sink.h"
#include "protocol/msg_client.h"
#include "protocol/records_recv.h"
#include "protocol/records_sent.h"
#include "protocol/records_shared.h"

class CMessageRouter;
class CPool;

namespace lobby {

class CGameStore;
struct LobbyViews;
struct CSession;

// The links the requests use. The registry's clients in the lobby; a recorder in tests.
class IRequestLinks {
 public:
  virtual ~IRequestLinks() = default;
  // False when there is no client registry at all.
  virtual bool HasRegistry() const = 0;
  // The registry's area id (config.ini [config] areaid), for the authentication requests.
  virtual int32_t RegistryAreaId() const = 0;
  virtual IAuthMsgClient* Auth() = 0;
  virtual IMsgClient* Lobby() = 0;
  virtual IMsgClient* SignUp() = 0;
  virtual IMsgClient* Game(int32_t roomId) = 0;
  virtual std::vector<IMsgClient*> Games() = 0;
};

// IRequestLinks over the client registry (which may be null: no registry).
class CPoolLinks : public IRequestLinks {
 public:
  explicit CPoolLinks(CPool* pool = nullptr) : pool_(pool) {}
  void SetPool(CPool* pool) { pool_ = pool; }
  bool HasRegistry() const override { return pool_ != nullptr; }
  int32_t RegistryAreaId() const override;
  IAuthMsgClient* Auth() override;
  IMsgClient* Lobby() override;
  IMsgClient* SignUp() override;
  IMsgClient* Game(int32_t roomId) override;
  std::vector<IMsgClient*> Games() override;

 private:
  CPool* pool_;
};

// The seat the player asks for (MSGSITDOWN).
struct SeatRequest {
  int32_t table = 0;
  int32_t seat = 0;
  uint8_t flag1 = 0;
  std::string password;
  uint8_t flag2 = 0;
};

// An administrator's operation (message 15).
struct GmOperation {
  int32_t kind = 0;
  int32_t subOperation = 0;
  int32_t targetId = 0;
  std::string reason;
};

// Lobby-usable props: 2 to 7, 21, 22, 51, 52, 1200 to 1206, 1250 to 1254.
bool IsLobbyUsableProp(int32_t propId);

class CLobbyRequests {
 public:
  CLobbyRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  void SetLogSink(LogSink sink) { log_ = std::move(sink); }
  // The machine code the logins carry (default: the first adapter's MAC address).
  void SetMachineCode(std::function<std::string()> code) { machineCode_ = std::move(code); }
  // The program folder whose config.ini [main] holds the web links.
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  // The web token's scrambler key (default: the key the servers use).
  void SetScrambleKey(std::string key) { scrambleKey_ = std::move(key); }

  // ---- authentication link ----
  bool RequestAuthLogin(const std::string& account, const std::string& hash);
  bool RequestAuth10020(int32_t value, const std::string& text1, const std::string& text2,
                        const std::string& text3, const std::string& text4,
                        const std::string& text5, const std::string& text6);
  bool RequestAuth10030(int32_t value, const std::string& text);
  bool RequestAuth10040(int32_t value, const std::string& text);

  // ---- lobby link ----
  bool RequestLobbyLogin();
  bool RequestRefreshInfo(int32_t mask, int32_t value);
  bool RequestRouletteText();
  bool RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value);
  bool RequestBindMachine(bool bind);
  bool RequestModifyPassword(int32_t kind, const std::string& oldHash, const std::string& newHash);
  bool RequestBankInOut(int32_t kind, int32_t amount, const std::string& safeHash);
  bool RequestBankTransfer(int32_t value0, int32_t value4, int32_t value5, const std::string& text1,
                           const std::string& text2);
  bool RequestLobbyChat(int32_t kind, const std::string& nickname, const std::string& text,
                        int32_t senderArea, int32_t senderUser);
  bool RequestGetLow();
  bool RequestCDKey(const std::string& text1, const std::string& text2);
  bool RequestMarkMail(int32_t mailId, int16_t value);
  // Shows the buy prompt, opens a web page, or sends MSGPLAYERITEMACT.
  bool RequestLobbyUseProp(int32_t propId, int32_t count, int32_t v1, int32_t v2, int32_t v3);
  bool RequestOpenGiftBag();
  bool RequestBuyItem(int32_t goodsId, int16_t count, int32_t v2, int32_t v3);
  bool RequestNotifyLobbyRoom(int32_t roomId);
  bool RequestTaskAct(int32_t taskId, int32_t action);
  bool RequestSpinWheel();
  bool RequestGetVerifyCode(int32_t channel);
  bool RequestGiveProp(int32_t v0, int32_t v1, int32_t v2, int32_t v3);
  bool RequestVerifyCode(const std::string& code);
  bool RequestResetSafePassword(const std::string& text1, const std::string& text2);
  bool RequestTicketToGold(int32_t count);
  bool RequestGmOperate(int32_t days, const GmOperation& op);
  bool RequestGmUserOp(int32_t targetId, int32_t value);
  bool RequestGmAddRight(int32_t targetId, int32_t value);
  bool RequestTreasureLog(int32_t hours, int32_t value);
  bool RequestGmQueryPlayer(int32_t value, const std::string& text1, const std::string& text2);
  bool RequestGmBalanceScore(int32_t targetId);
  bool RequestGmSetBalanceScore(int32_t targetId, int32_t score, int32_t rounds, int32_t seconds);

  // ---- sign-up link ----
  bool RequestSignUpLogin();
  // More than 80 ids are refused (nothing is fetched, no wait screen).
  bool RequestMatchList(int32_t value, const std::vector<int32_t>& ids);
  bool RequestMatchIO(int32_t roomId, int32_t value);

  // ---- a room's game link ----
  bool RequestLoginGS(int32_t roomId);
  bool RequestGetDate(int32_t roomId, int32_t value);
  bool RequestBankOut(int32_t roomId, int32_t amount, const std::string& safeHash);
  // Room 0: every game client gets the same record.
  bool RequestTableSetting(int32_t roomId, const TableRule& rule);
  bool RequestChatMsg(int32_t roomId, int32_t kind, const std::string& nickname, int32_t value,
                      const std::string& text, int32_t senderArea, int32_t senderUser,
                      int32_t receiverArea, int32_t receiverUser);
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

  // ---- answers to three server messages ----
  // MSGSYSSYNC: server seconds x 1000 minus local milliseconds, in 32-bit arithmetic.
  void OnMSGSYSSYNC(int32_t serverSeconds);
  int32_t ServerClockOffset() const { return clockOffset_; }
  // MSGREQNETTYPE: net type 0 on the sign-up link, then the sign-up login again.
  void OnMSGREQNETTYPE();

  // The web token of the phone-charges and prop pages: "<user id>|<hash>" scrambled and
  // Base64-encoded.
  std::string WebToken() const;

 private:
  // The link of each server; null without a registry or a client.
  IAuthMsgClient* AuthLink() { return links_.HasRegistry() ? links_.Auth() : nullptr; }
  IMsgClient* LobbyLink() { return links_.HasRegistry() ? links_.Lobby() : nullptr; }
  IMsgClient* SignUpLink() { return links_.HasRegistry() ? links_.SignUp() : nullptr; }
  IMsgClient* GameLink(int32_t roomId) {
    return links_.HasRegistry() ? links_.Game(roomId) : nullptr;
  }
  bool Refused(const char* request);
  void Log(int level, const std::string& line);
  std::string MachineCode() const;
  std::string ConfigLink(const char* key) const;
  void ShowBuyPrompt(int32_t param, int32_t propId);
  // The item-use record of the own player for `propId` with `values` in order.
  MsgPlayerItemAct MakeItemAct(int32_t propId, std::initializer_list<int32_t> values) const;
  void OpenWebPage(const std::string& url);

  CSession& session_;
  CGameStore& store_;
  LobbyViews& views_;
  IRequestLinks& links_;
  LogSink log_;
  std::function<std::string()> machineCode_;
  std::string programFolder_;
  std::string scrambleKey_;
  int32_t clockOffset_ = 0;
};

// The time sync and the network-type question, routed to `requests`.
void RegisterRequestMessages(CMessageRouter& router, CLobbyRequests& requests);

}  // namespace lobby
