#include "platform/gfx/pixel_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::pixel_rows {
namespace {

// One channel of `below` kept at keep/255: x / 255 rounded, as (t + t / 256) / 256 with
// t = x + 128, which is exact for every product of two bytes.
inline uint32_t OverPixel(uint32_t source, uint32_t below) {
  const uint32_t keep = 255 - (source >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t t = ((below >> shift) & 0xFF) * keep + 0x80;
    t = (t + (t >> 8)) >> 8;
    const uint32_t sum = ((source >> shift) & 0xFF) + t;
    out |= (sum > 255 ? 255 : sum) << shift;
  }
  return out;
}

#if defined(__SSE2__)
// Four pixels over four: the same arithmetic in 16-bit lanes, (t * 257) >> 16 standing for
// (t + t / 256) / 256.
inline __m128i OverFour(__m128i source, __m128i below) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi16(0x00FF);
  const __m128i half = _mm_set1_epi16(0x0080);
  const __m128i by257 = _mm_set1_epi16(0x0101);
  __m128i srcLo = _mm_unpacklo_epi8(source, zero);
  __m128i srcHi = _mm_unpackhi_epi8(source, zero);
  __m128i keepLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcLo, 0xFF), 0xFF);
  __m128i keepHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcHi, 0xFF), 0xFF);
  keepLo = _mm_xor_si128(keepLo, alphaMask);
  keepHi = _mm_xor_si128(keepHi, alphaMask);
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), keepLo);
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), keepHi);
  lo = _mm_mulhi_epu16(_mm_adds_epu16(lo, half), by257);
  hi = _mm_mulhi_epu16(_mm_adds_epu16(hi, half), by257);
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), source);
}
#endif

}  // namespace

void Copy(uint32_t* target, const uint32_t* source, int count) {
  if (count > 0)
    std::memcpy(target, source, size_t(count) * sizeof(uint32_t));
}

void Over(uint32_t* target, const uint32_t* source, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Eight pixels a step: a picture's clear margins and opaque inside are long runs, which
  // cost a test and at most a store.
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 8 <= count; i += 8) {
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
    const __m128i alphas = _mm_and_si128(_mm_and_si128(s0, s1), alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alpha)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), s0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 4), s1);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(s0, s1), zero)) == 0xFFFF)
      continue;
    __m128i* t = reinterpret_cast<__m128i*>(target + i);
    _mm_storeu_si128(t, OverFour(s0, _mm_loadu_si128(t)));
    _mm_storeu_si128(t + 1, OverFour(s1, _mm_loadu_si128(t + 1)));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t s = source[i];
    if (s >> 24 == 255)
      target[i] = s;
    else if (s != 0)
      target[i] = OverPixel(s, target[i]);
  }
}

}  // namespace platform::pixel_rows
