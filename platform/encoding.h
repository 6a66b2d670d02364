// Conversions between the programs' GBK text and the UTF-8 / UTF-16 that the display, the
// font engine and the file system's names need. Invalid input bytes become U+FFFD (or '?'
// towards GBK) instead of failing the whole text.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when every byte is below 0x80: no conversion is needed either way.
bool IsAscii(std::string_view text);

}  // namespace platform
