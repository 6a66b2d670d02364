// The lobby's handling of MSGRESULT, the servers' answer to most requests: each answered
// request id turns its result code into the notice the player sees, and a success into
// the few changes of state it brings (password digest, nickname, lock buttons, allowance
// claims, room entry...). Request ids not handled here are ignored.
//
// The code-to-text tables are exposed so that they can be checked row by row.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lobby/log_sink.h"
#include "platform/ui/types.h"
#include "protocol/records_recv.h"

class CMessageRouter;

namespace lobby {

class CGameStore;
class CLobbyRequests;
struct LobbyViews;
struct CSession;

// The relief-fund configuration (MSGLSSINGUPCFG): the allowance may be claimed below the
// gold limit, as many times as claims are left.
struct ReliefConfig {
  int32_t goldLimit = 0;
  int32_t claimsLeft = 0;
};

// One row of a code-to-text table.
struct CodeText {
  int32_t code;
  const char* text;
};

// The fixed tables of the answers (the "other" text comes separately).
struct ResultTables {
  static const CodeText kPassword[];        // request 40, failures
  static const CodeText kBank[];            // request 42 ("%s" is 存入/取出)
  static const CodeText kMail[];            // request 26
  static const CodeText kBuy[];             // request 110 (100064 handled apart)
  static const CodeText kUseProp[];         // request 100
  static const CodeText kTask[];            // request 120
  static const CodeText kLogin[];           // request 11001 (110003 handled apart)
  static const CodeText kEnterRoom[];       // request 13010 (113005, 113006 apart)
  static const CodeText kSitDown[];         // request 13080, the logged rows
  static const CodeText kLeaveRoom[];       // request 13130
  static const CodeText kProfile[];         // request 11020
  static const CodeText kAllowanceDaily[];  // request 11093
  static const CodeText kCardCode[];        // request 11120
  static const CodeText kWheel[];           // request 11130
  static const CodeText kSafePassword[];    // requests 41 and 80
};

// The text of `code` in a table ending with {0, nullptr}; null when absent.
const char* FindCodeText(const CodeText* table, int32_t code);

// Message 11031 to the main window: a player action for a room (wParam room id, lParam 2).
inline constexpr uint32_t WM_LOBBY_ROOMACTION = 11031;

class CResultHandler {
 public:
  CResultHandler(CSession& session, CGameStore& store, LobbyViews& views, CLobbyRequests& requests);

  void SetLogSink(LogSink sink) { log_ = std::move(sink); }
  // The allowance configuration the sign-up configuration message fills.
  void SetRelief(ReliefConfig* relief) { relief_ = relief; }
  // The main window, which gets message 11031.
  void SetMainWindow(platform::WindowHandle window) { mainWindow_ = window; }
  // Takes a room out of the set of rooms being connected.
  void SetEraseConnecting(std::function<void(int32_t)> erase) { erase_ = std::move(erase); }
  // Closes the lobby and sign-up links for good (reconnect count 0).
  void SetCloseServiceLinks(std::function<void()> close) { closeLinks_ = std::move(close); }

  // `roomId`: the game connection that carried the answer (0 from the other servers).
  void OnMSGRESULT(const MsgResult& msg, int32_t roomId);

 private:
  void Notice(int32_t face, const std::string& text);
  void LogReason(const std::string& text, int32_t code);
  void Log(int level, const std::string& line);

  void OnPassword(const MsgResult& m);
  void OnBank(const MsgResult& m);
  void OnMail(const MsgResult& m);
  void OnSafePasswordReset(const MsgResult& m);
  void OnVerifyCode(const MsgResult& m);
  void OnGetVerifyCode(const MsgResult& m);
  void OnGm(const MsgResult& m);
  void OnBuy(const MsgResult& m);
  void OnUseProp(const MsgResult& m);
  void OnTask(const MsgResult& m);
  void OnLobbyLogin(const MsgResult& m);
  void OnSignUpLogin(const MsgResult& m);
  void OnProfile(const MsgResult& m);
  void OnLock(const MsgResult& m);
  void OnAllowance(const MsgResult& m);
  void OnDailyGift(const MsgResult& m);
  void OnCardCode(const MsgResult& m);
  void OnWheel(const MsgResult& m);
  void OnEnterRoom(const MsgResult& m, int32_t roomId);
  void OnSitDown(const MsgResult& m, int32_t roomId);
  void OnLeaveRoom(const MsgResult& m, int32_t roomId);
  void OnPlayerAct(const MsgResult& m);

  CSession& session_;
  CGameStore& store_;
  LobbyViews& views_;
  CLobbyRequests& requests_;
  LogSink log_;
  ReliefConfig* relief_ = nullptr;
  platform::WindowHandle mainWindow_{};
  std::function<void(int32_t)> erase_;
  std::function<void()> closeLinks_;
};

// MSGRESULT, routed to `results`, and the relief-fund configuration, stored in `relief`.
void RegisterResultMessages(CMessageRouter& router, CResultHandler& results, ReliefConfig& relief);

}  // namespace lobby
