// The game of the sample program: a round's order of play, its winner and gains, and the
// window playing rounds against the computer players, who move after their pause.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "games/exesample/exesample_game.h"
#include "platform/clock.h"
#include "platform/ui/message_queue.h"

namespace exesample {
namespace {

TEST(CardRoundTest, SeatsPlayInTurnFromTheFirstAndTheHighestCardFirstPlayedWins) {
  const struct {
    std::array<int, kSeats> deck;
    int first;
    std::vector<int> order;  // the seats in the order they play
    int winner;
  } cases[] = {
      {{13, 2, 5}, 0, {0, 1, 2}, 0},
      {{3, 9, 7}, 1, {1, 2, 0}, 1},
      {{8, 8, 1}, 1, {1, 2, 0}, 1},  // equal cards: the first played wins
      {{8, 8, 1}, 2, {2, 0, 1}, 0},
      {{4, 6, 6}, 5, {2, 0, 1}, 2},  // the first seat counts round the table
  };
  for (const auto& c : cases) {
    CardRound round(c.deck, c.first);
    for (int seat : c.order) {
      EXPECT_EQ(round.Turn(), seat);
      EXPECT_EQ(round.Winner(), -1);
      EXPECT_EQ(round.Gain(seat), 0) << "nothing is won before the end";
      EXPECT_FALSE(round.Play((seat + 1) % kSeats)) << "out of turn";
      EXPECT_EQ(round.Card(seat), 0) << "not played yet";
      ASSERT_TRUE(round.Play(seat));
      EXPECT_EQ(round.Card(seat), c.deck[size_t(seat)]);
    }
    EXPECT_TRUE(round.Over());
    EXPECT_EQ(round.Turn(), -1);
    EXPECT_FALSE(round.Play(0));
    EXPECT_EQ(round.Winner(), c.winner) << c.deck[0] << c.deck[1] << c.deck[2];
    for (int seat = 0; seat < kSeats; ++seat)
      EXPECT_EQ(round.Gain(seat), seat == c.winner ? 2 * kStake : -kStake);
  }
}

TEST(GameWindowTest, RoundsAgainstTheComputerPlayers) {
  platform::ScopedManualClock clock;
  int closed = 0;
  GameWindow window([&] { ++closed; });
  ASSERT_TRUE(window.Open(false));
  auto wait = [&](int ms) {
    clock->Advance(ms);
    platform::MessageQueue::Current().PumpPending();
  };

  // The first round starts at the player: he plays, then each computer after its pause.
  window.DealNext({13, 2, 5});
  window.Press();
  ASSERT_TRUE(window.Round());
  EXPECT_EQ(window.Round()->Turn(), 0);
  window.Press();
  EXPECT_EQ(window.Round()->Turn(), 1);
  wait(GameWindow::kComputerPauseMs - 10);
  EXPECT_EQ(window.Round()->Turn(), 1) << "a computer player takes its pause";
  wait(10);
  EXPECT_EQ(window.Round()->Turn(), 2);
  window.Press();
  EXPECT_EQ(window.Round()->Turn(), 2) << "the button plays only on the player's turn";
  wait(GameWindow::kComputerPauseMs);
  EXPECT_TRUE(window.Round()->Over());
  EXPECT_EQ(window.Wins(), 1);
  EXPECT_EQ(window.Total(), 2 * kStake);

  // The next round starts one seat later: the computers first, then the player, who loses.
  window.DealNext({3, 3, 9});
  window.Press();
  EXPECT_EQ(window.Round()->Turn(), 1);
  wait(GameWindow::kComputerPauseMs);
  wait(GameWindow::kComputerPauseMs);
  EXPECT_EQ(window.Round()->Turn(), 0);
  window.Press();
  EXPECT_TRUE(window.Round()->Over());
  EXPECT_EQ(window.Round()->Winner(), 2);
  EXPECT_EQ(window.Wins(), 1);
  EXPECT_EQ(window.Losses(), 1);
  EXPECT_EQ(window.Total(), 2 * kStake - kStake);

  // Closing the window ends the game.
  EXPECT_EQ(closed, 0);
  platform::SendMessage(window.Handle(), platform::kMsgClose);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace exesample
