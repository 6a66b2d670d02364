/*
 * Turns times in seconds into display text and forwards clock and UTC+8 conversions to Base and
 * the platform clock. Texts built here go through LocalTm, which breaks the time down in the
 * machine's zone. FormatRelativeDay mixes both zones: the day word is chosen by UTC+8 midnight,
 * the hour and minute are local.
 */
#include "utility/text/time_format.h"

#include <cstdio>

#include "base/base_util.h"
#include "platform/clock.h"

namespace {

bool LocalTm(int64_t t, std::tm* tm) {
  // Negative times fail here, which the callers turn into an empty text or "00:00:00".
  if (t < 0)
    return false;
  time_t value = time_t(t);
  return localtime_r(&value, tm) != nullptr;
}

std::string Strftime(const char* format, int64_t t) {
  std::tm tm{};
  if (!LocalTm(t, &tm))
    return std::string();
  char buffer[64];
  // strftime gives 0 when the result does not fit, so an overlong text comes back empty, not cut.
  size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

}  // namespace

std::string FormatRelativeDay(int64_t t, std::string* out) {
  int64_t now = Base::GetTime();
  std::tm today = Base::TimeToFieldsUtc8(now);
  today.tm_hour = today.tm_min = today.tm_sec = 0;
  int64_t midnight = Base::FieldsToTimeUtc8(today);
  int64_t d = t - midnight;
  std::string text;
  // Distance from today's UTC+8 midnight: 90000 is 25 hours, so tomorrow; -1 is yesterday's last
  // second.
  if (d >= 0 && d < 86400)
    text = "今天" + Strftime(" %H:%M", t);
  else if (d >= 86400 && d < 172800)
    text = "明天" + Strftime(" %H:%M", t);
  else if (d >= -86400 && d < 0)
    text = "昨天" + Strftime(" %H:%M", t);
  else
    text = Strftime("%m/%d %H:%M", t);
  if (out)
    *out = text;
  return text;
}

std::string FormatRelativeDayEx(int64_t t, int relative) {
  if (relative == 1)
    return FormatRelativeDay(t);
  return Strftime("%m/%d %H:%M", t);
}

std::string FormatTimeStamp(int64_t t) {
  return Strftime("%y-%m-%d-%H:%M:%S", t);
}

std::string FormatDateTime(int64_t t) {
  return Base::TimeToLocalText(t);
}

std::string FormatDate(int64_t t) {
  std::tm tm{};
  // LocalTm accepts 0, so the separate test is what makes 0 mean "no date".
  if (t == 0 || !LocalTm(t, &tm))
    return std::string();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday);
  return buffer;
}

std::string FormatClockTime(int64_t t) {
  std::tm tm{};
  if (t == 0 || !LocalTm(t, &tm))
    return "00:00:00";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

int64_t GetLocalTimeMs() {
  return Base::GetNowMs();
}

int64_t TmToTimeUtc8(std::tm& fields) {
  return Base::FieldsToTimeUtc8(fields);
}

std::tm TimeToTmUtc8(int64_t t) {
  return Base::TimeToFieldsUtc8(t);
}

std::string GetNowText() {
  return Base::GetNowText();
}

uint64_t GetTickCount64() {
  return platform::GetClock().TickMs();
}
