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

// Each channel of `color` taken at coverage/255, rounded.
inline uint32_t Scaled(uint32_t color, uint32_t coverage) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t t = ((color >> shift) & 0xFF) * coverage + 0x80;
    out |= ((t + (t >> 8)) >> 8) << shift;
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

// The colour (16-bit lanes, two pixels' worth) at four coverage bytes, over four pixels.
inline __m128i ColorOverFour(__m128i color16, uint32_t coverage, __m128i below) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(0x0080);
  const __m128i by257 = _mm_set1_epi16(0x0101);
  // Each coverage byte spread over its pixel's four 16-bit lanes.
  const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(coverage)), zero);
  const __m128i words = _mm_unpacklo_epi16(bytes, bytes);
  const __m128i lanesLo = _mm_unpacklo_epi32(words, words);
  const __m128i lanesHi = _mm_unpackhi_epi32(words, words);
  const __m128i lo =
      _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(color16, lanesLo), half), by257);
  const __m128i hi =
      _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(color16, lanesHi), half), by257);
  return OverFour(_mm_packus_epi16(lo, hi), below);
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
  // The rest (fewer than eight) four at a time through copies padded with clear pixels.
  if (i < count) {
    alignas(16) uint32_t from[8] = {};
    alignas(16) uint32_t to[8] = {};
    const int rest = count - i;
    std::memcpy(from, source + i, size_t(rest) * sizeof(uint32_t));
    std::memcpy(to, target + i, size_t(rest) * sizeof(uint32_t));
    for (int k = 0; k < rest; k += 4) {
      __m128i* t = reinterpret_cast<__m128i*>(to + k);
      _mm_store_si128(t, OverFour(_mm_load_si128(reinterpret_cast<const __m128i*>(from + k)),
                                  _mm_load_si128(t)));
    }
    std::memcpy(target + i, to, size_t(rest) * sizeof(uint32_t));
    i = count;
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

void ColorThroughMask(uint32_t* target, const uint8_t* mask, int count, uint32_t color) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi8(char(0xFF));
  const __m128i half = _mm_set1_epi16(0x0080);
  const __m128i by257 = _mm_set1_epi16(0x0101);
  const __m128i byteMax = _mm_set1_epi16(0x00FF);
  const __m128i solid = _mm_set1_epi32(int(color));
  const __m128i color16 = _mm_unpacklo_epi8(solid, zero);
  const bool opaque = color >> 24 == 255;
  // Sixteen pixels from sixteen coverage bytes. With an opaque colour the scaled colour's
  // alpha is the coverage itself, so the part of the target kept is 255 - coverage, and
  // both products are rounded and summed in 16-bit lanes.
  auto sixteen = [&](uint32_t* to, const uint8_t* from) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) == 0xFFFF)
      return;
    __m128i* t = reinterpret_cast<__m128i*>(to);
    if (!opaque) {
      for (int k = 0; k < 4; ++k) {
        uint32_t coverage;
        std::memcpy(&coverage, from + 4 * k, sizeof coverage);
        if (coverage != 0)
          _mm_storeu_si128(t + k, ColorOverFour(color16, coverage, _mm_loadu_si128(t + k)));
      }
      return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, full)) == 0xFFFF) {
      for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(t + k, solid);
      return;
    }
    const __m128i words[2] = {_mm_unpacklo_epi8(m, zero), _mm_unpackhi_epi8(m, zero)};
    for (int k = 0; k < 4; ++k) {
      const __m128i w = words[k / 2];
      const __m128i pairs = k % 2 ? _mm_unpackhi_epi16(w, w) : _mm_unpacklo_epi16(w, w);
      const __m128i lanes[2] = {_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
      const __m128i below = _mm_loadu_si128(t + k);
      const __m128i targets[2] = {_mm_unpacklo_epi8(below, zero), _mm_unpackhi_epi8(below, zero)};
      __m128i sums[2];
      for (int h = 0; h < 2; ++h) {
        const __m128i ink =
            _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(color16, lanes[h]), half), by257);
        const __m128i kept = _mm_mulhi_epu16(
            _mm_adds_epu16(_mm_mullo_epi16(targets[h], _mm_xor_si128(lanes[h], byteMax)), half),
            by257);
        sums[h] = _mm_adds_epu16(ink, kept);
      }
      _mm_storeu_si128(t + k, _mm_packus_epi16(sums[0], sums[1]));
    }
  };
  for (; i + 16 <= count; i += 16)
    sixteen(target + i, mask + i);
  // The rest through sixteen-pixel copies whose clear padding leaves the pixels as they are.
  if (i < count) {
    alignas(16) uint8_t coverage[16] = {};
    alignas(16) uint32_t pixels[16] = {};
    const int rest = count - i;
    std::memcpy(coverage, mask + i, size_t(rest));
    std::memcpy(pixels, target + i, size_t(rest) * sizeof(uint32_t));
    sixteen(pixels, coverage);
    std::memcpy(target + i, pixels, size_t(rest) * sizeof(uint32_t));
    i = count;
  }
#endif
  for (; i < count; ++i)
    if (mask[i] != 0)
      target[i] = OverPixel(Scaled(color, mask[i]), target[i]);
}

}  // namespace platform::pixel_rows
