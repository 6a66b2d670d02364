// The tokens the lobby appends to the game centre's web addresses, and the page addresses
// built from them. A token is the text scrambled with the shared key (XorBuffer with
// SCRAMBLE_KEY, at most 1024 bytes) and Base64-encoded; it is the player's credential on
// the web side, so it is never written to the log.
//
// Pure functions; safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace WebLink {

// The most bytes of a text that are scrambled; a longer text is cut.
inline constexpr size_t kMaxTokenText = 1024;

// Scrambles the bytes of `text` (cut to kMaxTokenText) and encodes them with Base64.
std::string ScrambleToken(std::string_view text);

// The web-link token of a player page: "%d|%s" of the user id and `second` (the account
// for most pages, the password digest where a page asks for it).
std::string MakeWebLinkToken(int32_t userId, std::string_view second);

// The token of the web login: "%s|%s" of the account and the password digest.
std::string MakeWebLoginToken(std::string_view account, std::string_view passwordDigest);

// The registration page's token, made from the machine's MAC address text; empty for an
// empty address.
std::string MakeMachineToken(std::string_view macAddress);

// "&skin=red" when `red`, else "&skin=blue".
std::string SkinSuffix(bool red);
// "&r=min" in the small lobby layout, else empty.
std::string SmallLayoutSuffix(bool smallLayout);

// The configured link immediately followed by the token and the suffix (nothing inserted).
std::string PageAddress(std::string_view link, std::string_view token,
                        std::string_view suffix = {});

}  // namespace WebLink
