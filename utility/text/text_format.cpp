/*
 * Formats, splits and hex-codes byte strings. FormatString tries a stack buffer first and formats
 * a second time only when the text does not fit. The splitting variants and ParsePairs share one
 * SplitString loop, while SplitByString has its own loop and treats a trailing separator
 * differently. Both HexEncode forms write through the same digit table.
 */
#include "utility/text/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so the copy for a second pass must be taken before it.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(copy);
    return out;
  }
  // n leaves out the terminator, so a text of exactly 256 characters was cut short and needs the
  // second pass.
  if (size_t(n) < sizeof small) {
    out.assign(small, size_t(n));
  } else {
    // One extra byte holds the terminator that vsnprintf writes; the resize afterwards drops it.
    out.resize(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, copy);
    out.resize(size_t(n));
  }
  va_end(copy);
  return out;
}

int SplitString(std::string_view text, char separator, std::vector<std::string>& out) {
  // Clearing comes first, so text must not point into the strings of out.
  out.clear();
  if (text.empty())
    return 0;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(separator, start);
    if (pos == std::string_view::npos) {
      // After a final separator start equals the size, and substr gives the empty last field.
      out.emplace_back(text.substr(start));
      break;
    }
    out.emplace_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  return int(out.size());
}

std::vector<std::string> SplitString(std::string_view text, char separator) {
  std::vector<std::string> out;
  SplitString(text, separator, out);
  return out;
}

void SplitToStringArray(std::string_view text, char separator, std::vector<std::string>& out) {
  SplitString(text, separator, out);
}

void SplitByString(std::string_view text, std::string_view separator,
                   std::vector<std::string>& out) {
  out.clear();
  if (separator.empty()) {
    if (!text.empty())
      out.emplace_back(text);
    return;
  }
  while (!text.empty()) {
    size_t pos = text.find(separator);
    if (pos == std::string_view::npos) {
      out.emplace_back(text);
      break;
    }
    out.emplace_back(text.substr(0, pos));
    // When the text ends with the separator nothing remains and the loop stops, so no empty last
    // field is added, unlike in SplitString; a leading separator does give an empty first field.
    text.remove_prefix(pos + separator.size());
  }
}

std::vector<std::pair<int, int>> ParsePairs(std::string_view text) {
  std::vector<std::pair<int, int>> pairs;
  std::vector<std::string> fields;
  SplitString(text, ',', fields);
  // An unpaired last field is dropped: "1,2,3" gives only (1, 2). Writing i + 1 < size() avoids a
  // wrap when there are no fields.
  for (size_t i = 0; i + 1 < fields.size(); i += 2)
    pairs.emplace_back(std::atoi(fields[i].c_str()), std::atoi(fields[i + 1].c_str()));
  return pairs;
}

char HexDigit(int value) {
  return value >= 0 && value < 16 ? "0123456789ABCDEF"[value] : '?';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 63;
}

bool HexEncode(char* out, const void* bytes, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = HexDigit(p[i] >> 4);
    out[2 * i + 1] = HexDigit(p[i] & 0x0F);
  }
  return true;
}

std::string HexEncode(const void* bytes, size_t length) {
  std::string out(length * 2, '\0');
  HexEncode(out.data(), bytes, length);
  return out;
}

bool HexDecode(size_t textLength, size_t byteLimit, const char* text, unsigned char* out,
               size_t* count) {
  size_t written = 0;
  // An odd last character is ignored: a textLength of 5 gives at most two bytes.
  for (size_t i = 0; i + 2 <= textLength && written < byteLimit; i += 2) {
    if (text[i] == '\0' || text[i + 1] == '\0')
      break;
    // Characters that are no upper-case hex digits are not rejected: "g0" gives 63 * 16 + 0 =
    // 1008, stored as 240.
    out[written++] = static_cast<unsigned char>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
  }
  *count = written;
  return true;
}
