// What every feature's requests share: the session, the store, the windows' ports and the
// server links, the fitting of texts into fixed fields, and the sending of a record. Each
// request fills a zeroed record with the session values and the caller's arguments, picks
// the server link and hands the record to its sender. With no client for the link nothing
// is sent. Texts go into fixed fields: a text that does not fit its field (with the
// terminating zero) refuses the whole request, which then sends nothing and logs
// "<request> refused: text too long"; nothing is ever cut silently.
//
// Each feature's request class (account, bank, shop, mail, tasks, matches, wheel, admin,
// room, chat), in the feature's folder, derives virtually from CRequestBase, so that the
// lobby's one CLobbyRequests holds a single copy of it.
//
// User-interface thread only. Results: true when the record went to the sender and the
// sender accepted it; false when nothing was sent.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "lobby/core/log_sink.h"
#include "lobby/core/session.h"
#include "protocol/msg_client.h"
#include "protocol/records_sent.h"
#include "protocol/records_shared.h"

class CPool;

namespace lobby {

class CGameStore;
struct LobbyViews;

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

// Lobby-usable props: 2 to 7, 21, 22, 51, 52, 1200 to 1206, 1250 to 1254.
bool IsLobbyUsableProp(int32_t propId);

class CRequestBase {
 public:
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }
  // The machine code the logins carry (default: the first adapter's MAC address).
  void SetMachineCode(std::function<std::string()> code) { machineCode_ = std::move(code); }
  // The program folder whose config.ini [main] holds the web links.
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  // The web token's scrambler key (default: the key the servers use).
  void SetScrambleKey(std::string key) { scrambleKey_ = std::move(key); }

  // MSGSYSSYNC: server seconds x 1000 minus local milliseconds, in 32-bit arithmetic.
  void OnMSGSYSSYNC(int32_t serverSeconds);
  int32_t ServerClockOffset() const { return clockOffset_; }

  // The web token of the phone-charges and prop pages: "<user id>|<hash>" scrambled and
  // Base64-encoded.
  std::string WebToken() const;

 protected:
  CRequestBase(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);
  ~CRequestBase() = default;
  CRequestBase(const CRequestBase&) = delete;
  CRequestBase& operator=(const CRequestBase&) = delete;

  // The session's area id and user id, first in most records.
  template <typename R>
  static void FillSession(R& record, const CSession& session) {
    record.areaId = session.areaId;
    record.userId = session.userId;
  }
  // Copies a text into a fixed field with room for its terminating zero; false when it
  // does not fit (or holds a zero byte, which would end it early).
  template <size_t N>
  static bool Put(char (&field)[N], const std::string& text) {
    if (text.size() > N - 1 || text.find('\0') != std::string::npos)
      return false;
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = 0;
    return true;
  }
  // Hands `record` to `sender` on `link`; false without a link. A `trace` is logged at
  // debug level after the send ("CLobbyDlg::<trace>"), as the traced requests do.
  template <typename Link, typename R>
  bool Send(Link* link, bool (*sender)(Link&, const R&), const R& record,
            const std::string& trace = {}) {
    if (!link)
      return false;
    const bool sent = sender(*link, record);
    if (!trace.empty())
      Trace(trace);
    return sent;
  }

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
  // The configured `link` with the player's `token` after it.
  void OpenWebPage(const std::string& link, const std::string& token);
  // Props whose use is a web page: phone charges, and the props made on the web.
  static bool IsPhoneCharge(int32_t id) { return id >= 1300 && id <= 1304; }
  static bool IsCreateProp(int32_t id) {
    return id == 1401 || id == 1402 || id == 1403 || id == 105 || id == 106 || id == 107;
  }

  CSession& session_;
  CGameStore& store_;
  LobbyViews& views_;
  IRequestLinks& links_;

 private:
  void Trace(const std::string& trace);

  LogSink log_;
  std::function<std::string()> machineCode_;
  std::string programFolder_;
  std::string scrambleKey_;
  int32_t clockOffset_ = 0;
};

}  // namespace lobby
