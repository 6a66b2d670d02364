/*
 * Turns bytes into padded Base64 text and back, with a decode table built at compile time from the
 * same alphabet the encoder uses. Both directions collect bits in a 32-bit group, three bytes to
 * four characters, and handle an incomplete last group after the loop.
 */
#include "utility/base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // 0 is the value of 'A', so characters outside the alphabet need a negative mark.
  for (auto& v : table)
    v = -1;
  for (int i = 0; i < 64; ++i)
    table[uint8_t(kAlphabet[i])] = int8_t(i);
  return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(const void* data, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < length; i += 3) {
    uint32_t group = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  size_t rest = length - i;
  if (rest > 0) {
    uint32_t group = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    out += kAlphabet[group >> 18];
    out += kAlphabet[(group >> 12) & 63];
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  int count = 0;
  for (char c : text) {
    int8_t value = kDecode[uint8_t(c)];
    if (value < 0)
      break;  // "=" and every character outside the alphabet stop the text
    group = group << 6 | uint32_t(value);
    if (++count == 4) {
      out += char(group >> 16);
      out += char(group >> 8);
      out += char(group);
      group = 0;
      count = 0;
    }
  }
  if (count == 2) {
    // Two characters carry 12 bits, of which the low 4 are filler: "QQ" gives 16 << 6 | 16 = 1040,
    // and 1040 >> 4 = 65, 'A'.
    out += char(group >> 4);
  } else if (count == 3) {
    out += char(group >> 10);
    out += char(group >> 2);
  }
  return out;
}
