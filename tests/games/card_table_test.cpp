// The round's result line both sample games write: one form for a win and a loss, the gold
// without a sign, and after a loss the winner when the game names him.
#include <gtest/gtest.h>

#include <string>

#include "games/cards/card_table.h"

namespace sample_cards {
namespace {

TEST(GainLineTest, OneFormForBothSignsAndBothGames) {
  struct Case {
    long gain;
    const char* winner;
    const char* line;
  };
  const Case cases[] = {
      {20, "", "你赢了 20 金币"},
      {20, "电脑乙", "你赢了 20 金币"},  // a winner's line names nobody else
      {-10, "", "你输了 10 金币"},
      {-10, "电脑乙", "你输了 10 金币，电脑乙 赢了"},
      {-10, "2 号座位", "你输了 10 金币，2 号座位 赢了"},
      {0, "电脑甲", "你不输不赢"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GainLine(c.gain, c.winner), c.line) << c.gain << " " << c.winner;
}

}  // namespace
}  // namespace sample_cards
