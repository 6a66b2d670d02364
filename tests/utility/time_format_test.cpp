/*
 * Checks the time texts and conversions against fixed moments: day names relative to today, local
 * date and time strings, and the step between epoch seconds and UTC+8 calendar fields. Each test
 * first pins the time zone, and where the result depends on the present moment it also pins the
 * clock, so the outcome is the same on any machine. The functions take seconds, while the clock is
 * set in milliseconds.
 */
#include "utility/text/time_format.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/time_zone.h"

namespace {

constexpr int64_t kMidnight = 1709222400;  // 2024-03-01 00:00 UTC+8
constexpr int64_t kHour = 3600;

TEST(RelativeDayTest, DayNamesFollowTheUtc8DayOnAChinaClock) {
  testsupport::ScopedTimeZone zone("Asia/Shanghai");
  platform::ScopedManualClock clock((kMidnight + 10 * kHour) * 1000);  // 10:00
  struct Case {
    int64_t t;
    const char* text;
  } cases[] = {
      {kMidnight + 23 * kHour + 1800, "今天 23:30"},
      {kMidnight, "今天 00:00"},
      {kMidnight + 86399, "今天 23:59"},
      {kMidnight + 86400, "明天 00:00"},
      {kMidnight + 86400 + kHour, "明天 01:00"},
      {kMidnight + 172799, "明天 23:59"},
      {kMidnight + 172800, "03/03 00:00"},
      {kMidnight - 2 * kHour, "昨天 22:00"},
      {kMidnight - 86400, "昨天 00:00"},
      {kMidnight - 86401, "02/28 23:59"},
      {kMidnight + 3 * 86400 + 9 * kHour + 900, "03/04 09:15"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(FormatRelativeDay(c.t, &out), c.text) << c.t;
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(FormatRelativeDayEx(c.t, 1), c.text);
  }
  // With 0 as the second argument the day name gives way to the date, even for today.
  EXPECT_EQ(FormatRelativeDayEx(kMidnight + kHour, 0), "03/01 01:00");
}

TEST(RelativeDayTest, DayIsUtc8ButTheClockTimeIsLocal) {
  testsupport::ScopedTimeZone zone("America/New_York");
  platform::ScopedManualClock clock((kMidnight + 10 * kHour) * 1000);
  // 23:30 in China is 10:30 in New York (UTC-5 in March before the change).
  EXPECT_EQ(FormatRelativeDay(kMidnight + 23 * kHour + 1800), "今天 10:30");
  // 22:00 in China is 14:00 UTC, so 09:00 in New York.
  EXPECT_EQ(FormatRelativeDay(kMidnight - 2 * kHour), "昨天 09:00");
}

TEST(LocalTimeTextTest, FormatsAndZeroTimes) {
  testsupport::ScopedTimeZone zone("America/New_York");
  int64_t t = 1704067200 + 5 * kHour + 62;  // 2024-01-01 05:01:02 UTC = 00:01:02 EST
  EXPECT_EQ(FormatDateTime(t), "2024-01-01 00:01:02");
  EXPECT_EQ(FormatDate(t), "2024.01.01");
  EXPECT_EQ(FormatClockTime(t), "00:01:02");
  EXPECT_EQ(FormatTimeStamp(t), "24-01-01-00:01:02");
  EXPECT_EQ(FormatDateTime(0), "0000-00-00 00:00:00");
  EXPECT_EQ(FormatDate(0), "");
  EXPECT_EQ(FormatClockTime(0), "00:00:00");
  EXPECT_EQ(FormatDateTime(-5), "0000-00-00 00:00:00");
}

TEST(LocalTimeTextTest, NowAndTheUtc8Conversions) {
  testsupport::ScopedTimeZone zone("America/New_York");
  // This moment is 2023-12-31 16:00 UTC, so the expected text is midnight in UTC+8, not New York's
  // 11:00.
  platform::ScopedManualClock clock(1704038400123);
  EXPECT_EQ(GetLocalTimeMs(), 1704038400123);  // the true time, in any zone
  EXPECT_EQ(GetNowText(), "2024-01-01 00:00:00");
  uint64_t tick = GetTickCount64();
  clock->Advance(1500);
  EXPECT_EQ(GetTickCount64() - tick, 1500u);
  // 2024-02-28 16:00 UTC is already the 29th in UTC+8; tm_mon counts from 0, so 1 is February.
  std::tm tm = TimeToTmUtc8(1709136000);
  EXPECT_EQ(tm.tm_mday, 29);
  EXPECT_EQ(tm.tm_mon, 1);
  EXPECT_EQ(TmToTimeUtc8(tm), 1709136000);
}

}  // namespace
