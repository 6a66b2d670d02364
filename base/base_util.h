// Free functions of the namespace Base: the program folder, calendar fields and time texts
// in China Standard Time (UTC+8) whatever the machine's zone, local-time texts, and small
// text and code-page helpers. "Now" is read from the process clock (platform/clock.h).
// Every function is safe from any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace Base {

// The running program's folder, GBK, ending with '/'.
std::string GetAppDir();

// Calendar fields of instant `t` (seconds since 1970 UTC) at UTC+8; daylight flag -1.
std::tm TimeToFieldsUtc8(int64_t t);
// The instant of the UTC+8 wall time in `fields` (month 0-11, years since 1900); fills the
// day of the year and the day of the week. Out-of-range fields (the 31st of February,
// minute 75) are normalised in UTC+8 the way mktime normalises local time, and written back.
int64_t FieldsToTimeUtc8(std::tm& fields);
// Seconds since 1970 UTC of a UTC+8 wall time (month 1-12); 0 when not positive.
int64_t MakeTimeUtc8(int year, int month, int day, int hour, int minute, int second);

// The current time in milliseconds since 1970 UTC.
int64_t GetNowMs();
// The process tick count in whole seconds.
uint64_t GetTickSeconds();
// The current time in seconds since 1970 UTC.
int64_t GetTime();
// The machine's local broken-down time of `t`.
std::tm LocalFields(int64_t t);

// The current UTC+8 time as "YYYY-MM-DD hh:mm:ss" and as "hh:mm:ss".
std::string GetNowText();
std::string GetNowClockText();
// `t` in the machine's local time as "YYYY-MM-DD hh:mm:ss"; "0000-00-00 00:00:00" for 0
// and for times before 1970.
std::string TimeToLocalText(int64_t t);

// Bytes from ' ' to '}' as they are, every other byte as "0x%02x".
std::string BytesToText(const void* bytes, size_t length);
std::string ToUpper(std::string_view text);
// Without blanks (the ' ' character only) at both ends / the start / the end.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
int FindFirstNonBlank(std::string_view text);
int FindLastNonBlank(std::string_view text);
int FindLastSlash(std::string_view text);
int FindLastBackslash(std::string_view text);
// Every separator ends a field; the last field is kept and empty fields count.
std::vector<std::string> Split(std::string_view text, char separator);

// One 16-bit unit from a three-byte UTF-8 sequence, and back (always three bytes).
uint16_t Utf8ToUcs2(const unsigned char bytes[3]);
void Ucs2ToUtf8(uint16_t unit, unsigned char bytes[3]);
// One UTF-16 character to GBK (one or two bytes; "?" when GBK has no such character), and
// one GBK character (one or two bytes) to UTF-16 (U+FFFD when invalid).
std::string WideToGbk(char16_t ch);
char16_t GbkToWide(std::string_view gbkChar);

// Blocks the calling thread for `ms` of the process clock.
void SleepMs(uint64_t ms);

}  // namespace Base
