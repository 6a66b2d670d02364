// What the table view does with a click on the 2-D view: sit down, watch, ask for the table
// password, refuse with a text, or nothing. Pure decision; the table view carries it out.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

struct SeatClickContext {
  int32_t code = 0;                // the 2-D view's click code
  int32_t tableStatus = 0;         // 2 while a game is played at the table
  int32_t playerState = 0;         // the player's own state in the room (0 when not listed)
  bool gameWindowVisible = false;  // the room's in-process game window is shown (not minimised)
  bool hasGameWindow = false;      // the room has an in-process game window
};

struct SeatClickAction {
  enum Kind { kNothing, kRefuse, kSitDown, kAskPassword, kShowGame };
  Kind kind = kNothing;
  bool watch = false;  // kSitDown and kAskPassword: watch the game instead of sitting down
  std::string text;    // kRefuse: the notice shown
};

// Players in state 4 or 6 are in a game, in state 11 managed by the server.
bool IsPlayingState(int32_t state);

// Codes 0, 1, 2, 3 and 5 (a table click, code 6, is sent as it stands by the caller). A
// click on the own seat brings back the room's game window when it is minimised: without a
// task bar (a desktop without a window manager) nothing else would.
SeatClickAction DecideSeatClick(const SeatClickContext& c);

}  // namespace lobby
