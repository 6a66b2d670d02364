// The player-data page as the lobby's handlers see it. It sets its port in LobbyViews while
// it exists.
//
// User-interface thread only.
#pragma once

#include "protocol/records_shared.h"

namespace lobby {

struct CSession;

class IPlayerBaseView {
 public:
  virtual ~IPlayerBaseView() = default;
  virtual void ResetInfo() = 0;
  // Account, nickname, user id, VIP state, head (0..11) and sex, from the session.
  virtual void SetInfo(const CSession& session) = 0;
  virtual void SetPlayerValues(const PlayerValue& values) = 0;
  // The VIP level and whether its time has run out; the page's unsent choices stay.
  virtual void RefreshVip(int32_t level, bool expired) = 0;
};

}  // namespace lobby
