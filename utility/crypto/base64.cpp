#include "utility/crypto/base64.h"

#include <array>
#include <cstdint>

#include "utility/crypto/crypto_libraries.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<bool, 256> MakeAlphabetTable() {
  std::array<bool, 256> table{};
  for (int i = 0; i < 64; ++i)
    table[uint8_t(kAlphabet[i])] = true;
  return table;
}

constexpr std::array<bool, 256> kInAlphabet = MakeAlphabetTable();

// libcrypto works on whole 4-character groups (and takes at most an int's worth at once).
constexpr size_t kMaxGroupsPerCall = (size_t(1) << 28) / 4;

int EncodeBlock(unsigned char* out, const unsigned char* in, int n) {
  return crypto_libraries::GetLibCrypto().encodeBlock(out, in, n);
}

int DecodeBlock(unsigned char* out, const unsigned char* in, int n) {
  return crypto_libraries::GetLibCrypto().decodeBlock(out, in, n);
}

}  // namespace

std::string Base64Encode(const void* data, size_t length) {
  const unsigned char* in = static_cast<const unsigned char*>(data);
  std::string out((length + 2) / 3 * 4, '\0');
  size_t written = 0;
  const size_t chunk = kMaxGroupsPerCall * 3;
  for (size_t at = 0; at < length; at += chunk) {
    const size_t n = length - at < chunk ? length - at : chunk;
    written += size_t(
        EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written), in + at, int(n)));
  }
  out.resize(written);
  return out;
}

std::string Base64Decode(std::string_view text) {
  // The text ends at "=", at the first character outside the alphabet, or at its end.
  size_t end = 0;
  while (end < text.size() && kInAlphabet[uint8_t(text[end])])
    ++end;
  const size_t whole = end / 4 * 4;
  std::string out(whole / 4 * 3 + 3, '\0');
  size_t written = 0;
  const size_t chunk = kMaxGroupsPerCall * 4;
  for (size_t at = 0; at < whole; at += chunk) {
    const size_t n = whole - at < chunk ? whole - at : chunk;
    const int got = DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                reinterpret_cast<const unsigned char*>(text.data() + at), int(n));
    if (got < 0)
      break;  // cannot happen: only alphabet characters are handed over
    written += size_t(got);
  }
  // A last group of 2 or 3 characters gives 1 or 2 bytes; a single character gives nothing.
  const size_t rest = end - whole;
  if (rest >= 2) {
    char group[4] = {'A', 'A', 'A', 'A'};
    for (size_t i = 0; i < rest; ++i)
      group[i] = text[whole + i];
    unsigned char bytes[3];
    if (DecodeBlock(bytes, reinterpret_cast<const unsigned char*>(group), 4) == 3) {
      for (size_t i = 0; i + 1 < rest; ++i)
        out[written++] = char(bytes[i]);
    }
  }
  out.resize(written);
  return out;
}
