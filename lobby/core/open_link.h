// Opening a link a player clicked: only http and https addresses, handed to the system's
// URL opener as one argument (never through a shell), and the address shown to the player
// when it could not be opened. Tests install their own opener.
// User-interface thread.
#pragma once

#include <functional>
#include <string>

namespace lobby {

// True for "http://..." or "https://..." (scheme in any case) with no blank or control
// character, the only links the lobby hands on.
bool IsOpenableLink(const std::string& gbkLink);

// The link as the player is shown it: without its query and fragment, where the game
// centre's links carry the player's token.
std::string ShownLinkAddress(const std::string& gbkLink);

// Receives the link converted to UTF-8; returns whether it was handed on.
using UrlOpener = std::function<bool(const std::string& utf8Url)>;
// Replaces the opener (null: the system's "xdg-open"). Returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);

// How the system's opener ended (platform::UrlOpenerEnd: its exit status, 0 when the desktop
// took the link on), called on a thread of the opener's own.
using LinkOpenerEnd = std::function<void(int status)>;

// Opens the link when IsOpenableLink; false otherwise or when the opener could not be
// started. `ended`, when set, learns how the system's opener ended (a replaced opener tells
// nothing more than its answer).
bool OpenLink(const std::string& gbkLink, LinkOpenerEnd ended = {});

}  // namespace lobby
