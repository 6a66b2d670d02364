/*
 * Converts between instants and calendar fields by pure day arithmetic, formats times as text, and
 * offers small string and code-page helpers. The UTC+8 functions shift an instant by a constant
 * and split it in FieldsOfZoneSeconds, so the machine's zone never enters; only LocalFields asks
 * the C library for it. The way back counts days with DaysFromCivil and then splits the sum again
 * to normalise the caller's fields. The code keeps no state of its own: the clock, the program
 * folder and the GBK conversions come from the platform layer.
 */
#include "base/base_util.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace Base {

namespace {

constexpr int64_t kUtc8Offset = 8 * 3600;

// Rounds towards minus infinity where C++ division truncates towards zero, so instants before 1970
// land in the right day: -1 / 86400 is 0, but FloorDiv(-1, 86400) is -1. `b` must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12); any day count is
// accepted and runs on into the following months.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last; January and February therefore
  // belong to the year before.
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;
  // Months from March on start at day (153 * n + 2) / 5 of that year: April has n = 1 and gives
  // 155 / 5 = 31, the length of March.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + doe - 719468;
}

// Calendar fields of `seconds` counted from 1970-01-01 00:00 of some zone.
std::tm FieldsOfZoneSeconds(int64_t seconds) {
  std::tm tm{};
  int64_t days = FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  tm.tm_hour = int(rest / 3600);
  tm.tm_min = int(rest / 60 % 60);
  tm.tm_sec = int(rest % 60);
  // Day 0 was a Thursday (4). The floor keeps the result in 0-6 for earlier days too: day -5 gives
  // 7 - 1 = 6, a Saturday.
  tm.tm_wday = int(FloorDiv(days + 4, 7) * -7 + days + 4);
  // Civil date from the day count.
  int64_t z = days + 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: without it, day 146096 would give year 400 instead of 399.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  int64_t y = yoe + era * 400 + (m <= 2);
  tm.tm_year = int(y - 1900);
  tm.tm_mon = int(m - 1);
  tm.tm_mday = int(d);
  tm.tm_yday = int(days - DaysFromCivil(y, 1, 1));
  tm.tm_isdst = -1;
  return tm;
}

// `withDate` must agree with `format`: six integers are passed when it is true, three when it is
// false.
std::string FormatFields(const char* format, const std::tm& tm, bool withDate) {
  char buffer[64];
  if (withDate)
    std::snprintf(buffer, sizeof buffer, format, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
  else
    std::snprintf(buffer, sizeof buffer, format, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

}  // namespace

std::string GetAppDir() {
  return platform::ProgramFolder();
}

std::tm TimeToFieldsUtc8(int64_t t) {
  return FieldsOfZoneSeconds(t + kUtc8Offset);
}

int64_t FieldsToTimeUtc8(std::tm& fields) {
  // Months beyond 0-11 carry into the year, as mktime does.
  int64_t year = int64_t(fields.tm_year) + 1900 + FloorDiv(fields.tm_mon, 12);
  int64_t month = fields.tm_mon - FloorDiv(fields.tm_mon, 12) * 12 + 1;
  // The day is added as a plain count, so 31 February 2023 becomes 1 February plus 30 days, which
  // is 3 March.
  int64_t days = DaysFromCivil(year, month, 1) + fields.tm_mday - 1;
  int64_t local =
      days * 86400 + int64_t(fields.tm_hour) * 3600 + int64_t(fields.tm_min) * 60 + fields.tm_sec;
  fields = FieldsOfZoneSeconds(local);
  return local - kUtc8Offset;
}

int64_t MakeTimeUtc8(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  int64_t t = FieldsToTimeUtc8(tm);
  return t > 0 ? t : 0;
}

int64_t GetNowMs() {
  return platform::GetClock().WallMs();
}

uint64_t GetTickSeconds() {
  return platform::GetClock().TickMs() / 1000;
}

int64_t GetTime() {
  return FloorDiv(platform::GetClock().WallMs(), 1000);
}

std::tm LocalFields(int64_t t) {
  std::tm tm{};
  time_t value = time_t(t);
  localtime_r(&value, &tm);
  return tm;
}

std::string GetNowText() {
  return FormatFields("%04d-%02d-%02d %02d:%02d:%02d", TimeToFieldsUtc8(GetTime()), true);
}

std::string GetNowClockText() {
  return FormatFields("%02d:%02d:%02d", TimeToFieldsUtc8(GetTime()), false);
}

std::string TimeToLocalText(int64_t t) {
  if (t <= 0)
    return "0000-00-00 00:00:00";
  return FormatFields("%04d-%02d-%02d %02d:%02d:%02d", LocalFields(t), true);
}

std::string BytesToText(const void* bytes, size_t length) {
  std::string out;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length; ++i) {
    // The bytes are read as unsigned, so those from 0x80 up fail the upper bound and are written
    // as hex; '~' is too, being just past '}'.
    if (p[i] >= ' ' && p[i] <= '}') {
      out += char(p[i]);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", p[i]);
      out += hex;
    }
  }
  return out;
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return out;
}

int FindFirstNonBlank(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  return pos == std::string_view::npos ? -1 : int(pos);
}

int FindLastNonBlank(std::string_view text) {
  size_t pos = text.find_last_not_of(' ');
  return pos == std::string_view::npos ? -1 : int(pos);
}

std::string TrimLeft(std::string_view text) {
  int first = FindFirstNonBlank(text);
  return first < 0 ? std::string() : std::string(text.substr(size_t(first)));
}

std::string TrimRight(std::string_view text) {
  int last = FindLastNonBlank(text);
  return last < 0 ? std::string() : std::string(text.substr(0, size_t(last) + 1));
}

std::string Trim(std::string_view text) {
  return TrimLeft(TrimRight(text));
}

int FindLastSlash(std::string_view text) {
  size_t pos = text.rfind('/');
  return pos == std::string_view::npos ? -1 : int(pos);
}

int FindLastBackslash(std::string_view text) {
  // A GBK trail byte may be 0x5C: only a '\' that is not part of a character counts.
  int last = -1;
  // The scan must run from the front, because a byte's role as lead or trail depends on the bytes
  // before it.
  for (size_t i = 0; i < text.size(); ++i) {
    if (platform::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
      ++i;
    else if (text[i] == '\\')
      last = int(i);
  }
  return last;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(separator, start);
    // The rest after the last separator is a field even when empty: "a," gives "a" and "", and an
    // empty text gives one empty field.
    if (pos == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

uint16_t Utf8ToUcs2(const unsigned char bytes[3]) {
  // Keeps 4, 6 and 6 payload bits without checking the marker bits: E4 B8 AD gives 0x4E2D.
  return uint16_t(((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
}

void Ucs2ToUtf8(uint16_t unit, unsigned char bytes[3]) {
  bytes[0] = static_cast<unsigned char>(0xE0 | (unit >> 12));
  bytes[1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
  bytes[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
}

std::string WideToGbk(char16_t ch) {
  std::string out = platform::Utf16ToGbk(std::u16string_view(&ch, 1));
  if (out.empty() || out.size() > 2)
    return "?";  // not a GBK character
  return out;
}

char16_t GbkToWide(std::string_view gbkChar) {
  std::u16string wide = platform::GbkToUtf16(gbkChar.substr(0, 2));
  return wide.size() == 1 ? wide[0] : u'\xFFFD';
}

void SleepMs(uint64_t ms) {
  platform::GetClock().Sleep(ms);
}

}  // namespace Base
