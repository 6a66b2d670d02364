/*
 * Decides what a chosen player-menu entry leads to, and loads and lays out the quick phrases. An
 * outcome is only a record, holding a notice text or an action code, and the caller carries it
 * out. Phrases are kept under their index, and the layout takes that index for a line's position
 * and its link.
 */
#include "lobby/room/game_player_menu.h"

#include <algorithm>

#include "lobby/core/caches.h"
#include "lobby/room/game_chat.h"
#include "utility/files/ini_profile.h"

namespace lobby::game {

namespace {

constexpr int32_t kActKick = 2;
constexpr int32_t kNoticeFace = 1;
constexpr char kNotYet[] = "该功能正在开发中，敬请期待";

PlayerMenuOutcome Notice(std::string text) {
  return {PlayerMenuOutcome::kNotice, kNoticeFace, std::move(text), 0};
}

bool IsMember(const UserInfo& player, bool vipExpired) {
  return !vipExpired && player.value[UserInfo::kVipLevel] != 0;
}

}  // namespace

bool OffersKick(bool self, const UserInfo& own, bool vipExpired, int32_t roomType) {
  return !self && roomType == 2 && IsMember(own, vipExpired);
}

PlayerMenuOutcome DecideGamePlayerAction(int32_t action, bool self, const UserInfo& target,
                                         const UserInfo& own, bool vipExpired) {
  switch (action) {
    case kPlayerActionFriend:
      return Notice(self ? "不能加自己为好友" : kNotYet);
    case kPlayerActionBlackList:
      return Notice(self ? "不能把自己加入黑名单" : kNotYet);
    case kPlayerActionKick:
      // The first condition that fails picks the notice, so the order decides which reason the
      // player reads.
      if (self)
        return Notice("不能把自己踢出桌子");
      if (!IsMember(own, vipExpired))
        return Notice("只有会员才能使用该功能");
      if (IsUserBusy(target))
        return Notice("玩家正在游戏，不能使用该功能");
      // Strictly lower only: with own level 3 a target of level 2 can be kicked, while one of
      // level 3 gets the notice below.
      if (target.value[UserInfo::kVipLevel] < own.value[UserInfo::kVipLevel])
        return {PlayerMenuOutcome::kRequest, 0, {}, kActKick};
      return Notice("用户会员等级较高，不能使用该功能");
    default:
      return {};
  }
}

std::map<int32_t, std::string> LoadQuickPhrases(const std::string& punIni) {
  std::map<int32_t, std::string> phrases;
  const int count = IniGetInt("pun", "punnum", punIni);
  // Each index below the count gets an entry whatever the lookup returns, so the numbering has no
  // gaps.
  for (int i = 0; i < count; ++i)
    phrases[i] = IniGetString("pun", "pun" + std::to_string(i), punIni);
  return phrases;
}

bool MayQuickPhrase(const UserInfo& player) {
  return PlayerLevel(player) >= 10;
}

PhraseList LayoutPhraseList(const std::map<int32_t, std::string>& phrases,
                            const platform::Font& font,
                            const std::function<platform::Size(const std::string&)>& measure) {
  PhraseList list;
  for (const auto& [index, text] : phrases) {
    const platform::Size size = measure(text);
    // The top comes from the index, not from the lines before, which relies on equal line heights.
    // With height 20, index 2 spans 50 to 70 and the card becomes at least 80 tall.
    const int top = index * size.height + 10;
    const platform::Rect rect{10, top, size.width + 10, top + size.height};
    // Format 16: word break.
    list.lines.push_back({text, font, kGameTipColour, 16, rect, std::to_string(index)});
    list.size.width = std::max(list.size.width, rect.right + 5);
    list.size.height = std::max(list.size.height, rect.bottom + 10);
  }
  return list;
}

}  // namespace lobby::game
