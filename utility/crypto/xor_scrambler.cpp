#include "utility/crypto/xor_scrambler.h"

#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The widest step any of the loops below takes at once.
constexpr size_t kWidth = 64;
constexpr size_t kMaxStep = 2 * kWidth;
constexpr size_t kMaxPeriod = 8192;

// The key laid out as a repeating stream: `period` bytes (a whole number of keys, at least
// one step long) followed by one more step of the same pattern, so that a step of key can
// be read at any offset below `period` without wrapping. Built once per thread and key.
class KeyStream {
 public:
  static const KeyStream& For(std::string_view key) {
    thread_local KeyStream last;
    if (last.key_ != key)
      last.Build(key);
    return last;
  }
  const uint8_t* Bytes() const { return bytes_.data(); }
  size_t Period() const { return period_; }

 private:
  void Build(std::string_view key) {
    key_.assign(key);
    // A whole number of keys and, for the usual short keys, of vectors too, so that the
    // offset into the stream comes back to 0 at a steady beat.
    // At least one step long, so that one subtraction brings an offset back below it.
    const size_t k = key.size();
    const size_t common = std::lcm(k, kMaxStep);
    period_ = common <= kMaxPeriod ? common : k * ((kMaxStep + k - 1) / k);
    bytes_.resize(period_ + kMaxStep);
    for (size_t i = 0; i < bytes_.size(); ++i)
      bytes_[i] = uint8_t(key[i % key.size()]);
  }

  std::string key_;
  std::basic_string<uint8_t> bytes_;
  size_t period_ = 0;
};

// Each combines whole vectors: out[i] = in[i] ^ key[i mod period], and returns how many
// bytes it did. The offset into the key stream steps by the vector width and wraps at the
// period (a multiple of the width for short keys).
#define XOR_VECTORS(width, ...)                 \
  const uint8_t* key = stream.Bytes();          \
  const size_t period = stream.Period();        \
  size_t i = 0;                                 \
  size_t at = 0;                                \
  for (; i + (width) <= length; i += (width)) { \
    __VA_ARGS__;                                \
    at += (width);                              \
    at = at >= period ? at - period : at;       \
  }                                             \
  return i

size_t XorPortable(uint8_t* out, const uint8_t* in, size_t length, const KeyStream& stream) {
  typedef uint8_t Chunk __attribute__((vector_size(16)));
  XOR_VECTORS(16, {
    Chunk a, b;
    std::memcpy(&a, in + i, sizeof a);
    std::memcpy(&b, key + at, sizeof b);
    a ^= b;
    std::memcpy(out + i, &a, sizeof a);
  });
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) size_t XorAvx2(uint8_t* out, const uint8_t* in, size_t length,
                                               const KeyStream& stream) {
  XOR_VECTORS(32, {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key + at));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(a, b));
  });
}

__attribute__((target("avx512f"))) size_t XorAvx512(uint8_t* out, const uint8_t* in, size_t length,
                                                    const KeyStream& stream) {
  // Two vectors a step: the loads of the second do not wait for the store of the first.
  XOR_VECTORS(2 * 64, {
    const __m512i a = _mm512_loadu_si512(in + i);
    const __m512i b = _mm512_loadu_si512(in + i + 64);
    const __m512i ka = _mm512_loadu_si512(key + at);
    const __m512i kb = _mm512_loadu_si512(key + at + 64);
    _mm512_storeu_si512(out + i, _mm512_xor_si512(a, ka));
    _mm512_storeu_si512(out + i + 64, _mm512_xor_si512(b, kb));
  });
}
#endif

#undef XOR_VECTORS

using XorFunction = size_t (*)(uint8_t*, const uint8_t*, size_t, const KeyStream&);

XorFunction PickXor() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f"))
    return XorAvx512;
  if (__builtin_cpu_supports("avx2"))
    return XorAvx2;
#endif
  return XorPortable;
}

}  // namespace

void XorBuffer(size_t length, void* output, const void* input, std::string_view key) {
  if (length == 0 || output == nullptr || input == nullptr)
    return;
  uint8_t* out = static_cast<uint8_t*>(output);
  const uint8_t* in = static_cast<const uint8_t*>(input);
  if (key.empty()) {
    std::memmove(out, in, length);
    return;
  }
  static const XorFunction xorVectors = PickXor();
  const KeyStream& stream = KeyStream::For(key);
  // Each output byte depends only on the input byte at the same place, so reading and
  // writing in one pass is also correct when both are the same buffer.
  size_t i = xorVectors(out, in, length, stream);
  const uint8_t* keyBytes = stream.Bytes();
  const size_t period = stream.Period();
  size_t at = i % period;
  // What the wide loop leaves (all of a small body) in words, not bytes: link messages are
  // mostly shorter than one wide step. The stream runs a step past its period, so a word of
  // key can be read at any offset below it.
  for (; i + sizeof(uint64_t) <= length; i += sizeof(uint64_t)) {
    uint64_t a, b;
    std::memcpy(&a, in + i, sizeof a);
    std::memcpy(&b, keyBytes + at, sizeof b);
    a ^= b;
    std::memcpy(out + i, &a, sizeof a);
    at += sizeof(uint64_t);
    at = at >= period ? at - period : at;
  }
  for (; i < length; ++i, ++at)
    out[i] = in[i] ^ keyBytes[at];
}
