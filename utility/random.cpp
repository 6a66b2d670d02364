/*
 * Advances one 32-bit state per draw and seeds it from clocks and the processor's counter.
 */
#include "utility/random.h"

#include <x86intrin.h>

#include "platform/clock.h"

namespace Utility {

CRandom::CRandom() {
  Randomize();
}

void CRandom::Randomize() {
  platform::Clock& clock = platform::GetClock();
  uint32_t seconds = uint32_t(clock.WallMs() / 1000);
  uint32_t ticks = uint32_t(clock.TickMs());
  uint32_t counter = uint32_t(__rdtsc());
  state_ = seconds * ticks * counter;
}

int CRandom::Next() {
  state_ = state_ * 214013u + 2531011u;
  return int((state_ >> 16) & 0x7fff);
}

int CRandom::Next(int n) {
  int value = Next();
  // The draw comes first, so the state advances even when n is below 2.
  return n > 1 ? value % n : 0;
}

}  // namespace Utility
