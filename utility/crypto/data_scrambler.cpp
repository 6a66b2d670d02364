#include "utility/crypto/data_scrambler.h"

#include <cstddef>

#include "utility/crypto/data_scrambler_keys.h"

namespace {

using namespace DataScramblerKeys;

uint32_t LoadWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreWord(uint8_t* p, uint32_t w) {
  p[0] = uint8_t(w);
  p[1] = uint8_t(w >> 8);
  p[2] = uint8_t(w >> 16);
  p[3] = uint8_t(w >> 24);
}

}  // namespace

uint32_t DataScramblerKeyStep(uint32_t w) {
  uint32_t low = w & 0xffffu;
  uint32_t high = w >> 16;
  uint32_t lowPart = ((low * kMultiplier + kAddend) >> 16) & 0xffffu;
  uint32_t highPart = (high * kMultiplier + kAddend) & 0xffff0000u;
  return (highPart | lowPart) ^ kSeed;
}

// The word count is a full size_t: every whole word of any block is keyed, so blocks of
// any size scramble and unscramble alike. Both directions make one pass: the substitution
// of a word's bytes is done as the word is keyed. Scrambling is bound by the key chain (each
// key follows from the word just scrambled); unscrambling reads its keys from the input, so
// its words do not wait for each other.
void ScrambleData(void* data, int len) {
  if (data == nullptr || len <= 0)
    return;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  const size_t length = size_t(len);
  const uint8_t* sub = kSubstitution.data();
  uint32_t key = kSeed;
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    const uint32_t w = uint32_t(sub[bytes[i]]) | uint32_t(sub[bytes[i + 1]]) << 8 |
                       uint32_t(sub[bytes[i + 2]]) << 16 | uint32_t(sub[bytes[i + 3]]) << 24;
    const uint32_t c = w ^ key;
    StoreWord(bytes + i, c);
    key = DataScramblerKeyStep(c);
  }
  for (; i < length; ++i)
    bytes[i] = sub[bytes[i]];
}

void UnscrambleData(void* data, int len) {
  if (data == nullptr || len <= 0)
    return;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  const size_t length = size_t(len);
  const uint8_t* inverse = kInverse.data();
  uint32_t key = kSeed;
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    const uint32_t c = LoadWord(bytes + i);
    const uint32_t w = c ^ key;
    key = DataScramblerKeyStep(c);
    bytes[i] = inverse[uint8_t(w)];
    bytes[i + 1] = inverse[uint8_t(w >> 8)];
    bytes[i + 2] = inverse[uint8_t(w >> 16)];
    bytes[i + 3] = inverse[uint8_t(w >> 24)];
  }
  for (; i < length; ++i)
    bytes[i] = inverse[bytes[i]];
}
