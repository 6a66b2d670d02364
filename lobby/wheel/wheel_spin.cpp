/*
 * Moves the pointer tick by tick through speeding up, full speed and braking, and keeps the
 * bounded list of winners. Start and Stop only change state; OnTick does the moving and reports
 * what changed.
 */
#include "lobby/wheel/wheel_spin.h"

#include <algorithm>

namespace lobby {

// Takes off one turn at most: 365 becomes 5, while exactly 360 stays.
float WrapAngle(float angle) {
  return angle > 360.0f ? angle - 360.0f : angle;
}

void WheelSpin::Start(const WheelAward& award) {
  state_ = SpinSpeedUp;
  award_ = award;
}

void WheelSpin::Stop() {
  state_ = SpinSlowDown;
  // An unknown prize brakes from where the pointer is and rests on the previous target.
  if (award_.id != 0) {
    target_ = static_cast<float>(award_.angle);
    // The pointer jumps to a fixed lead before the target, so braking ends near the sector
    // wherever it was stopped.
    angle_ = target_ - kBrakeLead;
  }
}

WheelSpin::Tick WheelSpin::OnTick() {
  Tick tick;
  switch (state_) {
    case SpinIdle:
      return tick;
    case SpinSpeedUp:
      speed_ = speed_ + kSpeedUp;
      if (speed_ > kFullSpeed) {
        state_ = SpinFull;
        speed_ = kFullSpeed;
        tick.fullSpeed = award_.id != 0;
      }
      break;
    case SpinFull:
      break;
    case SpinSlowDown:
      speed_ = speed_ - kBrake;
      if (speed_ <= 0.0f) {
        speed_ = 0.0f;
        // Landing exactly on the target removes whatever distance the braking steps left over.
        angle_ = target_;
        state_ = SpinIdle;
        tick.atRest = true;
      }
      break;
  }
  angle_ = WrapAngle(angle_ + speed_);
  tick.moved = true;
  return tick;
}

void WheelWinners::Add(const RouletteText& entry, int64_t now) {
  entries_.push_back(entry);
  if (entries_.size() <= kMax)
    return;
  const auto isBig = [](const RouletteText& e) { return e.type == 2; };
  // Protection holds for a single big prize; with none or several, the oldest entry simply goes.
  if (std::count_if(entries_.begin(), entries_.end(), isBig) != 1) {
    entries_.erase(entries_.begin());
    return;
  }
  // The one big prize is passed over while it is recent; the oldest other entry goes.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!isBig(*it) || now - it->time > kBigPrizeHold) {
      entries_.erase(it);
      return;
    }
  }
}

bool WheelWinners::TakePending(int32_t areaId, int32_t userId, int64_t now) {
  if (pending_.areaId != areaId || pending_.userId != userId)
    return false;
  const RouletteText win = pending_;
  // Cleared so that the same win cannot be listed twice.
  pending_ = RouletteText{};
  Add(win, now);
  return true;
}

std::vector<RouletteText> WheelWinners::NewestFirst() const {
  std::vector<RouletteText> sorted = entries_;
  // Stable, so wins of the same second keep their order of arrival.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RouletteText& a, const RouletteText& b) { return a.time > b.time; });
  return sorted;
}

}  // namespace lobby
