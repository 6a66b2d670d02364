/*
 * Builds the shop address from the account and a token hashed over the password hash and a
 * shortened server time.
 */
#include "lobby/shop/shop_link.h"

#include "utility/crypto/md5.h"
#include "utility/text/fields.h"

namespace lobby {

std::string ShopTimeText(int64_t localMs, int32_t serverOffset) {
  std::string text = std::to_string(localMs + int64_t(serverOffset));
  // A sum of 1700000123456 becomes 17000001; a number of five characters or fewer gives an empty
  // text.
  return text.size() > 5 ? text.substr(0, text.size() - 5) : std::string();
}

std::string BuildShopLink(std::string_view link, std::string_view account,
                          std::string_view passwordHash, int64_t localMs, int32_t serverOffset) {
  std::string text = std::string(passwordHash) + "@" + ShopTimeText(localMs, serverOffset);
  if (text.size() > 63)
    text.resize(63);
  std::string token = MD5HexString(text).substr(0, 20);
  return std::string(link) + "?username=" + Utility::UrlEncode(account) + "&token=" + token;
}

}  // namespace lobby
