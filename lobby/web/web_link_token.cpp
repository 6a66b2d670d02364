/*
 * Builds the tokens and suffixes of web page addresses. The token makers join their fields with
 * "|" and pass the text to ScrambleToken; PageAddress then puts link, token and suffix together.
 */
#include "lobby/web/web_link_token.h"

#include <algorithm>
#include <cstdio>

#include "utility/crypto/base64.h"
#include "utility/crypto/xor_scrambler.h"

namespace WebLink {

std::string ScrambleToken(std::string_view text) {
  // A 1500-byte text is cut to its first 1024 bytes before scrambling.
  const size_t length = std::min(text.size(), kMaxTokenText);
  std::string scrambled(length, '\0');
  XorBuffer(length, scrambled.data(), text.data(), SCRAMBLE_KEY);
  // XOR can produce any byte value, zero included, so Base64 turns the result into plain text
  // characters.
  return Base64Encode(scrambled);
}

std::string MakeWebLinkToken(int32_t userId, std::string_view second) {
  // User 7 with "abc" gives "7|abc" before scrambling.
  return ScrambleToken(std::to_string(userId) + "|" + std::string(second));
}

std::string MakeWebLoginToken(std::string_view account, std::string_view passwordDigest) {
  return ScrambleToken(std::string(account) + "|" + std::string(passwordDigest));
}

std::string MakeMachineToken(std::string_view macAddress) {
  return ScrambleToken(macAddress);
}

std::string SkinSuffix(bool red) {
  return red ? "&skin=red" : "&skin=blue";
}

std::string SmallLayoutSuffix(bool smallLayout) {
  return smallLayout ? "&r=min" : "";
}

std::string PageAddress(std::string_view link, std::string_view token, std::string_view suffix) {
  std::string address(link);
  address += token;
  address += suffix;
  return address;
}

}  // namespace WebLink
