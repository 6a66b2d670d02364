/*
 * Converts numbers, addresses and typed texts to and from their written forms, and tests the
 * contents of input fields. The character checks and the URL functions share the byte classifiers
 * in the anonymous namespace, the identity number check builds on the digit and date checks, and
 * cutting a text is left to CutGbk so that character boundaries are respected. Measuring selects a
 * font into the caller's device context and must put the old one back before it returns. Copying
 * replaces whatever the clipboard held.
 */
#include "utility/text/fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/ui/clipboard.h"
#include "utility/text/gbk_text.h"

namespace {

// The cast matters where plain char is signed: a GBK byte such as 0xB0 would be negative there and
// never compare above 0x7F.
bool IsHighByte(char c) {
  return static_cast<unsigned char>(c) > 0x7F;
}
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Value of a hex digit of either case, -1 for anything else.
int HexNibble(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

size_t CountChar(std::string_view text, char c) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace

namespace Utility {

// ---- numbers and addresses ---------------------------------------------------------------

std::string FormatThousands(int64_t value) {
  // Work unsigned so that the most negative value has a magnitude too.
  const uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char buffer[48];
  // The sign is left out here and added at the end, so -1234567 is grouped as 1,234,567 and then
  // gets its "-". The buffer has ample room, since the longest magnitude has 19 digits.
  if (v < 1000ULL) {
    std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v));
  } else if (v < 1000000ULL) {
    // Groups after the first are padded to three digits; without the padding 1005 would read "1,5"
    // instead of "1,005".
    std::snprintf(buffer, sizeof buffer, "%llu,%03llu", v / 1000ULL, v % 1000ULL);
  } else if (v <= 999999999ULL) {
    std::snprintf(buffer, sizeof buffer, "%llu,%03llu,%03llu", v / 1000000ULL,
                  v / 1000ULL % 1000ULL, v % 1000ULL);
  } else if (v <= 99999999999ULL) {
    std::snprintf(buffer, sizeof buffer, "%llu,%03llu,%03llu,%03llu", v / 1000000000ULL,
                  v / 1000000ULL % 1000ULL, v / 1000ULL % 1000ULL, v % 1000ULL);
  } else {
    std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(v));
  }
  return value < 0 ? "-" + std::string(buffer) : std::string(buffer);
}

// Walks the decimal digits from the left in groups that end at places 9 (亿) and 5 (万). For 100001
// the first digit gives 壹拾, the zero at place 5 closes its group with 万, and the three zeros after
// it are held back until the last digit gives 零壹.
std::string ToChineseCapitalNumber(int64_t value) {
  if (value <= 0 || value > 9999999999999LL)
    return std::string();
  static const char* const kNumerals[10] = {"零", "壹", "贰", "叁", "肆",
                                            "伍", "陆", "柒", "捌", "玖"};
  // Unit of each place counted from the right, 1-based; place 1 has none.
  static const char* const kUnits[14] = {"",   "",   "拾", "佰", "仟", "万", "拾",
                                         "佰", "仟", "亿", "拾", "佰", "仟", "万"};
  const std::string digits = std::to_string(value);
  std::string out;
  // Set by a zero and written as a single 零 only when a nonzero digit follows in the same group,
  // so runs of zeros collapse and trailing zeros stay silent.
  bool zeroPending = false;
  // Tells whether the current group has written a digit, which decides whether a zero at its last
  // place still needs the group's unit.
  bool groupHasDigit = false;
  for (size_t i = 0; i < digits.size(); ++i) {
    const int d = digits[i] - '0';
    const size_t place = digits.size() - i;
    if (d == 0) {
      zeroPending = true;
    } else {
      if (zeroPending) {
        out += kNumerals[0];
        zeroPending = false;
      }
      out += kNumerals[d];
      if (place >= 2)
        out += kUnits[place];
      groupHasDigit = true;
    }
    if (place == 5 || place == 9) {
      // A nonzero digit here has already added its unit above. A group of zeros adds none:
      // 100000000 gives 壹亿, without a 万.
      if (d == 0 && groupHasDigit)
        out += kUnits[place];
      // A zero at the end of a group is not carried into the next one, so 105000 gives 壹拾万伍仟 with
      // no 零 between.
      zeroPending = false;
      groupHasDigit = false;
    }
  }
  return out;
}

uint32_t ParseIPv4(std::string_view text) {
  uint32_t result = 0;
  int part = 0;
  size_t start = 0;
  // Using <= lets an empty field after a final dot be read as 0. When no dot is left, start
  // becomes text.size() + 1 and ends the loop.
  while (part < 4 && start <= text.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string_view::npos)
      dot = text.size();
    // atoi needs a terminated string, which a slice of the view does not provide.
    const std::string field(text.substr(start, dot - start));
    const uint32_t number = static_cast<uint32_t>(std::atoi(field.c_str()));
    result += number << (8 * (3 - part));
    ++part;
    start = dot + 1;
  }
  return result;
}

std::string FormatIPv4(uint32_t address) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                (address >> 8) & 0xFF, address & 0xFF);
  return buffer;
}

char HexDigitChar(int value) {
  // The mask also keeps the index inside the string for negative values.
  return "0123456789ABCDEF"[value & 0x0F];
}

int HexDigitValue(char c) {
  // 55 is 'A' - 10, so only upper-case letters give hex values; 'a' gives 42. HexNibble is the
  // variant that takes both cases and reports other characters.
  return IsDigit(c) ? c - '0' : c - 55;
}

// ---- texts -------------------------------------------------------------------------------

std::string TruncateMbcs(std::string_view text, size_t n) {
  if (text.empty() || n == 0)
    return std::string();
  // A text of exactly n bytes goes on to CutGbk, which returns it whole.
  if (text.size() < n)
    return std::string(text);
  // Walks the characters rather than counting bytes above 0x7F: a GBK character whose second
  // byte is ASCII (such as "丂", 0x81 0x40) would otherwise throw the count off and the cut
  // would split the character after it.
  return CutGbk(text, n);
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string MaskEmail(std::string_view text) {
  if (CountChar(text, '@') != 1)
    return std::string(text);
  const size_t at = text.find('@');
  // A name of three bytes or fewer is kept entirely and gets no stars; the minimum also stops at -
  // keep from wrapping around.
  const size_t keep = std::min<size_t>(3, at);
  return std::string(text.substr(0, keep)) + std::string(at - keep, '*') +
         std::string(text.substr(at));
}

std::string MaskText(std::string_view text) {
  if (text.size() < 4)
    return std::string(text);
  return std::string(text.substr(0, 3)) + std::string(text.size() - 3, '*');
}

std::string UrlEncode(std::string_view text) {
  std::string out;
  // Three output bytes per input byte is the worst case, so the string does not have to grow in
  // the loop.
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (IsAsciiLetter(c) || IsDigit(c)) {
      out += c;
    } else {
      // Since "+" and "%" are escaped too (as %2B and %25), UrlDecode gives back exactly the bytes
      // that went in.
      const unsigned char b = static_cast<unsigned char>(c);
      out += '%';
      out += HexDigitChar(b >> 4);
      out += HexDigitChar(b & 0x0F);
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      // The length test must come before the two digit tests, which read text[i + 1] and text[i +
      // 2]. A text ending in "%4" fails it and keeps both characters.
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexNibble(text[i + 1]) >= 0 &&
               HexNibble(text[i + 2]) >= 0) {
      out += static_cast<char>(HexNibble(text[i + 1]) * 16 + HexNibble(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string GetUrlHost(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return std::string();
  std::string_view rest = text.substr(first);
  // Without a further blank, find returns npos and substr keeps everything; the cut at "/" below
  // relies on the same behaviour.
  rest = rest.substr(0, rest.find(' '));
  constexpr std::string_view kPrefix = "http://";
  if (rest.size() < 8 || rest.substr(0, kPrefix.size()) != kPrefix)
    return std::string();
  const std::string_view afterPrefix = rest.substr(kPrefix.size());
  return std::string(afterPrefix.substr(0, afterPrefix.find('/')));
}

platform::Size MeasureTextLines(platform::DeviceContext& dc, const platform::Font* font,
                                std::string_view text) {
  // Kept as a copy, because the context's current font changes before the old one is selected
  // again at the end.
  const platform::Font previous = font ? dc.SelectFont(*font) : dc.CurrentFont();
  // Has to be taken after the selection above, so that it names the font being measured with.
  const platform::Font& used = dc.CurrentFont();
  platform::Size total{0, 0};
  size_t start = 0;
  for (;;) {
    // The minimum turns npos into the end of the text, which makes the last line an ordinary one.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    platform::Size size = dc.MeasureText(line, used);
    if (line.empty()) {
      // An empty line still takes a line's height.
      size.height = dc.MeasureText(" ", used).height;
      size.width = 0;
    }
    total.width = std::max(total.width, size.width);
    total.height += size.height;
    // A line feed as the last byte leaves end one short of the size, so another, empty line is
    // measured: "a\n" is two lines high.
    if (end >= text.size())
      break;
    start = end + 1;
  }
  if (font)
    dc.SelectFont(previous);
  return total;
}

bool CopyTextToClipboard(std::string_view text) {
  platform::ClearClipboard();
  platform::SetClipboardText(text);
  return true;
}

// ---- field checks ------------------------------------------------------------------------

bool IsAllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

bool HasNonAscii(std::string_view text) {
  // A lone high byte cannot be a complete double-byte character, hence the minimum of two.
  return text.size() >= 2 && std::any_of(text.begin(), text.end(), IsHighByte);
}

bool IsAllNonAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsHighByte);
}

bool IsEmailChars(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '@' || c == '.'; });
}

bool IsEmailCharsOrNonAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '@' || c == '.' || IsHighByte(c);
  });
}

bool HasOneAt(std::string_view text) {
  return CountChar(text, '@') == 1;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidDate(int year, int month, int day) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it is used as an index into kDays.
  if (month < 1 || month > 12 || day < 1)
    return false;
  const int length = (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
  return day <= length;
}

bool IsValidIdNumber(std::string_view text) {
  // Reads a decimal number out of the text without checking it; both branches below make sure that
  // the positions hold digits before they call it.
  auto number = [&text](size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i)
      value = value * 10 + (text[i] - '0');
    return value;
  };
  if (text.size() == 15) {
    if (!IsAllDigits(text))
      return false;
    // Two digits each for year, month and day start at position 6: "850230" there means 30
    // February 1985 and is rejected.
    return IsValidDate(1900 + number(6, 2), number(8, 2), number(10, 2));
  }
  if (text.size() != 18 || !IsAllDigits(text.substr(0, 17)))
    return false;
  // The longer form has a four-digit year, which moves month and day two places to the right.
  if (!IsValidDate(number(6, 4), number(10, 2), number(12, 2)))
    return false;
  static const int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (size_t i = 0; i < 17; ++i)
    sum += (text[i] - '0') * kWeights[i];
  // The remainder picks the expected character: a sum of 167 leaves 2, which requires "X", and a
  // remainder of 0 requires "1". A lower-case "x" does not match.
  return text[17] == "10X98765432"[sum % 11];
}

}  // namespace Utility
