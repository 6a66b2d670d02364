/*
 * Decides what a player menu choice leads to, from the two players' table numbers and whether the
 * chosen player is the local one. It sends and shows nothing itself: the result carries either a
 * notice or the action number to send. Refusals are tested before a request is made.
 */
#include "lobby/room/player_menu_action.h"

#include "lobby/core/caches.h"

namespace lobby {

namespace {

constexpr int32_t kActKick = 2;
constexpr int32_t kActInvite = 3;
constexpr char kNotYet[] = "该功能正在开发中，敬请期待";

PlayerMenuOutcome Notice(int32_t face, std::string text) {
  return {PlayerMenuOutcome::kNotice, face, std::move(text), 0};
}

PlayerMenuOutcome Request(int32_t act) {
  return {PlayerMenuOutcome::kRequest, 0, {}, act};
}

int32_t TableOf(const UserInfo& player) {
  return player.gameInfo.value[PlayerGameInfo::kTable];
}

}  // namespace

PlayerMenuOutcome DecidePlayerMenuAction(int32_t action, bool self, const UserInfo& target,
                                         const UserInfo& own) {
  const int32_t ownTable = TableOf(own), targetTable = TableOf(target);
  switch (action) {
    case kPlayerActionFriend:
      return Notice(1, self ? "不能加自己为好友" : kNotYet);
    case kPlayerActionBlackList:
      return Notice(1, self ? "不能把自己加入黑名单" : kNotYet);
    case kPlayerActionKick:
      if (self)
        return Notice(1, "该功能不能对自己使用");
      // Tables are compared once both are known to be seated; two players at -1 would otherwise
      // count as sharing a table.
      if (ownTable >= 0 && targetTable >= 0)
        return ownTable == targetTable ? Request(kActKick) : Notice(1, "该功能只能对同桌玩家使用");
      // The own table comes first, so with both at -1 the notice is about the local player.
      if (ownTable == -1)
        return Notice(1, "该功能必须自己在桌子上");
      if (targetTable == -1)
        return Notice(1, "玩家不在桌子上");
      return {};
    case kPlayerActionInvite:
      if (self)
        return Notice(1, "不能邀请自己游戏");
      if (ownTable < 0)
        return Notice(0, "请先坐下再邀请玩家游戏");
      return IsUserBusy(target) ? Notice(0, "玩家正在游戏中，不能接受邀请") : Request(kActInvite);
    default:
      return {};
  }
}

}  // namespace lobby
