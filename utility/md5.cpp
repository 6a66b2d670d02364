/*
 * Computes MD5 digests, piecewise or in one call. MD5Init sets the start state, MD5Update feeds
 * bytes through a 64-byte buffer into Transform, and MD5Final pads, appends the length and writes
 * 16 bytes; one context must go through them in that order. MD5String and MD5HexString run the
 * whole sequence on a local context and turn the digest into 32 hex digits.
 */
#include "utility/md5.h"

#include <cstring>

#include "utility/text_format.h"

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// Per-round shift amounts and the sine-derived constants of the algorithm.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must stay within 1 to 31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

void Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Assembled as little-endian whatever the host's byte order or the block's alignment: 01 02 03
    // 04 gives 0x04030201.
    x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
           uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // The sum wraps modulo 2^32, as the algorithm requires. It is taken before the variables move
    // along, because it needs the old a and b.
    uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void MD5Init(MD5Context* context) {
  std::memcpy(context->state, kInitialState, sizeof kInitialState);
  context->countLow = 0;
  context->countHigh = 0;
  std::memset(context->buffer, 0, sizeof context->buffer);
}

void MD5Update(MD5Context* context, const void* data, size_t length) {
  const uint8_t* input = static_cast<const uint8_t*>(data);
  // The count is in bits, so the shift gives bytes and the mask the buffer's fill: after 70 bytes
  // (560 bits) 6 are waiting.
  size_t used = (context->countLow >> 3) & 0x3f;
  uint64_t bits = (uint64_t(context->countHigh) << 32 | context->countLow) + uint64_t(length) * 8;
  context->countLow = uint32_t(bits);
  context->countHigh = uint32_t(bits >> 32);

  size_t room = 64 - used;
  size_t i = 0;
  if (length >= room) {
    std::memcpy(context->buffer + used, input, room);
    Transform(context->state, context->buffer);
    // Further whole blocks are hashed straight from the input. With an empty buffer and 130 bytes,
    // 64 go through the buffer, 64 through this loop, and 2 are left for the buffer.
    for (i = room; i + 63 < length; i += 64)
      Transform(context->state, input + i);
    used = 0;
  }
  std::memcpy(context->buffer + used, input + i, length - i);
}

void MD5Final(uint8_t digest[16], MD5Context* context) {
  // The length is saved before padding, because MD5Update counts the padding bytes too.
  uint8_t lengthBytes[8];
  for (int i = 0; i < 4; ++i) {
    lengthBytes[i] = uint8_t(context->countLow >> (8 * i));
    lengthBytes[4 + i] = uint8_t(context->countHigh >> (8 * i));
  }
  static const uint8_t kPadding[64] = {0x80};
  size_t used = (context->countLow >> 3) & 0x3f;
  // Padding is at least one byte and ends at 56 modulo 64, leaving room for the 8 length bytes: 3
  // waiting bytes get 53, while 60 get 60 and spill into a second block.
  size_t padLength = used < 56 ? 56 - used : 120 - used;
  MD5Update(context, kPadding, padLength);
  MD5Update(context, lengthBytes, 8);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[i * 4 + j] = uint8_t(context->state[i] >> (8 * j));
  }
  context->state[0] = 0;
}

void HexEncode(const void* data, size_t count, char* output) {
  HexEncode(output, data, count);
}

// Replaces the text by its own digest, so hashing must finish before the digits are written. The
// size is the buffer's capacity: it bounds the search for the end of the text and must hold 32
// digits and a zero.
bool MD5String(char* buffer, size_t size) {
  if (buffer == nullptr || size < 33)
    return false;
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, buffer, strnlen(buffer, size));
  uint8_t digest[16];
  MD5Final(digest, &context);
  HexEncode(digest, 16, buffer);
  buffer[32] = '\0';
  return true;
}

std::string MD5HexString(std::string_view bytes) {
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, bytes.data(), bytes.size());
  uint8_t digest[16];
  MD5Final(digest, &context);
  std::string text(32, '\0');
  HexEncode(digest, 16, text.data());
  return text;
}
