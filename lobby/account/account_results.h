// The account's answers to MSGRESULT: the password changes (the login password's and the
// safe password's), the lobby and sign-up logins, the machine lock and the player-data
// page's profile.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include <cstdint>

#include "lobby/core/result_base.h"

namespace lobby {

// The fixed tables of the account's answers (the "other" text comes separately).
struct AccountResultTables {
  static const CodeText kPassword[];  // request 40, failures
  static const CodeText kLogin[];     // request 11001 (110003 handled apart)
  static const CodeText kProfile[];   // request 11020
};

class CAccountResults : public virtual CResultBase {
 public:
  CAccountResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnPassword(const MsgResult& m);     // 40
  void OnLobbyLogin(const MsgResult& m);   // 11001
  void OnSignUpLogin(const MsgResult& m);  // 12001
  void OnLock(const MsgResult& m);         // 11030
  void OnProfile(const MsgResult& m);      // 11020, shown on the player-data page
};

}  // namespace lobby
