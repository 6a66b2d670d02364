// The tasks' answer to MSGRESULT: an action on a task, and a finished task's notice.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include "lobby/core/result_base.h"

namespace lobby {

// The fixed table of the tasks' answer (the "other" text comes separately).
struct TaskResultTables {
  static const CodeText kTask[];  // request 120
};

class CTaskResults : public virtual CResultBase {
 public:
  CTaskResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnTask(const MsgResult& m);  // 120
};

}  // namespace lobby
