/*
 * Turns the kind of an answered message box and the button pressed into a list of steps, without
 * carrying out any of them. The kind picks the branch and most branches then test the button; the
 * two low-gold kinds, 13 and 14, share one helper for that. An empty list means the answer has no
 * effect. Nothing is stored between calls.
 */
#include "lobby/main_window/msgbox_answers.h"

#include "lobby/main_window/lobby_buttons.h"

namespace lobby {

namespace {

constexpr int kBankTabDeposit = 10001;
constexpr int kBankTabWithdraw = 10010;
constexpr int kBankTabSafePassword = 10023;
// Bits of WM_LOBBY_ROOMSTATE: 2 tells the room the player leaves, 1 closes it.
constexpr int32_t kLeaveAndClose = 3;

using S = MsgBoxStep;

// Any button other than these three gives no steps, so a caller may append the result unchecked.
std::vector<S> LowGold(int button) {
  switch (button) {
    case kMsgIdRecharge:
      return {{S::kLobbyButton, kBtnRecharge}};
    case kMsgIdAllowance:
      return {{S::kLobbyButton, kBtnGetLow}};
    case kMsgIdOk:
      return {{S::kBankTab, kBankTabWithdraw}, {S::kLobbyButton, kBtnBank}};
    default:
      return {};
  }
}

}  // namespace

std::vector<MsgBoxStep> MsgBoxAnswerSteps(int button, const MsgBoxRequest& r, int32_t roomType) {
  const bool ok = button == kMsgIdOk;
  switch (r.kind) {
    case 1:
      if (ok || button == kMsgIdQuitLobby)
        return {{S::kPostQuit}};
      if (button == kMsgIdChangeAccount)
        return {{S::kRestart}};
      return {};
    case 2:
      if (!ok)
        return {};
      // The room type counts only here: types 2 and 3 stand up and get no room-state step.
      if (roomType == 2 || roomType == 3)
        return {{S::kStandUp, r.param}};
      return {{S::kRoomState, r.param, kLeaveAndClose}};
    case 4:
      // The vector type is spelled out because a bare braced list cannot be an operand of ?:.
      return ok ? std::vector<S>{{S::kRoomState, r.param, kLeaveAndClose}} : std::vector<S>{};
    case 5:
      return ok ? std::vector<S>{{S::kRestart}} : std::vector<S>{};
    case 7:
      return ok ? std::vector<S>{{S::kBindMachine, 1}} : std::vector<S>{};
    case 8:
      return ok ? std::vector<S>{{S::kBindMachine, 0}} : std::vector<S>{};
    case 9:
      return ok ? std::vector<S>{{S::kRoomState, r.param, kLeaveAndClose}, {S::kRoomListBack}}
                : std::vector<S>{};
    case 11:
      return ok ? std::vector<S>{{S::kRoomState, r.param, kLeaveAndClose}, {S::kTableBack}}
                : std::vector<S>{};
    case 12:
      return ok ? std::vector<S>{{S::kAcceptInvite, r.param}} : std::vector<S>{};
    case 13:
      return LowGold(button);
    // The room is left and closed whatever the button; OK gives three steps: room state, withdraw
    // tab, bank button.
    case 14: {
      std::vector<S> steps{{S::kRoomState, r.param, kLeaveAndClose}};
      for (const S& s : LowGold(button))
        steps.push_back(s);
      return steps;
    }
    // This kind, 16 and 25 ignore the button, so even a cancel yields their steps.
    case 15:
      return {{S::kBankTab, kBankTabSafePassword}};
    case 16:
      return {{S::kBankTab, kBankTabDeposit}, {S::kLobbyButton, kBtnBank}};
    // Buy is the accepting button here, so OK does nothing. A param of 0 means no room and leads
    // to the lobby's store button.
    case 17:
      if (button != kMsgIdBuy)
        return {};
      if (r.param != 0)
        return {{S::kGameShop, r.param}};
      return {{S::kLobbyButton, kBtnStore}};
    case 18:
      return ok ? std::vector<S>{{S::kOpenSafetyLink}} : std::vector<S>{};
    case 20:
      return ok ? std::vector<S>{{S::kHideSignUpCard, r.param}} : std::vector<S>{};
    case 21:
      return ok ? std::vector<S>{{S::kBankTransfer}} : std::vector<S>{};
    case 22:
      return ok ? std::vector<S>{{S::kLobbyButton, kBtnMail}} : std::vector<S>{};
    case 23:
      return ok ? std::vector<S>{{S::kGiveProp}} : std::vector<S>{};
    case 25:
      return {{S::kBackToGames}};
    default:
      return {};
  }
}

}  // namespace lobby
