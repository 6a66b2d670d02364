// The shop link the player opens from the lobby: the configured link with the account and
// a token that changes every 100 seconds of server time.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lobby {

// The time part of the shop token: `localMs` plus the server clock offset (sign-extended)
// as a decimal number without its last five digits (it changes every 100 seconds).
std::string ShopTimeText(int64_t localMs, int32_t serverOffset);
// The shop link: link + "?username=" + the account URL-encoded + "&token=" + the first 20
// upper-case hex digits of the MD5 of "<passwordHash>@<time text>" (the text cut to 63
// bytes).
std::string BuildShopLink(std::string_view link, std::string_view account,
                          std::string_view passwordHash, int64_t localMs, int32_t serverOffset);

}  // namespace lobby
