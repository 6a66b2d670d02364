// The bank's requests: money in and out of the bank, the transfer of gold, a game window's
// bank (on that room's game link), the forgotten safe password's reset with its
// verification codes, the card codes, the allowance and the daily gift bag.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/request_base.h"

namespace lobby {

class CBankRequests : public virtual CRequestBase {
 public:
  CBankRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  // ---- lobby link ----
  bool RequestBankInOut(int32_t kind, int32_t amount, const std::string& safeHash);
  bool RequestBankTransfer(int32_t value0, int32_t value4, int32_t value5, const std::string& text1,
                           const std::string& text2);
  bool RequestGetVerifyCode(int32_t channel);
  bool RequestVerifyCode(const std::string& code);
  bool RequestResetSafePassword(const std::string& text1, const std::string& text2);
  bool RequestCDKey(const std::string& text1, const std::string& text2);
  bool RequestGetLow();
  bool RequestOpenGiftBag();

  // ---- a room's game link: the bank in a game ----
  bool RequestBankOut(int32_t roomId, int32_t amount, const std::string& safeHash);
};

}  // namespace lobby
