// Byte-level helpers over GBK texts that must respect double-byte characters: a name compare
// that folds only ASCII letters, and cutting a text to a byte limit. Pure functions, any
// thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Utility {

// True when the texts are equal without regard to ASCII case. The second byte of a
// double-byte character (which may lie in 'A'-'Z') is compared as it is, so two different
// Chinese names never compare equal.
bool GbkEqualsNoCase(std::string_view a, std::string_view b);

// The text with its ASCII letters in lower case, double-byte characters as they are: two
// texts are GbkEqualsNoCase exactly when their folds are equal, so a fold can key a map.
std::string GbkFoldNoCase(std::string_view text);

// At most `limit` bytes of `text`, never ending between the two bytes of a double-byte
// character.
std::string CutGbk(std::string_view text, size_t limit);

// True when `name` is exactly one path component: not empty, not "." or "..", and without
// '/', '\', ':' or control bytes outside the second byte of a double-byte character (which
// may be 0x5C without being a separator). Texts from servers or downloaded files that end up
// in a path are checked with it.
bool IsPlainPathComponent(std::string_view name);

}  // namespace Utility
