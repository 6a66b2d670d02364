// The wheel's answer to MSGRESULT: a spin started, or refused.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include "lobby/core/result_base.h"

namespace lobby {

// The fixed table of the wheel's answer (the "other" text comes separately).
struct WheelResultTables {
  static const CodeText kWheel[];  // request 11130
};

class CWheelResults : public virtual CResultBase {
 public:
  CWheelResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnWheel(const MsgResult& m);  // 11130
};

}  // namespace lobby
