// What an answer to a pooled message box does, by the box's kind: a short list of steps the
// main window carries out in order. Kinds whose answer names OK act on OK alone; plain
// notices (3), login failures (24) and unknown kinds do nothing.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "lobby/popups/msgbox.h"

namespace lobby {

struct MsgBoxStep {
  enum Kind {
    kPostQuit,        // WM_LOBBY_QUIT
    kRestart,         // the lobby restarts
    kRoomState,       // WM_LOBBY_ROOMSTATE (a, b)
    kLobbyButton,     // the main window's button a
    kBankTab,         // the bank panel's tab a
    kBindMachine,     // bind (a 1) or unbind (a 0)
    kBankTransfer,    // the confirmed gold transfer of the request
    kGiveProp,        // the confirmed prop gift of the request
    kOpenSafetyLink,  // [playerdata] usersafe with "?username=" and the account
    kStandUp,         // stand up in room a, hide its game window
    kRoomListBack,    // the room list's back button
    kTableBack,       // the table view's back button
    kAcceptInvite,    // the invitation to table a of the current room
    kHideSignUpCard,  // the sign-up card of match room a
    kGameShop,        // the shop of room a's game window
    kBackToGames,     // the room window's game carousel
  };
  Kind kind;
  int32_t a = 0;
  int32_t b = 0;
  bool operator==(const MsgBoxStep&) const = default;
};

// `roomType`: the type of the room in `request.param` (kind 2 only).
std::vector<MsgBoxStep> MsgBoxAnswerSteps(int button, const MsgBoxRequest& request,
                                          int32_t roomType);

}  // namespace lobby
