// The lucky wheel's list of winners, which the core keeps from the sign-in on: the chat tells
// of every win whether or not the wheel window exists, and the window, made when it is first
// shown, shows the list as it stands then. The window draws the list again when told through
// its port (LobbyViews::wheel).
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "lobby/core/lobby_views.h"
#include "lobby/wheel/wheel_spin.h"
#include "protocol/records_recv.h"

namespace lobby {

class WheelModel {
 public:
  explicit WheelModel(LobbyViews& views) : views_(views) {}
  WheelModel(const WheelModel&) = delete;
  WheelModel& operator=(const WheelModel&) = delete;

  // A line of the list; `deferred`: the player's own win, listed once the pointer comes to
  // rest (TakePending).
  void AddWinner(bool deferred, const RouletteText& text);
  // At rest: the pending win joins the list when it is the player's; true when it did.
  bool TakePending(int32_t areaId, int32_t userId);

  const WheelWinners& Winners() const { return winners_; }

 private:
  LobbyViews& views_;
  WheelWinners winners_;
};

}  // namespace lobby
