// The mail's answer to MSGRESULT: the attachment of a mail taken.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include "lobby/core/result_base.h"

namespace lobby {

// The fixed table of the mail's answer (the "other" text comes separately).
struct MailResultTables {
  static const CodeText kMail[];  // request 26
};

class CMailResults : public virtual CResultBase {
 public:
  CMailResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnMail(const MsgResult& m);  // 26
};

}  // namespace lobby
