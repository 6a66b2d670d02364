// The account's answers to MSGRESULT: passwords, the bank, the safe password's reset and
// its verification codes, the administrators' operations, the shop, card codes, the lobby
// and sign-up logins, and the machine lock.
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
};

class CAccountResults : public virtual CResultBase {
 public:
  CAccountResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnPassword(const MsgResult& m);     // 40
  void OnLobbyLogin(const MsgResult& m);   // 11001
  void OnSignUpLogin(const MsgResult& m);  // 12001
  void OnLock(const MsgResult& m);         // 11030
};

}  // namespace lobby
