// The shop's and the bag's answers to MSGRESULT: a purchase and the use of a prop.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include "lobby/core/result_base.h"

namespace lobby {

// The fixed tables of the shop's answers (the "other" text comes separately).
struct ShopResultTables {
  static const CodeText kBuy[];      // request 110 (100064 handled apart)
  static const CodeText kUseProp[];  // request 100
};

class CShopResults : public virtual CResultBase {
 public:
  CShopResults(CSession& session, CGameStore& store, LobbyViews& views);

  void OnBuy(const MsgResult& m);      // 110
  void OnUseProp(const MsgResult& m);  // 100
};

}  // namespace lobby
