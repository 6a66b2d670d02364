/*
 * Reads typed digits as a capped 64-bit amount and a password as its MD5 text.
 */
#include "lobby/bank/bank_input.h"

#include <algorithm>

#include "utility/crypto/md5.h"

namespace lobby {

int64_t ParseAmount(std::string_view text) {
  if (text.empty())
    return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return 0;
    // Capping at each digit keeps the product within 2^31 * 10 + 9, so a text of any length cannot
    // overflow.
    value = std::min(value * 10 + (c - '0'), kAmountBeyondField);
  }
  return value;
}

std::string PasswordDigest(const std::string& password) {
  return MD5HexString(password);
}

}  // namespace lobby
