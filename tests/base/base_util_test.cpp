/*
 * Checks UTC+8 calendar conversions, now-texts, and text and code page helpers against fixed
 * expected values. The two calendar tables go through one field comparison, which serves both
 * directions: instant to fields, and fields back to an instant. The inverse also rewrites the tm
 * it is given, so those tests look at the argument after the call as well as at the result. Tests
 * share no state; the one that reads the current time sets its own zone and clock first.
 */
#include "base/base_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/clock.h"
#include "tests/support/time_zone.h"

namespace {

// Calendar values as people write them: full year and month from 1. The weekday counts from Sunday
// = 0 and yday from 0, as in std::tm.
struct Fields {
  int year, month, day, hour, minute, second, wday, yday;
};

// Undoes the offsets of std::tm (years since 1900, months from 0) before comparing. `t` only
// labels a failure, so the table row can be found. tm_isdst must be -1, so a zero-initialised tm
// passes only once the conversion has written it.
void ExpectFields(const std::tm& tm, const Fields& f, int64_t t) {
  EXPECT_EQ(tm.tm_year + 1900, f.year) << t;
  EXPECT_EQ(tm.tm_mon + 1, f.month) << t;
  EXPECT_EQ(tm.tm_mday, f.day) << t;
  EXPECT_EQ(tm.tm_hour, f.hour) << t;
  EXPECT_EQ(tm.tm_min, f.minute) << t;
  EXPECT_EQ(tm.tm_sec, f.second) << t;
  EXPECT_EQ(tm.tm_wday, f.wday) << t;
  EXPECT_EQ(tm.tm_yday, f.yday) << t;
  EXPECT_EQ(tm.tm_isdst, -1) << t;
}

// UTC+8 fields around midnights, year ends and leap days (checked against an independent
// calendar), whatever the machine's zone (the tests run in New York time).
TEST(Utc8Test, FieldsOfInstantsAroundMidnightsAndYearEnds) {
  struct Case {
    int64_t t;
    Fields f;
  } cases[] = {
      {0, {1970, 1, 1, 8, 0, 0, 4, 0}},
      {1704038399, {2023, 12, 31, 23, 59, 59, 0, 364}},
      {1704038400, {2024, 1, 1, 0, 0, 0, 1, 0}},
      {1709136000, {2024, 2, 29, 0, 0, 0, 4, 59}},
      {1709222399, {2024, 2, 29, 23, 59, 59, 4, 59}},
      {1709222400, {2024, 3, 1, 0, 0, 0, 5, 60}},
      {951753600, {2000, 2, 29, 0, 0, 0, 2, 59}},
      {4102416000, {2100, 1, 1, 0, 0, 0, 5, 0}},
      {4107513600, {2100, 3, 1, 0, 0, 0, 1, 59}},  // 2100 has no 29th of February
  };
  for (const Case& c : cases) {
    std::tm tm = Base::TimeToFieldsUtc8(c.t);
    ExpectFields(tm, c.f, c.t);
    std::tm back = tm;
    back.tm_wday = back.tm_yday = -7;  // filled in again by the inverse
    // Must run before the next check, because this call replaces the -7 placeholders in `back`.
    EXPECT_EQ(Base::FieldsToTimeUtc8(back), c.t);
    ExpectFields(back, c.f, c.t);
  }
}

// Excess carries into the next larger unit: 31 February 2023 is 3 days past the 28th, so it
// becomes 3 March, and month 13 becomes January of the next year.
TEST(Utc8Test, OutOfRangeFieldsAreNormalisedInUtc8) {
  struct Case {
    int year, month, day, hour, minute;
    Fields expected;
  } cases[] = {
      {2023, 2, 31, 12, 0, {2023, 3, 3, 12, 0, 0, 5, 61}},
      {2024, 2, 30, 0, 0, {2024, 3, 1, 0, 0, 0, 5, 60}},
      {2023, 12, 31, 23, 60, {2024, 1, 1, 0, 0, 0, 1, 0}},
      {2024, 13, 1, 0, 0, {2025, 1, 1, 0, 0, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    int64_t t = Base::FieldsToTimeUtc8(tm);
    ExpectFields(tm, c.expected, t);
    ExpectFields(Base::TimeToFieldsUtc8(t), c.expected, t);
  }
}

// The epoch is 08:00 in UTC+8, so 07:00 would be -3600 and comes back as 0. A result of 0
// therefore doesn't tell the epoch from an earlier time.
TEST(Utc8Test, MakeTimeUtc8IsZeroWhenNotPositive) {
  EXPECT_EQ(Base::MakeTimeUtc8(1970, 1, 1, 8, 0, 0), 0);
  EXPECT_EQ(Base::MakeTimeUtc8(1970, 1, 1, 8, 0, 1), 1);
  EXPECT_EQ(Base::MakeTimeUtc8(1970, 1, 1, 7, 0, 0), 0);
  EXPECT_EQ(Base::MakeTimeUtc8(2024, 1, 1, 0, 0, 0), 1704038400);
}

TEST(Utc8Test, NowTextsShowChinaTimeInAnotherZone) {
  testsupport::ScopedTimeZone zone("America/New_York");
  // The 999 ms show that seconds are cut off, not rounded: 1704038405999 ms gives 1704038405.
  platform::ScopedManualClock clock(1704038400000 + 5 * 1000 + 999);
  EXPECT_EQ(Base::GetNowText(), "2024-01-01 00:00:05");
  EXPECT_EQ(Base::GetNowClockText(), "00:00:05");
  EXPECT_EQ(Base::GetNowMs(), 1704038405999);
  EXPECT_EQ(Base::GetTime(), 1704038405);
  // The local texts use New York time (UTC-5 in winter).
  EXPECT_EQ(Base::TimeToLocalText(1704038400), "2023-12-31 11:00:00");
  // Zero gives the all-zero text, not the New York evening of 1969-12-31.
  EXPECT_EQ(Base::TimeToLocalText(0), "0000-00-00 00:00:00");
}

TEST(BaseTextTest, BytesToTextAndTrimmingAndSplitting) {
  const unsigned char bytes[] = {0x41, 0x0A, 0x7E, 0x7D, 0x20, 0xB1};
  // 0x7E is written as hex although it is printable ASCII, while 0x7D and the blank below stay as
  // they are.
  EXPECT_EQ(Base::BytesToText(bytes, 3), "A0x0a0x7e");
  EXPECT_EQ(Base::BytesToText(bytes + 3, 3), "} 0xb1");

  struct TrimCase {
    const char* in;
    const char* both;
    const char* left;
    const char* right;
    // Zero-based positions of the outermost non-blank characters, -1 if there are none.
    int first, last;
  } trims[] = {
      {"  a b  ", "a b", "a b  ", "  a b", 2, 4},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t", 0, 2},  // only the blank character counts
      {"   ", "", "", "", -1, -1},
      {"", "", "", "", -1, -1},
  };
  for (const TrimCase& c : trims) {
    EXPECT_EQ(Base::Trim(c.in), c.both) << '"' << c.in << '"';
    EXPECT_EQ(Base::TrimLeft(c.in), c.left);
    EXPECT_EQ(Base::TrimRight(c.in), c.right);
    EXPECT_EQ(Base::FindFirstNonBlank(c.in), c.first);
    EXPECT_EQ(Base::FindLastNonBlank(c.in), c.last);
  }
  // Bytes above 0x7F must pass through unchanged, since they may belong to a double-byte
  // character.
  EXPECT_EQ(Base::ToUpper("ab\xB1\xEDz"), "AB\xB1\xEDZ");
  EXPECT_EQ(Base::FindLastSlash("a/b/c"), 3);
  EXPECT_EQ(Base::FindLastBackslash("a\\\x81\x5C"), 1);  // 0x5C trail byte is no separator
  EXPECT_EQ(Base::FindLastBackslash("abc"), -1);

  using V = std::vector<std::string>;
  // Each separator adds a piece, so empty pieces are kept and empty input still gives one.
  EXPECT_EQ(Base::Split("a,,b", ','), (V{"a", "", "b"}));
  EXPECT_EQ(Base::Split("a,", ','), (V{"a", ""}));
  EXPECT_EQ(Base::Split("", ','), (V{""}));
}

TEST(BaseTextTest, SingleCharacterCodePageHelpers) {
  const unsigned char zhong[3] = {0xE4, 0xB8, 0xAD};  // U+4E2D
  EXPECT_EQ(Base::Utf8ToUcs2(zhong), 0x4E2D);
  unsigned char out[3];
  Base::Ucs2ToUtf8(0x00B7, out);  // always three bytes, even below U+0800
  // 0x00B7 splits into 4, 6 and 6 bits: 0, 2 and 0x37, giving E0, 80+02 and 80+37.
  EXPECT_EQ(out[0], 0xE0);
  EXPECT_EQ(out[1], 0x82);
  EXPECT_EQ(out[2], 0xB7);
  EXPECT_EQ(Base::WideToGbk(u'\x4E2D'), "\xD6\xD0");
  EXPECT_EQ(Base::WideToGbk(u'A'), "A");
  EXPECT_EQ(Base::GbkToWide("\xD6\xD0"), u'\x4E2D');
  EXPECT_EQ(Base::GbkToWide("\x81\x5C"), u'\x4E57');  // 乗
}

TEST(BaseTextTest, AppDirIsTheProgramFolderWithASlash) {
  std::string dir = Base::GetAppDir();
  EXPECT_EQ(dir, std::string(TEST_EXECUTABLE_DIR) + "/");
}

}  // namespace
