// The main window's prompts that run on its timers: the VIP check, which keeps the VIP
// badge right until the VIP time has run out (timer 1008), and the horn reminder, which
// sends a stored horn text every few minutes (timer 1011). The main window's side is in
// main_window_prompts.cpp; what is decided is here.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

inline constexpr uint32_t kTimerVipCheck = 1008;
inline constexpr uint32_t kTimerHornReminder = 1011;

// The longest period a timer is armed with: a later VIP end is checked again then (the
// check re-arms itself), so a VIP that lasts months needs no longer timer.
inline constexpr uint32_t kLongestTimerMs = 0x7FFFFFFF;

struct VipCheck {
  bool expired = true;
  uint32_t recheckMs = 0;  // when the timer fires next; 0: not armed
  bool operator==(const VipCheck&) const = default;
};

// The VIP check at `now` (seconds since 1970) for a VIP ending at `vipEnd`: time left runs
// the timer until 10 seconds after the end; none left is expired at once.
VipCheck CheckVip(int32_t vipEnd, int64_t now);

// The horn reminder's period: `minutes` minutes when there is a text and minutes is 3 or
// more; 0 (no reminder) otherwise.
uint32_t HornReminderPeriodMs(int32_t minutes, const std::string& text);

// What the reminder sends, and what it says when the bag holds none.
inline constexpr int32_t kBigHornProp = 21;
inline constexpr int32_t kBigHornChatKind = 3;
inline constexpr char kBigHornShortage[] = "您的大喇叭不足，快去购买吧";

}  // namespace lobby
