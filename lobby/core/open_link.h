// Opening a link a player clicked: only http and https addresses, handed to the system's
// URL opener as one argument (never through a shell). Tests install their own opener.
// User-interface thread.
#pragma once

#include <functional>
#include <string>

namespace lobby {

// True for "http://..." or "https://..." (scheme in any case) with no blank or control
// character, the only links the lobby hands on.
bool IsOpenableLink(const std::string& gbkLink);

// Receives the link converted to UTF-8; returns whether it was handed on.
using UrlOpener = std::function<bool(const std::string& utf8Url)>;
// Replaces the opener (null: the system's "xdg-open"). Returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);

// Opens the link when IsOpenableLink; false otherwise or when the opener fails.
bool OpenLink(const std::string& gbkLink);

}  // namespace lobby
