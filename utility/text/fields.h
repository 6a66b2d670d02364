// Text, number and field helpers over narrow GBK texts: amounts with separators and in
// Chinese capital numerals, dotted IPv4 addresses, hex digits, cutting a text without
// splitting a double-byte character, masking what the player typed, URL encoding, the
// checks of the input fields, the size of a multi-line text and copying to the clipboard.
//
// None keeps state; every function is safe to call from any thread (MeasureTextLines on the
// thread that owns the device context).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace platform {
class DeviceContext;
class Font;
}  // namespace platform

namespace Utility {

// ---- numbers and addresses ---------------------------------------------------------------

// Groups of three digits separated by "," up to 99,999,999,999; larger magnitudes are
// written without separators. A negative value gets "-" in front.
std::string FormatThousands(int64_t value);

// The amount in Chinese capital numerals with place units (壹拾万零壹 for 100001); the empty
// text for 0. Values below 0 or above 9999999999999 (13 digits) are outside the numerals'
// range and also give the empty text.
std::string ToChineseCapitalNumber(int64_t value);

// "a.b.c.d": a in bits 24-31, b in 16-23, c in 8-15, d in 0-7; each part read like atoi,
// missing parts 0, parts added so that one above 255 spills into the next field. Parts
// after the fourth are ignored.
uint32_t ParseIPv4(std::string_view text);
// The dotted form of bits 24-31, 16-23, 8-15 and 0-7.
std::string FormatIPv4(uint32_t address);

// '0'-'9' for 0-9, 'A'-'F' for 10-15 (the value is taken modulo 16).
char HexDigitChar(int value);
// A decimal digit's value; any other character c gives c - 55, so 'A'-'F' give 10-15.
int HexDigitValue(char c);

// ---- texts -------------------------------------------------------------------------------

// The first `n` bytes of the text, one byte fewer when the cut would split a double-byte
// character (counted as an odd number of bytes above 0x7F before the cut).
std::string TruncateMbcs(std::string_view text, size_t n);
// Copies with only ASCII letters changed; GBK bytes are left alone.
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
// "abcdef@x.com" -> "abc***@x.com"; a text without exactly one "@" is returned unchanged.
std::string MaskEmail(std::string_view text);
// The first 3 bytes and one "*" for each further byte; texts shorter than 4 bytes unchanged.
std::string MaskText(std::string_view text);
// Keeps ASCII letters and digits; every other byte becomes "%XX" (upper-case hex).
std::string UrlEncode(std::string_view text);
// "+" becomes a blank and "%XX" (either case) the byte it gives; a "%" without two hex
// digits after it is copied as it stands.
std::string UrlDecode(std::string_view text);
// The host of a plain-HTTP address: leading blanks dropped, the text cut at its next blank;
// when it starts with "http://" and has at least 8 bytes, the part after that prefix up to
// the next "/"; otherwise empty.
std::string GetUrlHost(std::string_view text);

// The size of the text drawn line by line (split at every line feed) in `font` (the
// device context's current font when `font` is null): the widest line and the sum of the
// line heights. The device context's font is the same afterwards. An empty text measures
// as one empty line.
platform::Size MeasureTextLines(platform::DeviceContext& dc, const platform::Font* font,
                                std::string_view text);

// Empties the clipboard and puts the text on it as plain GBK text. The result says whether
// the clipboard could be taken; the process's own clipboard always can, so it is true.
bool CopyTextToClipboard(std::string_view text);

// ---- field checks (bytes above 0x7F belong to GBK characters) ----------------------------

bool IsAllDigits(std::string_view text);             // empty text: true
bool HasNonAscii(std::string_view text);             // at least 2 bytes and one above 0x7F
bool IsAllNonAscii(std::string_view text);           // empty text: true
bool IsEmailChars(std::string_view text);            // letters, digits, "@", "."
bool IsEmailCharsOrNonAscii(std::string_view text);  // the same or bytes above 0x7F
bool HasOneAt(std::string_view text);                // exactly one "@"
// A mainland resident identity number: 15 digits (year 19xx), or 17 digits and the
// ISO 7064 MOD 11-2 check character (an upper-case "X" for 10), with a valid birth date.
bool IsValidIdNumber(std::string_view text);
bool IsLeapYear(int year);
bool IsValidDate(int year, int month, int day);

}  // namespace Utility
