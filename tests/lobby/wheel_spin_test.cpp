// The lucky wheel's pointer, tick by tick: the speed-up to full speed, the braking run that
// ends exactly on the prize's angle (having slowed down onto its sector), a prize the wheel
// does not list, the turn wrap; and the winners' list: five entries at most, one big prize
// kept while it is recent, the player's own win held until the pointer rests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "lobby/wheel/wheel_spin.h"

namespace lobby {
namespace {

// Ticks until the spin rests (at most `limit`); the number of ticks it took, and the angle
// just before the last tick.
struct SpinRun {
  int ticks = 0;
  float angleBeforeRest = 0;
  int restTicks = 0;  // ticks that reported the rest
};
SpinRun TickToRest(WheelSpin& spin, int limit = 10000) {
  SpinRun run;
  while (run.ticks < limit && spin.State() != SpinIdle) {
    const float before = spin.Angle();
    const WheelSpin::Tick tick = spin.OnTick();
    ++run.ticks;
    if (tick.atRest) {
      ++run.restTicks;
      run.angleBeforeRest = before;
    }
  }
  return run;
}

// Degrees between two angles on the dial.
float DialDistance(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

TEST(WheelSpinTest, SpeedsUpInSixtyOneTicksThenBrakesOntoThePrize) {
  for (int32_t angle : {90, 0, 359, 180}) {
    SCOPED_TRACE(angle);
    WheelSpin spin;
    spin.Start({7, angle, "金币", "恭喜您获得金币"});
    int fullAt = 0;
    for (int i = 1; i <= 70 && fullAt == 0; ++i) {
      const WheelSpin::Tick tick = spin.OnTick();
      EXPECT_TRUE(tick.moved);
      if (tick.fullSpeed)
        fullAt = i;
      else
        EXPECT_FLOAT_EQ(spin.Speed(), 0.5f * static_cast<float>(i));
    }
    EXPECT_EQ(fullAt, 61);
    EXPECT_EQ(spin.State(), SpinFull);
    EXPECT_EQ(spin.Speed(), WheelSpin::kFullSpeed);
    // Full speed turns on until the stop.
    const float angle0 = spin.Angle();
    spin.OnTick();
    EXPECT_NEAR(DialDistance(spin.Angle(), angle0), 30.0f, 1e-3f);

    spin.Stop();
    EXPECT_EQ(spin.State(), SpinSlowDown);
    EXPECT_FLOAT_EQ(spin.Angle(), static_cast<float>(angle) - WheelSpin::kBrakeLead);
    const SpinRun run = TickToRest(spin);
    EXPECT_EQ(run.restTicks, 1);
    // Braking from 30 by 0.06 a tick: about 500 ticks (7.5 s at 15 ms).
    EXPECT_NEAR(run.ticks, 500, 1);
    // It slowed down onto the prize's sector, and rests exactly on its angle.
    EXPECT_LT(DialDistance(run.angleBeforeRest, static_cast<float>(angle)), 1.0f);
    EXPECT_EQ(spin.Angle(), static_cast<float>(angle));
    EXPECT_EQ(spin.Speed(), 0.0f);
    // At rest the ticks do nothing.
    const WheelSpin::Tick idle = spin.OnTick();
    EXPECT_FALSE(idle.moved || idle.atRest || idle.fullSpeed);
    EXPECT_EQ(spin.Angle(), static_cast<float>(angle));
  }
}

// A prize the wheel does not list: the stop never becomes usable, braking starts where the
// pointer is, and it rests on the previous target.
TEST(WheelSpinTest, AnUnlistedPrizeRestsOnThePreviousTarget) {
  WheelSpin spin;
  spin.Start({3, 120, "", ""});
  for (int i = 0; i < 100; ++i)
    spin.OnTick();
  spin.Stop();
  TickToRest(spin);
  ASSERT_EQ(spin.Angle(), 120.0f);

  spin.Start({});
  bool stopUsable = false;
  for (int i = 0; i < 100; ++i)
    stopUsable = spin.OnTick().fullSpeed || stopUsable;
  EXPECT_FALSE(stopUsable);
  EXPECT_EQ(spin.State(), SpinFull);
  const float from = spin.Angle();
  spin.Stop();
  EXPECT_EQ(spin.Angle(), from);
  const SpinRun run = TickToRest(spin);
  EXPECT_EQ(run.restTicks, 1);
  EXPECT_EQ(spin.Angle(), 120.0f);
}

TEST(WheelSpinTest, AboveOneTurnTheAngleComesDownOnce) {
  const struct {
    float in, out;
  } cases[] = {{360.0f, 360.0f}, {360.5f, 0.5f}, {0.0f, 0.0f}, {719.0f, 359.0f}, {-10.0f, -10.0f}};
  for (const auto& c : cases)
    EXPECT_EQ(WrapAngle(c.in), c.out) << c.in;
}

RouletteText Winner(int32_t user, int32_t type, int32_t time) {
  RouletteText t;
  t.areaId = 1;
  t.userId = user;
  t.type = type;
  t.time = time;
  std::snprintf(t.name, sizeof t.name, "玩家%d", user);
  std::snprintf(t.prize, sizeof t.prize, "%d金币", user * 100);
  return t;
}

std::vector<int32_t> Users(const std::vector<RouletteText>& list) {
  std::vector<int32_t> out;
  for (const RouletteText& t : list)
    out.push_back(t.userId);
  return out;
}

// Past five entries one goes: the oldest, unless exactly one entry is a big prize (type 2)
// that is still recent, which is passed over.
TEST(WheelSpinTest, TheWinnersListKeepsFiveAndARecentBigPrize) {
  const int64_t now = 1'800'000'000;
  const struct Case {
    const char* name;
    std::vector<int32_t> types;  // of users 1..6, in arrival order
    int64_t bigAge;              // seconds since the type-2 wins
    std::vector<int32_t> left;
  } cases[] = {
      {"no big prize", {1, 0, 1, 0, 1, 0}, 0, {2, 3, 4, 5, 6}},
      {"one recent big prize first", {2, 1, 0, 1, 0, 1}, 0, {1, 3, 4, 5, 6}},
      {"one recent big prize third", {1, 0, 2, 1, 0, 1}, 10, {2, 3, 4, 5, 6}},
      {"one big prize an hour old first", {2, 0, 0, 0, 0, 0}, 3600, {1, 3, 4, 5, 6}},
      {"one old big prize first", {2, 1, 0, 1, 0, 1}, 3601, {2, 3, 4, 5, 6}},
      {"two big prizes", {2, 2, 0, 1, 0, 1}, 0, {2, 3, 4, 5, 6}},
      {"all big prizes", {2, 2, 2, 2, 2, 2}, 0, {2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WheelWinners winners;
    for (int32_t i = 0; i < 6; ++i) {
      const int32_t type = c.types[static_cast<size_t>(i)];
      const int64_t time = type == 2 ? now - c.bigAge : now - 100 + i;
      winners.Add(Winner(i + 1, type, static_cast<int32_t>(time)), now);
      EXPECT_LE(winners.Entries().size(), WheelWinners::kMax);
    }
    EXPECT_EQ(Users(winners.Entries()), c.left);
  }
  // A seventh keeps rotating the others out while the big prize stays.
  WheelWinners winners;
  winners.Add(Winner(1, 2, static_cast<int32_t>(now)), now);
  for (int32_t user = 2; user <= 9; ++user)
    winners.Add(Winner(user, 1, static_cast<int32_t>(now)), now);
  EXPECT_EQ(Users(winners.Entries()), (std::vector<int32_t>{1, 6, 7, 8, 9}));
}

TEST(WheelSpinTest, WinnersAreDrawnNewestFirstEqualTimesInArrivalOrder) {
  WheelWinners winners;
  const int32_t times[] = {500, 900, 0, 900, 700};
  for (int32_t i = 0; i < 5; ++i)
    winners.Add(Winner(i + 1, 1, times[i]), 1000);
  EXPECT_EQ(Users(winners.NewestFirst()), (std::vector<int32_t>{2, 4, 5, 1, 3}));
  EXPECT_EQ(Users(winners.Entries()), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// The player's own win waits for the rest; a second one replaces the first; another
// player's pair does not take it.
TEST(WheelSpinTest, TheOwnWinWaitsForTheRest) {
  WheelWinners winners;
  winners.SetPending(Winner(7, 1, 100));
  winners.SetPending(Winner(8, 1, 200));
  EXPECT_TRUE(winners.Entries().empty());
  EXPECT_FALSE(winners.TakePending(1, 7, 300));
  EXPECT_TRUE(winners.Entries().empty());
  EXPECT_TRUE(winners.TakePending(1, 8, 300));
  ASSERT_EQ(Users(winners.Entries()), std::vector<int32_t>{8});
  EXPECT_STREQ(winners.Entries()[0].prize, "800金币");
  EXPECT_EQ(winners.Pending().userId, 0);
  // Taken once: the slot is empty now.
  EXPECT_FALSE(winners.TakePending(1, 8, 300));
  EXPECT_EQ(winners.Entries().size(), 1u);
}

}  // namespace
}  // namespace lobby
