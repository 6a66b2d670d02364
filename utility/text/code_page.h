// Conversions between GBK (the programs' code page), UTF-8 and UTF-16. Any thread.
// Invalid input becomes U+FFFD (towards UTF-8/UTF-16) or '?' (towards GBK).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// GBK to UTF-8; `out` is left empty for a null or empty input.
void AnsiToUtf8(std::string& out, const char* gbk, size_t length);
std::string AnsiToUtf8(std::string_view gbk);
// UTF-8 to GBK; empty for a null input.
std::string Utf8ToAnsi(const char* utf8);
std::string Utf8ToAnsi(std::string_view utf8);
// UTF-8 to GBK into `out`, for sequences of any length (one to four bytes).
void Utf8ToAnsi3(std::string& out, const char* utf8, size_t length);
// GBK to UTF-16.
std::u16string AnsiToWide(std::string_view gbk);

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::AnsiToUtf8;
using ::AnsiToWide;
using ::Utf8ToAnsi;
using ::Utf8ToAnsi3;
}  // namespace Utility
