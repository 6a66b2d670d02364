/*
 * Hands conversions between GBK, UTF-8 and UTF-16 to the platform encoding functions; the
 * overloads taking raw pointers test for null first, because no string_view may be built from a
 * null pointer with a length or by scanning for its terminator.
 */
#include "utility/text/code_page.h"

#include "platform/encoding.h"

void AnsiToUtf8(std::string& out, const char* gbk, size_t length) {
  out.clear();
  if (!gbk || length == 0)
    return;
  out = platform::GbkToUtf8(std::string_view(gbk, length));
}

std::string AnsiToUtf8(std::string_view gbk) {
  return platform::GbkToUtf8(gbk);
}

std::string Utf8ToAnsi(const char* utf8) {
  if (!utf8)
    return std::string();
  return platform::Utf8ToGbk(utf8);
}

std::string Utf8ToAnsi(std::string_view utf8) {
  return platform::Utf8ToGbk(utf8);
}

void Utf8ToAnsi3(std::string& out, const char* utf8, size_t length) {
  out.clear();
  if (!utf8 || length == 0)
    return;
  out = platform::Utf8ToGbk(std::string_view(utf8, length));
}

std::u16string AnsiToWide(std::string_view gbk) {
  return platform::GbkToUtf16(gbk);
}
