// Times and dates as the lobby shows and sends them. Server times are seconds since 1970
// UTC and the server's day runs 00:00-24:00 at UTC+8 whatever the machine's zone; the
// "local" texts use the machine's zone. "Now" comes from the process clock. Any thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// "今天", "明天" or "昨天" followed by the local " %H:%M" when `t` falls on the current,
// next or previous UTC+8 day; any other time gives the local "%m/%d %H:%M". The text is
// also stored in `out`.
std::string FormatRelativeDay(int64_t t, std::string* out = nullptr);
// With relative == 1 FormatRelativeDay; otherwise always "%m/%d %H:%M".
std::string FormatRelativeDayEx(int64_t t, int relative);
// Local time as "%y-%m-%d-%H:%M:%S".
std::string FormatTimeStamp(int64_t t);
// Local time as "YYYY-MM-DD hh:mm:ss"; "0000-00-00 00:00:00" for 0 and times before 1970.
std::string FormatDateTime(int64_t t);
// Local date as "YYYY.MM.DD"; "" for 0 and times before 1970.
std::string FormatDate(int64_t t);
// Local time of day as "hh:mm:ss"; "00:00:00" for 0 and times before 1970.
std::string FormatClockTime(int64_t t);

// The current time in milliseconds since 1970 UTC. It is the true time in any zone: reading
// the machine's wall clock as UTC+8 would be off by the zone difference everywhere but in
// China, and the callers want the real instant (time stamps, the server clock offset).
int64_t GetLocalTimeMs();
// UTC+8 wall time to seconds since 1970 UTC (fills the day of the year and of the week;
// out-of-range fields are normalised in UTC+8), and back.
int64_t TmToTimeUtc8(std::tm& fields);
std::tm TimeToTmUtc8(int64_t t);
// The current UTC+8 time as "YYYY-MM-DD hh:mm:ss".
std::string GetNowText();
// The process tick count in milliseconds.
uint64_t GetTickCount64();

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::FormatClockTime;
using ::FormatDate;
using ::FormatDateTime;
using ::FormatRelativeDay;
using ::FormatRelativeDayEx;
using ::FormatTimeStamp;
using ::GetLocalTimeMs;
using ::GetNowText;
using ::GetTickCount64;
using ::TimeToTmUtc8;
using ::TmToTimeUtc8;
}  // namespace Utility
