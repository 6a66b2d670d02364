// How the bank's pages and dialogs read what the player typed: an amount of gold, and the
// safe password's digest.
//
// Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lobby {

// Any typed amount above what a 32-bit field holds reads as this: more than any player
// holds, so a page's check against the gold held refuses it with its own text.
inline constexpr int64_t kAmountBeyondField = int64_t(1) << 31;

// An amount as the bank reads it: ASCII digits only, leading zeros read past ("000500" is
// 500); capped at kAmountBeyondField. An empty text, a sign, a letter, a space or a
// full-width digit is no amount at all: 0, which every page refuses.
int64_t ParseAmount(std::string_view text);

// A password as it leaves its edit: the MD5 of its bytes as 32 upper-case hex digits.
std::string PasswordDigest(const std::string& password);

}  // namespace lobby
