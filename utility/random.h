// Utility::CRandom: the lobby's own linear congruential generator, one state per object so
// that its sequence does not depend on any process-wide generator. An object is not
// thread-safe; give each thread its own or guard it.
#pragma once

#include <cstdint>

namespace Utility {

class CRandom {
 public:
  CRandom();  // seeded by Randomize
  virtual ~CRandom() = default;

  // Seeds from the wall-clock seconds, the tick count and the processor's time-stamp
  // counter, multiplied together modulo 2^32.
  void Randomize();
  void SetSeed(uint32_t value) { state_ = value; }

  // state = state * 214013 + 2531011; result = bits 16..30 of the new state (0..32767).
  int Next();
  // Next() modulo n; n below 1 is treated as 1 (always 0).
  int Next(int n);

 private:
  uint32_t state_;
};

}  // namespace Utility
