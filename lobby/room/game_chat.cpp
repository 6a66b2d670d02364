/*
 * Holds the rules of table chat and the player list's texts as plain functions over a UserInfo
 * record. Experience comes from two statistics, the level from experience, and the right to chat
 * at the table from both. DecideBarChat only returns a decision; its caller sends the message or
 * shows the notice.
 */
#include "lobby/room/game_chat.h"

#include <cstring>

#include "lobby/core/caches.h"

namespace lobby::game {

int64_t PlayerExperience(const UserInfo& player) {
  return 100 * int64_t(player.gameInfo.value[1]) + 50 * int64_t(player.gameInfo.value[2]);
}

int PlayerLevel(const UserInfo& player) {
  const int64_t experience = PlayerExperience(player);
  // Up to 98 the lookup is skipped. Statistics 1 and 0 give 100 experience, which does go through
  // GetLevelByExp.
  return experience <= 98 ? 1 : GetLevelByExp(experience);
}

bool MayTableChat(const UserInfo& player) {
  return PlayerExperience(player) >= 100 && PlayerLevel(player) >= 10;
}

BarChatDecision DecideBarChat(const std::string& text, std::optional<int32_t> hornCount,
                              const UserInfo& player) {
  if (text.empty())
    return {};
  // Counts bytes, not characters, and includes a leading '@'.
  if (text.size() > kChatMaxBytes)
    return {BarChat::kTooLong, 0, {}};
  // With a horn "@hi" becomes kind 4 with "hi". Without a bag the '@' is ordinary text and the
  // level rule below applies.
  if (text[0] == '@' && hornCount) {
    if (*hornCount >= 1)
      return {BarChat::kSend, 4, text.substr(1)};
    return {BarChat::kNoHorn, 0, {}};
  }
  if (!MayTableChat(player))
    return {BarChat::kLevelTooLow, 0, {}};
  return {BarChat::kSend, 6, text};
}

std::string ChatTooLongText() {
  return "内容不能超过" + std::to_string(kChatMaxBytes) + "个字符";
}

std::string ChatLevelText() {
  return "抱歉，只有游戏等级达到10级才能聊天，喇叭除外";
}

int32_t PhraseNumber(int32_t index, uint8_t sex) {
  // Compares with the character '0', not the number 0: index 5 gives 5 or 105.
  return sex == '0' ? index : index + 100;
}

std::optional<std::string> ChatLine(int32_t kind, const std::string& sender,
                                    const std::string& text) {
  switch (kind) {
    case 0:
    case 2:
      return "[系统消息]: " + text;
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      return "[" + sender + "]: " + text;
    case 11:
      return text;
    default:
      return std::nullopt;
  }
}

std::vector<std::string> PlayerRowTexts(const UserInfo& player, int32_t roomType) {
  const std::string vip = std::to_string(player.value[UserInfo::kVipLevel]);
  // The length is bounded by the array, so a name that fills it without a terminator is not read
  // past its end.
  const std::string nickname(player.nickname, strnlen(player.nickname, sizeof player.nickname));
  if (roomType == 0)
    return {vip, std::to_string(player.seat[1]), std::to_string(player.seat[0]), nickname,
            std::to_string(player.seat[2])};
  return {vip, "Lv." + std::to_string(PlayerLevel(player)), nickname,
          std::to_string(player.value[UserInfo::kGold])};
}

int32_t PlayerRowValue(const UserInfo& player, int32_t roomType) {
  return roomType == 0 ? player.seat[UserInfo::kSeatMatchTable]
                       : player.gameInfo.value[PlayerGameInfo::kTable];
}

}  // namespace lobby::game
