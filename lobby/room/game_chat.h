// The table chat rules of the game window: what the chat bar's text becomes (refused as too
// long, a horn message, a level-limited table message), the quick phrases' numbers, and
// the line a received chat message adds to the chat panel.
//
// Pure functions; user-interface thread by use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records_shared.h"

namespace lobby::game {

constexpr size_t kChatMaxBytes = 125;
constexpr int32_t kHornProp = 22;

// Experience 100 x the second plus 50 x the third statistic; the level 1 up to 98.
int64_t PlayerExperience(const UserInfo& player);
int PlayerLevel(const UserInfo& player);
// Table chat (not the horn) needs level 10 and 100 experience.
bool MayTableChat(const UserInfo& player);

enum class BarChat {
  kNothing,      // an empty text
  kTooLong,      // refused, the text stays in the edit
  kSend,         // send `kind` with `text`
  kNoHorn,       // "@" without a horn: the game hears OnPropMissing
  kLevelTooLow,  // refused with the level notice
};
struct BarChatDecision {
  BarChat what = BarChat::kNothing;
  int32_t kind = 0;
  std::string text;
};
// `hornCount` is the bag's count of the horn, nullopt without a bag.
BarChatDecision DecideBarChat(const std::string& text, std::optional<int32_t> hornCount,
                              const UserInfo& player);
std::string ChatTooLongText();  // "内容不能超过125个字符"
std::string ChatLevelText();    // the level notice
// A quick phrase's number: its index for a player whose gender byte is '0', else + 100.
int32_t PhraseNumber(int32_t index, uint8_t sex);

// The line a received chat message of `kind` adds to the panel; none for kinds that add
// no line.
std::optional<std::string> ChatLine(int32_t kind, const std::string& sender,
                                    const std::string& text);

// A player's row in the game window's player list. Table rooms: VIP level, "Lv.<level>",
// nickname, gold; match rooms (type 0): VIP level, the second, the first match value, the
// nickname and the third match value.
std::vector<std::string> PlayerRowTexts(const UserInfo& player, int32_t roomType);
// The row's value: the player's table, or in match rooms the fifth match value.
int32_t PlayerRowValue(const UserInfo& player, int32_t roomType);

}  // namespace lobby::game
