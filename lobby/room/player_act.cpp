/*
 * Maps one player action and its reason code to a value describing what to show, and touches no
 * window itself. The action picks the branch, then the reason code, the bank gold and the presence
 * of a game window refine it. A default outcome, kNothing, means there is nothing to show.
 */
#include "lobby/room/player_act.h"

#include "utility/text/text_format.h"

namespace lobby {

PlayerActOutcome DecidePlayerAct(int32_t action, int32_t code, int32_t roomType,
                                 const std::string& actor, int32_t bankGold,
                                 const std::string& needGold, bool hasGameWindow) {
  using K = PlayerActOutcome::Kind;
  const bool tables = roomType >= 1 && roomType <= 3;
  switch (action) {
    case 0:
      return {K::kPlayerLeft, {}, 0, false};
    case 2:
      return {K::kNotice, FormatString("[%s]将您踢出桌子", actor.c_str()), 0, false};
    case 3:
      return {K::kInvitation, FormatString("[%s]邀请您加入游戏", actor.c_str()), code, false};
    case 4:
      // Other codes give the plain notice whether or not a game window is open; the gold shortage
      // needs one.
      if (code != kReasonShortOfGold)
        return {K::kNotice, "被强制离开桌子", 0, false};
      if (!hasGameWindow)
        return {};
      return bankGold > 0
                 ? PlayerActOutcome{K::kShortOfGold, "余额不足，请取出银行金币再试", 0, true}
                 : PlayerActOutcome{K::kShortOfGold, "金币余额不足", 0, false};
    case 5:
      // Unlike action 4, a gold shortage without a game window goes on to the notices below:
      // roomType 2 then gives the room text, 0 the match text and 4 nothing.
      if (code == kReasonShortOfGold && hasGameWindow)
        return bankGold > 0
                   ? PlayerActOutcome{K::kShortOfGold,
                                      FormatString("余额不足%s\n您可取出银行金币再试",
                                                   needGold.c_str()),
                                      0, true}
                   : PlayerActOutcome{K::kShortOfGold,
                                      FormatString("余额不足%s\n您可通过充值或者领低保获得金币",
                                                   needGold.c_str()),
                                      0, false};
      if (tables)
        return {K::kNotice, "被强制离开房间", 0, false};
      if (roomType == 0)
        return {K::kNotice, "被强制离开比赛", 0, false};
      return {};
    default:
      return {};
  }
}

}  // namespace lobby
