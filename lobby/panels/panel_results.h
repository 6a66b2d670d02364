// The panels' answers to MSGRESULT: mail attachments, the use of props, tasks, the
// allowance and the daily gift, the wheel, and the profile of the player-data page.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include <cstdint>

#include "lobby/core/result_base.h"

namespace lobby {

// The fixed tables of the panels' answers (the "other" text comes separately).
struct PanelResultTables {
  static const CodeText kProfile[];  // request 11020
};

class CPanelResults : public virtual CResultBase {
 public:
  CPanelResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnProfile(const MsgResult& m);  // 11020, shown on the player-data page
};

}  // namespace lobby
