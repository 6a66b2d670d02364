// Text helpers: printf-style formatting into a string, splitting at separators, pairs of
// integers, and hexadecimal text. Texts are GBK byte strings. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// printf-style formatting with no length limit.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Empties `out`; an empty text gives no field; otherwise every separator ends a field,
// empty fields count and the last field is kept ("a," gives "a" and ""). Returns the count.
int SplitString(std::string_view text, char separator, std::vector<std::string>& out);
// The same, returning the fields.
std::vector<std::string> SplitString(std::string_view text, char separator);
void SplitToStringArray(std::string_view text, char separator, std::vector<std::string>& out);
// Empties `out`; while text remains, the part before the next `separator` (three
// characters in the callers) is added and the text continues after it; the rest after the
// last separator is added when it is not empty.
void SplitByString(std::string_view text, std::string_view separator,
                   std::vector<std::string>& out);
// Fields at commas read as decimal integers (leading digits), taken two by two: fields / 2
// pairs. An empty text gives none.
std::vector<std::pair<int, int>> ParsePairs(std::string_view text);

// Two upper-case hexadecimal digits per byte, high nibble first, into `out` (2 x length
// bytes, no terminator). Returns true.
bool HexEncode(char* out, const void* bytes, size_t length);
std::string HexEncode(const void* bytes, size_t length);
// "0123456789ABCDEF"[value] for 0-15, '?' otherwise.
char HexDigit(int value);
// '0'-'9' give 0-9, 'A'-'F' 10-15, anything else 63.
int HexValue(char c);
// Reads digit pairs from `text` while a whole pair lies within `textLength`, neither
// character is NUL and fewer than `byteLimit` bytes were written; each byte is
// high * 16 + low (mod 256). The number of bytes written goes to `count`. Returns true.
bool HexDecode(size_t textLength, size_t byteLimit, const char* text, unsigned char* out,
               size_t* count);

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::FormatString;
using ::HexDecode;
using ::HexDigit;
using ::HexEncode;
using ::HexValue;
using ::ParsePairs;
using ::SplitByString;
using ::SplitString;
using ::SplitToStringArray;
}  // namespace Utility
