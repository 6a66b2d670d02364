// The lucky wheel's pointer as a machine of ticks (one every 15 ms), without a window: it
// speeds up by 0.5 degrees a tick to a full 30 degrees, and after the stop brakes by 0.06 a
// tick from 285 degrees before the prize's angle, so that it comes to rest on the prize.
// The arithmetic is single precision, each step stored as a float before it is used, so
// that the braking run ends on the same tick on every machine.
//
// Also the winners' list beside the wheel: at most five entries, a single entry of type 2
// (a big prize) kept while the others rotate out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/records_shared.h"

namespace lobby {

// One sector of the wheel, from the wheel's config.lua.
struct WheelAward {
  int32_t id = 0;
  int32_t angle = 0;  // degrees: the pointer rests on this sector at that angle
  std::string name;
  std::string dsp;  // the prize text shown to the winner
};

enum SpinState : int32_t { SpinIdle = 0, SpinSpeedUp = 1, SpinFull = 2, SpinSlowDown = 3 };

class WheelSpin {
 public:
  static constexpr float kSpeedUp = 0.5f;
  static constexpr float kFullSpeed = 30.0f;
  static constexpr float kBrake = 0.06f;
  static constexpr float kBrakeLead = 285.0f;  // degrees the braking run covers past full turns

  // What one tick did.
  struct Tick {
    bool moved = false;      // the pointer moved: repaint
    bool fullSpeed = false;  // full speed reached with a known prize: the stop may be pressed
    bool atRest = false;     // the spin ended on this tick
  };

  // A granted spin for `award` (id 0 when the prize is not on the wheel): speeding up from
  // the current speed.
  void Start(const WheelAward& award);
  // The stop (the button, or the automatic one): braking from here; with a known prize the
  // pointer jumps to 285 degrees before its angle.
  void Stop();
  Tick OnTick();

  SpinState State() const { return state_; }
  float Angle() const { return angle_; }
  float Speed() const { return speed_; }
  float Target() const { return target_; }
  const WheelAward& Award() const { return award_; }

 private:
  SpinState state_ = SpinIdle;
  float angle_ = 0.0f;
  float speed_ = 0.0f;
  float target_ = 0.0f;
  WheelAward award_;
};

// The pointer angle after a step: above 360 it comes down by one turn.
float WrapAngle(float angle);

class WheelWinners {
 public:
  static constexpr size_t kMax = 5;
  // A type-2 entry stays while the others rotate out, for at most this long after its win.
  static constexpr int64_t kBigPrizeHold = 3600;

  // Appends `entry`; past five entries one goes (see the .cpp). `now`: seconds since 1970.
  void Add(const RouletteText& entry, int64_t now);
  // The player's own win waits here until the pointer comes to rest; a later one replaces it.
  void SetPending(const RouletteText& entry) { pending_ = entry; }
  // At rest: the pending win joins the list when it is the player's (`areaId`, `userId`).
  // True when it did.
  bool TakePending(int32_t areaId, int32_t userId, int64_t now);
  const RouletteText& Pending() const { return pending_; }

  const std::vector<RouletteText>& Entries() const { return entries_; }
  // The entries as they are drawn: newest first, equal times in arrival order.
  std::vector<RouletteText> NewestFirst() const;

 private:
  std::vector<RouletteText> entries_;
  RouletteText pending_;
};

}  // namespace lobby
