// Table chat rules: the bar's text by length, horn and level; phrase numbers; the lines of
// received messages.
#include <gtest/gtest.h>

#include "lobby/core/caches.h"
#include "lobby/room/game_chat.h"

namespace lobby::game {
namespace {

// A player whose experience is `hundreds` x 100.
UserInfo PlayerWith(int32_t hundreds) {
  UserInfo p;
  p.gameInfo.value[1] = hundreds;
  return p;
}

// The fewest hundreds of experience that reach level 10.
int32_t HundredsForLevel10() {
  int32_t h = 1;
  // Stops at the first count that reaches level 10, so when the search goes past 1, one hundred
  // less is still below it. The loop ends only because some amount of experience gives that level.
  while (GetLevelByExp(int64_t(h) * 100) < 10)
    ++h;
  return h;
}

TEST(GameChatTest, TheBarTextByLengthHornAndLevel) {
  const UserInfo high = PlayerWith(HundredsForLevel10());
  const UserInfo low = PlayerWith(HundredsForLevel10() - 1);
  // The two players sit one step apart on either side of the level limit. The table below relies
  // on this, so a wrong pair ends the test here.
  ASSERT_TRUE(MayTableChat(high));
  ASSERT_FALSE(MayTableChat(low));
  struct Case {
    std::string text;
    // Empty means there is no bag to count horns in, which differs from a bag holding 0: "@hi"
    // then goes out whole as kind 6 instead of being refused with kNoHorn.
    std::optional<int32_t> horns;
    const UserInfo* player;
    BarChat what;
    // A horn message is kind 4 and loses its "@", ordinary text is kind 6, and anything not sent
    // leaves 0 and an empty text.
    int32_t kind;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"", 1, &high, BarChat::kNothing, 0, ""},
      {std::string(125, 'a'), 0, &high, BarChat::kSend, 6, std::string(125, 'a')},
      {std::string(126, 'a'), 0, &high, BarChat::kTooLong, 0, ""},
      {"@", 1, &low, BarChat::kSend, 4, ""},
      {"@hi all", 2, &low, BarChat::kSend, 4, "hi all"},
      {"@hi", 0, &high, BarChat::kNoHorn, 0, ""},
      {"@hi", std::nullopt, &high, BarChat::kSend, 6, "@hi"},  // no bag: an ordinary text
      {"@hi", std::nullopt, &low, BarChat::kLevelTooLow, 0, ""},
      {"hello", 5, &low, BarChat::kLevelTooLow, 0, ""},
  };
  for (const Case& c : cases) {
    const BarChatDecision d = DecideBarChat(c.text, c.horns, *c.player);
    EXPECT_EQ(d.what, c.what) << c.text;
    EXPECT_EQ(d.kind, c.kind) << c.text;
    EXPECT_EQ(d.text, c.sent) << c.text;
  }
  EXPECT_EQ(ChatTooLongText(), "内容不能超过125个字符");
  EXPECT_EQ(PlayerLevel(PlayerWith(0)), 1);
}

TEST(GameChatTest, PhrasesAndReceivedLines) {
  EXPECT_EQ(PhraseNumber(3, '0'), 3);
  // '1' shifts the number by 100, so phrase 3 becomes 103, while '0' keeps it.
  EXPECT_EQ(PhraseNumber(3, '1'), 103);
  struct Case {
    int32_t kind;
    std::optional<std::string> line;
  };
  // Kinds 0 and 2 put the system label in place of the sender "s", and kind 11 shows the bare
  // text.
  const Case cases[] = {
      {0, "[系统消息]: t"}, {2, "[系统消息]: t"}, {3, "[s]: t"}, {4, "[s]: t"},
      {6, "[s]: t"},        {8, "[s]: t"},        {11, "t"},     {12, std::nullopt},
      {9, std::nullopt},    {10, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChatLine(c.kind, "s", "t"), c.line) << c.kind;
}

}  // namespace
}  // namespace lobby::game
